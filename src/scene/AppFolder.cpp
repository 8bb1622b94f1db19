#include "scene/AppFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <QString>

namespace {
std::string ExecutableFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

std::string& Folder() {
    static std::string folder = ExecutableFolder();
    return folder;
}
}  // namespace

const std::string& AppFolder() { return Folder(); }

void SetAppFolder(const std::string& folder) {
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == PathSeparator) trimmed.pop_back();
    Folder() = trimmed;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + PathSeparator + name;
}

namespace {
bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find(PathSeparator) == std::string::npos;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive) == 0;
}

std::vector<std::string> NamesMatchingIgnoringCase(const std::string& folder,
                                                   const std::string& name) {
    std::vector<std::string> found;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (SameIgnoringCase(entry, name)) found.push_back(entry);
    }
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace

std::string FindInFolder(const std::string& folder, const std::string& name) {
    const std::string asWritten = JoinPath(folder, name);
    std::error_code error;
    if (!IsPlainName(name) || std::filesystem::exists(asWritten, error)) return asWritten;
    const std::vector<std::string> found = NamesMatchingIgnoringCase(folder, name);
    return found.empty() ? asWritten : JoinPath(folder, found.front());
}

bool LiesDirectlyIn(const std::string& path, const std::string& folder) {
    // The file's own links are not followed: the name stored for it is looked up in the folder.
    const std::filesystem::path file(path);
    if (!file.has_parent_path() || !IsPlainName(file.filename().string())) return false;
    std::error_code error;
    const std::filesystem::path parent =
        std::filesystem::weakly_canonical(file.parent_path(), error);
    if (error) return false;
    const std::filesystem::path home = std::filesystem::weakly_canonical(folder, error);
    return !error && parent == home;
}

std::string ObjectsFolder() { return JoinPath(AppFolder(), "Objects"); }
std::string TexturesFolder() { return JoinPath(AppFolder(), "Textures"); }
std::string MaterialsFolder() { return JoinPath(AppFolder(), "Materials"); }

bool EnsureAppFolders() {
    bool all = true;
    for (const std::string& folder : {ObjectsFolder(), TexturesFolder(), MaterialsFolder()}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        all = all && std::filesystem::is_directory(folder, error);
    }
    return all;
}
