#pragma once
// Putting the game's own map back: the backups the exports made are copied back, the files they
// created where the game had none are deleted, and the backup folder goes.
#include <string>
#include <vector>

inline constexpr const char* OriginalMapInUseMessage =
    "You are already using the original Zantor map!";
inline constexpr const char* MapRestoredMessage = "The original map was sucessfully restored.";
// The error box that replaces the success message when a step failed; the failed steps follow,
// one a line.
inline constexpr const char* MapNotRestoredText =
    "The original map could not be restored completely. These steps failed:";

// The restore button's first steps: the folder test and the backup folder's test, each with its
// message. True when the restore may run (the dialog then hides and calls RestoreZantorMap).
bool AcceptRestoreDir(const std::string& gameDir);

// Restores the map in gameDir; the failed steps, one a line, empty when all went well.
std::vector<std::string> RestoreGameFiles(const std::string& gameDir);
// RestoreGameFiles, then the success message, or the error box listing what failed.
void RestoreZantorMap(const std::string& gameDir);
