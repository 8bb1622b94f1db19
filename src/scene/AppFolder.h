#pragma once
// The program's own folder, with its sub-folders "Objects", "Textures" and "Materials". It is the
// executable's folder unless a test sets another.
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
// name unchanged. Only plain names are looked up: a name with a separator is joined as it is.
std::string FindInFolder(const std::string& folder, const std::string& name);

// True when the file at path lies directly in the folder (not in a sub-folder): the canonical form
// of the path's folder part is that of the folder. The file itself need not exist.
bool LiesDirectlyIn(const std::string& path, const std::string& folder);

// Creates the three sub-folders when missing. False when one is not there afterwards.
bool EnsureAppFolders();
