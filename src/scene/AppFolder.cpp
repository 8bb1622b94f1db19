#include "scene/AppFolder.h"

#include <filesystem>
#include <system_error>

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
