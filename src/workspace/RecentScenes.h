#pragma once
// The recently opened scenes of the File menu, newest first. They are the one thing the program
// keeps between runs, in the user's settings; until a store is chosen the list lives only for
// the run (as in the core tests).
#include <string>
#include <vector>

inline constexpr int MaxRecentScenes = 8;

const std::vector<std::string>& RecentScenes();
// Puts the path at the top of the list (moving it there when listed already) and stores the list.
void NoteRecentScene(const std::string& path);
// Takes the path off the list and stores the list.
void ForgetRecentScene(const std::string& path);

// The user's settings of this program (the application's organisation and name set in main).
void KeepRecentScenesInUserSettings();
// A settings file of its own, for tests that must not touch the user's settings.
void KeepRecentScenesInFile(const std::string& path);
// No store: an empty list for the run only.
void KeepRecentScenesInMemory();

// The File menu's caption of entry `index` (from 0): its number from 1 and the file's name, the
// number underlined as its access key, as in "1 house.obj".
std::string RecentSceneCaption(int index, const std::string& path);

// The notice when a listed scene file is no longer there.
std::string RecentSceneMissingMessage(const std::string& path);
