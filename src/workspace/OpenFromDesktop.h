#pragma once
// Opening a scene without the file-open dialog: an entry of the File menu's list of recently
// opened scenes, or a scene file dropped onto the main window. Both go through the unsaved-changes
// prompt and the same reading as Open.
#include <string>
#include <vector>

// A missing file is taken off the list with a notice and nothing else happens; otherwise the
// unsaved-changes prompt, then the file is opened.
void OpenRecentScene(const std::string& path);

// The unsaved-changes prompt, then the file is opened.
void OpenDroppedScene(const std::string& path);

// Once the main window is shown: the scene named on the command line (`NorrikCAD scene.obj`, as
// the launcher entry passes a file) opens as Open would open it, with Open's error box for a file
// that is no scene; without one, at the first start (the examples were just copied), the House
// example opens so there is something to work on. Empty `arguments`: nothing named.
void OpenStartScene(const std::vector<std::string>& arguments);
// The example opened at the first start.
inline constexpr const char* FirstStartExample = "House.obj";

// A name the window takes as a dropped scene file: it ends in ".obj", in either letter case.
bool IsSceneFileName(const std::string& path);
