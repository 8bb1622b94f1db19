#pragma once
// The temporary files a save writes beside the file it replaces: ".name.savingXXXXXX", the last
// six characters chosen at random as mkstemp chooses them, so their names never run out.
#include <string>

// Creates a new temporary file for `name` in `folder` (which ends in a separator or is empty for
// the working folder) with the mode 0666 less the umask, open for writing. The descriptor, and its
// path in `path`; -1 when none could be made.
int CreateSavingFile(const std::string& folder, const std::string& name, std::string& path);

// True for the name of a temporary file that a save of `name` writes or wrote in earlier runs
// (".name.saving", ".name.savingN" with digits, ".name.savingXXXXXX").
bool IsSavingFileOf(const std::string& entry, const std::string& name);

// Removes the regular files in `folder` that IsSavingFileOf `name`: what saves that did not end
// (a crash, a power cut) left behind.
void RemoveSavingLeftovers(const std::string& folder, const std::string& name);
