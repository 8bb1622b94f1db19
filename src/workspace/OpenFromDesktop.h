#pragma once
// Opening a scene without the file-open dialog: an entry of the File menu's list of recently
// opened scenes, or a scene file dropped onto the main window. Both go through the unsaved-changes
// prompt and the same reading as Open.
#include <string>

// A missing file is taken off the list with a notice and nothing else happens; otherwise the
// unsaved-changes prompt, then the file is opened.
void OpenRecentScene(const std::string& path);

// The unsaved-changes prompt, then the file is opened.
void OpenDroppedScene(const std::string& path);

// A name the window takes as a dropped scene file: it ends in ".obj", in either letter case.
bool IsSceneFileName(const std::string& path);
