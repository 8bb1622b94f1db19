#pragma once
// A program folder with a texture library and a game folder holding the game's own map files,
// made in a fresh temporary folder for one test.
#include <strings.h>
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>

#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "support/TempFolder.h"

class GameFolders {
public:
    // The game's six map files as the game ships them, by their path in the game folder.
    static const std::map<std::string, std::string>& Originals() {
        static const std::map<std::string, std::string> files = {
            {"Data/Collission.dat", "3\r\n1.5\r\n0\r\n2\r\n"},
            {"Data/Size.dat", "-50\r\n50\r\n-50\r\n50\r\n"},
            {"Data/Startup.dat", "original startup\r\n"},
            {"Objects/Landscape.obj", "original landscape\r\n"},
            {"Objects/Landscape.lig", "original lights\r\n"},
            {"Textures/Landscape.tex", "1\r\n\"Grass.bmp\"\r\n"},
        };
        return files;
    }

    // folderNames: the game's four sub-folders as spelt on the disk.
    explicit GameFolders(const char* const (&folderNames)[4] = DefaultNames) {
        for (const char* sub : {"Objects", "Textures", "Materials"})
            std::filesystem::create_directories(app + "/" + sub);
        SetAppFolder(root.Path() + "/app");
        for (const char* sub : folderNames) std::filesystem::create_directories(game + "/" + sub);
        for (const auto& [path, content] : Originals()) TempFolder::Write(InGame(path), content);
        TempFolder::Write(game + "/Textures/Grass.bmp", "game's own grass");
    }

    // A texture library of the program, with bitmaps of these names and contents.
    void AddLibrary(const std::string& name, const std::string& text,
                    const std::map<std::string, std::string>& bitmaps) {
        TempFolder::Write(AppTextures(name), text);
        for (const auto& [bitmap, content] : bitmaps)
            TempFolder::Write(AppTextures(bitmap), content);
    }
    std::string AppTextures(const std::string& name) const { return app + "/Textures/" + name; }

    // A path in the game folder with the sub-folder spelt as on the disk.
    std::string InGame(const std::string& path) const {
        const size_t slash = path.find('/');
        if (slash == std::string::npos) return game + "/" + path;
        for (const auto& entry : std::filesystem::directory_iterator(game)) {
            const std::string name = entry.path().filename().string();
            if (strcasecmp(name.c_str(), path.substr(0, slash).c_str()) == 0)
                return game + "/" + name + path.substr(slash);
        }
        return game + "/" + path;
    }
    std::string Read(const std::string& path) const { return TempFolder::Read(InGame(path)); }
    bool Exists(const std::string& path) const {
        struct stat info {};
        return ::lstat(InGame(path).c_str(), &info) == 0;
    }

    // Everything under folder by its path relative to folder, links not followed: a file's bytes,
    // a link's target, or "folder".
    static std::map<std::string, std::string> Snapshot(const std::string& folder) {
        std::map<std::string, std::string> tree;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            const std::string path = std::filesystem::relative(entry.path(), folder).string();
            if (entry.is_symlink())
                tree[path] = "link to " + std::filesystem::read_symlink(entry.path()).string();
            else if (entry.is_directory())
                tree[path] = "folder";
            else
                tree[path] = "file " + TempFolder::Read(entry.path());
        }
        return tree;
    }

    static constexpr const char* DefaultNames[4] = {"Data", "Materials", "Objects", "Textures"};

    TempFolder root;
    std::string app = root.Path() + "/app";
    std::string game = root.Path() + "/Zantor";
};
