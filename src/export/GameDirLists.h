#pragma once
// What the drive and folder lists of the export and restore dialogs show: the mounted volumes,
// and a folder with the folders above it and the folders in it.
#include <string>
#include <vector>

// The roots of the mounted volumes that are ready and readable, "/" first, each once.
std::vector<std::string> ReadableVolumes();
// The roots in their order with "/" first and doubles left out.
std::vector<std::string> OrderedVolumes(const std::vector<std::string>& roots);
// The volume root in `volumes` that holds path (the longest that does); "/" when none does.
std::string VolumeOf(const std::string& path, const std::vector<std::string>& volumes);
// True when the volume root is still mounted, ready and readable.
bool VolumeReady(const std::string& root);

// "/", "/home", "/home/ann" for "/home/ann".
std::vector<std::string> PathChain(const std::string& path);
// The names of the folders in path, hidden ones too, sorted without regard to letter case.
std::vector<std::string> SubFolders(const std::string& path);
// path without "." and ".." parts and doubled or trailing separators; "/" for the root.
std::string CleanFolderPath(const std::string& path);

// The error box for a folder path typed into the export or restore dialog that cannot be opened.
inline std::string FolderNotOpenedMessage(const std::string& typed) {
    return "The folder \"" + typed + "\" cannot be opened.";
}
