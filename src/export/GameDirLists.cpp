/*
 * Builds the drive and folder lists. Volumes come from Qt's mounted volumes, are kept only when
 * VolumeReady passes, and are ordered with "/" first. VolumeOf takes the longest of these roots
 * that contains a path. PathChain and SubFolders work on paths that CleanFolderPath has tidied by
 * text alone, without asking the file system, so ".." drops the previous part even where that part
 * is a link.
 */
#include "export/GameDirLists.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <QStorageInfo>

#include "scene/AppFolder.h"

namespace {
// Only ASCII letters change; other bytes, including those of multi-byte characters, stay as they
// are.
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool Holds(const std::string& root, const std::string& path) {
    // Appending "/" to "/" would give "//", so the root contains every absolute path.
    if (root == "/") return path.starts_with('/');
    // The added separator stops "/media/a" from holding "/media/ab".
    return path == root || path.starts_with(root + "/");
}
}  // namespace

std::vector<std::string> ReadableVolumes() {
    std::vector<std::string> roots;
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes()) {
        const std::string root = volume.rootPath().toStdString();
        if (VolumeReady(root)) roots.push_back(root);
    }
    return OrderedVolumes(roots);
}

std::vector<std::string> OrderedVolumes(const std::vector<std::string>& roots) {
    // "/" heads the list even when it is not among the roots given.
    std::vector<std::string> ordered{"/"};
    for (const std::string& root : roots)
        if (std::find(ordered.begin(), ordered.end(), root) == ordered.end())
            ordered.push_back(root);
    return ordered;
}

std::string VolumeOf(const std::string& path, const std::vector<std::string>& volumes) {
    // For volumes "/" and "/media/usb" and the path "/media/usb/game", both roots hold the path,
    // and the longer one, "/media/usb", wins.
    std::string best = "/";
    for (const std::string& root : volumes)
        if (Holds(root, path) && root.size() > best.size()) best = root;
    return best;
}

bool VolumeReady(const std::string& root) {
    const QStorageInfo volume(QString::fromStdString(root));
    // Read and execute permission are both required, so the root can be listed and entered.
    return volume.isValid() && volume.isReady() && ::access(root.c_str(), R_OK | X_OK) == 0;
}

std::vector<std::string> PathChain(const std::string& path) {
    const std::string clean = CleanFolderPath(path);
    std::vector<std::string> chain{"/"};
    if (clean == "/") return chain;
    // The search starts at 1 to skip the leading slash. For "/home/ann", the slash at 5 gives
    // "/home", and the full path is appended after the loop.
    for (size_t slash = clean.find('/', 1); slash != std::string::npos;
         slash = clean.find('/', slash + 1))
        chain.push_back(clean.substr(0, slash));
    chain.push_back(clean);
    return chain;
}

std::vector<std::string> SubFolders(const std::string& path) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(path.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        struct stat info {};
        // stat follows links, so a link to a folder is listed; entries whose stat fails are left
        // out.
        if (::stat(JoinPath(path, name).c_str(), &info) == 0 && S_ISDIR(info.st_mode))
            names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
        const std::string la = Lower(a), lb = Lower(b);
        // Names equal except for case are ordered by their bytes, which keeps the order strict
        // ("A" before "a").
        return la != lb ? la < lb : a < b;
    });
    return names;
}

std::string CleanFolderPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    // The `<=` also handles the text after the last slash. "a//./b/../c/" gives the parts a and c,
    // so the result is "/a/c"; a relative path comes out starting with "/".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root is dropped.
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string clean;
    for (const std::string& part : parts) clean += "/" + part;
    return clean.empty() ? "/" : clean;
}
