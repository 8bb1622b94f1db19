#include "export/MapRestore.h"

#include <algorithm>

#include "export/GameFolder.h"
#include "export/MapExport.h"
#include "platform/Prompts.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"

namespace {
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The library name on the map's second line; empty when the map cannot be read.
std::string MapLibraryName(const std::string& gameDir) {
    std::string text;
    if (!ReadWholeFile(GamePath(gameDir, GameNames::Objects, "Landscape.obj"), text)) return {};
    NotationReader in(std::move(text));
    int16_t count = 0;
    std::string name;
    in.ReadInt16(count);
    in.ReadString(name);
    return name;
}

void DeleteExportedLibrary(const std::string& gameDir, std::vector<std::string>& failed) {
    const std::string name = MapLibraryName(gameDir);
    if (name.empty() || Lower(name) == "landscape.tex") return;
    const std::string tail = std::string(GameNames::Textures) + "/" + name;
    if (!IsPlainFileName(name)) {
        failed.push_back("deleting the texture file \"" + name + "\" (not a plain file name)");
    } else if (!RemoveGameFile(GamePath(gameDir, GameNames::Textures, name))) {
        failed.push_back("deleting " + tail);
    }
}
}  // namespace

bool AcceptRestoreDir(const std::string& gameDir) {
    if (!IsGameDir(gameDir)) {
        ThePrompts().Message(InvalidGameDirMessage, MsgStyle::ErrorOk);
        return false;
    }
    if (!IsFolder(GameEntry(gameDir, GameNames::Backup))) {
        ThePrompts().Message(OriginalMapInUseMessage, MsgStyle::InfoOk);
        return false;
    }
    return true;
}

std::vector<std::string> RestoreGameFiles(const std::string& gameDir) {
    std::vector<std::string> failed;
    DeleteExportedLibrary(gameDir, failed);
    const std::string backupDir = GameEntry(gameDir, GameNames::Backup);
    // A backup goes only once its copy is back in the game, so it is never the only copy lost.
    for (const GameMapFile& file : GameMapFiles) {
        const std::string backup = GameEntry(backupDir, file.name);
        if (!EntryExists(backup)) continue;
        const std::string tail = std::string(file.folder) + "/" + file.name;
        if (!CopyGameFile(backup, GamePath(gameDir, file.folder, file.name)))
            failed.push_back("restoring " + tail);
        else if (!RemoveGameFile(backup))
            failed.push_back("deleting " + std::string(GameNames::Backup) + "/" + file.name);
    }
    std::vector<std::string> left;
    if (!RemoveBackupFolder(backupDir, left)) {
        std::sort(left.begin(), left.end());
        std::string names;
        for (const std::string& name : left) names += (names.empty() ? "" : ", ") + name;
        failed.push_back("removing the folder " + std::string(GameNames::Backup) +
                         ", which still holds: " + names);
    }
    return failed;
}

void RestoreZantorMap(const std::string& gameDir) {
    ThePrompts().SetBusy(true);
    const std::vector<std::string> failed = RestoreGameFiles(gameDir);
    ThePrompts().SetBusy(false);
    if (failed.empty()) {
        ThePrompts().Message(MapRestoredMessage, MsgStyle::InfoOk);
        return;
    }
    std::string text = MapNotRestoredText;
    for (const std::string& step : failed) text += "\n" + step;
    ThePrompts().Message(text, MsgStyle::ErrorOk);
}
