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

// Creates the three sub-folders when missing. False when one is not there afterwards.
bool EnsureAppFolders();
