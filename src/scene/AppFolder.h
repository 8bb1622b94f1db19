#pragma once
// The program's own folder, with its sub-folders "Objects", "Textures" and "Materials". Until the
// program sets it up at start (SetUpAppFolder) or a test sets another, it is the executable's
// folder.
#include <string>

inline constexpr char PathSeparator = '/';

// Without a trailing separator.
const std::string& AppFolder();
void SetAppFolder(const std::string& folder);

std::string ObjectsFolder();    // AppFolder()/Objects
std::string TexturesFolder();   // AppFolder()/Textures
std::string MaterialsFolder();  // AppFolder()/Materials

// folder + separator + name.
std::string JoinPath(const std::string& folder, const std::string& name);

// The path of the file `name` in `folder`: folder + separator + name when that exists; else the
// entry of the folder whose name matches it ignoring letter case (the first in name order), so
// names written on a system that ignores case still find their files; else folder + separator +
// name unchanged. Case is ignored only between names that are valid UTF-8: two different byte
// strings never match because they decode alike. Only plain names are looked up: a name with a
// separator is joined as it is.
std::string FindInFolder(const std::string& folder, const std::string& name);

// True when the file at path lies directly in the folder (not in a sub-folder): the canonical form
// of the path's folder part is that of the folder. The file itself need not exist.
bool LiesDirectlyIn(const std::string& path, const std::string& folder);

// Creates the three sub-folders when missing. False when one is not there afterwards.
bool EnsureAppFolders();

// The folder of the running executable.
std::string ExecutableFolder();

// The user's data folder for the program (QStandardPaths' AppDataLocation, which follows the
// application's name). It need not exist yet.
std::string UserDataFolder();

// The shipped example scenes, with their libraries and bitmaps in "Objects", "Textures" and
// "Materials": <exe>/../share/norrikcad/examples for an installed program, <exe>/examples in a
// build tree. Empty when there are none.
std::string ShippedExamplesFolder(const std::string& executableFolder);

// True for an installed program: its shipped data lies in <exe>/../share/norrikcad.
bool IsInstalledLayout(const std::string& executableFolder);

// The program's folder: the executable's folder when files can be created in it (a build tree,
// an unpacked copy), else the user's data folder. An installed program always takes the user's
// data folder, so nothing is ever written beside its executable, also when run by a user who may
// write there.
std::string ChooseAppFolder(const std::string& executableFolder, const std::string& userFolder);

// At start: chooses the program's folder, creates it and its sub-folders, and fills a sub-folder
// created now with the shipped examples of its kind (first start). A file already there is never
// replaced, and a sub-folder that existed is left as the user keeps it. False when the folders
// could not all be made.
bool SetUpAppFolder(const std::string& executableFolder, const std::string& userFolder);
// True when the last SetUpAppFolder made the "Objects" folder and filled it with the examples (the
// program's first start).
bool ExamplesJustCopied();
