#include "export/MapRestore.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <set>

#include "export/ExportRecord.h"
#include "export/GameFolder.h"
#include "export/MapExport.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"

namespace {
std::string Joined(std::vector<std::string> names) {
    std::sort(names.begin(), names.end());
    std::string all;
    for (const std::string& name : names) all += (all.empty() ? "" : ", ") + name;
    return all;
}

// One run of the restore on the record of the export: only the backups the record names go back
// into the game, and only the files the export created are deleted.
class MapRestorer {
public:
    explicit MapRestorer(std::string gameDir)
        : gameDir_(std::move(gameDir)),
          backupDir_(GameEntry(gameDir_, GameNames::Backup)),
          textureBackups_(JoinPath(backupDir_, GameNames::Textures)),
          recordPath_(JoinPath(backupDir_, ExportRecordName)) {}

    std::vector<std::string> Run() {
        if (!LoadRecord()) return failed_;
        DeleteCreatedTextures();
        RestoreTextures();
        RestoreMapFiles();
        KeepRecordOfWhatIsLeft();
        RemoveFolders();
        return failed_;
    }

private:
    std::string RecordTail() const {
        return std::string(GameNames::Backup) + "/" + ExportRecordName;
    }

    bool LoadRecord() {
        if (const std::optional<ExportRecord> read = LoadExportRecord(recordPath_)) {
            record_ = *read;
            textureBackupNames_ = record_.textureBackups;
            return true;
        }
        failed_.push_back(RecordTail() + " is not this program's record; nothing was changed");
        return false;
    }

    // The library and the bitmaps the export wrote where the game had no file.
    void DeleteCreatedTextures() {
        for (auto name = record_.created.begin(); name != record_.created.end();) {
            const bool gone = DeleteCreated(GamePath(gameDir_, GameNames::Textures, *name),
                                            std::string(GameNames::Textures) + "/" + *name);
            name = gone ? record_.created.erase(name) : std::next(name);
        }
    }

    // Deletes a file the export created; true when it is gone.
    bool DeleteCreated(const std::string& path, const std::string& tail) {
        const EntryKind kind = KindAt(path);
        if (kind == EntryKind::Folder || kind == EntryKind::Other) {
            failed_.push_back("deleting " + tail + " (left as it is: no longer a file)");
            return false;
        }
        if (RemoveGameFile(path)) return true;
        failed_.push_back("deleting " + tail);
        return false;
    }

    void RestoreTextures() {
        if (record_.textureBackups.empty()) return;
        const std::string inBackup = std::string(GameNames::Backup) + "/" + GameNames::Textures;
        if (KindAt(textureBackups_) != EntryKind::Folder) {
            failed_.push_back("restoring the files of " + inBackup + " (it is no folder)");
            return;
        }
        for (auto name = record_.textureBackups.begin(); name != record_.textureBackups.end();) {
            const bool back = PutBack(
                JoinPath(textureBackups_, *name), GamePath(gameDir_, GameNames::Textures, *name),
                std::string(GameNames::Textures) + "/" + *name, inBackup + "/" + *name);
            name = back ? record_.textureBackups.erase(name) : std::next(name);
        }
    }

    void RestoreMapFiles() {
        for (const GameMapFile& file : GameMapFiles) {
            if (!record_.createdMaps.contains(file.name)) continue;
            if (DeleteCreated(GamePath(gameDir_, file.folder, file.name),
                              std::string(file.folder) + "/" + file.name))
                record_.createdMaps.erase(file.name);
        }
        // A backup goes only once its copy is back in the game, so it is never the only copy lost.
        for (const GameMapFile& file : GameMapFiles) {
            if (!record_.mapBackups.contains(file.name)) continue;
            if (PutBack(GameEntry(backupDir_, file.name),
                        GamePath(gameDir_, file.folder, file.name),
                        std::string(file.folder) + "/" + file.name,
                        std::string(GameNames::Backup) + "/" + file.name))
                record_.mapBackups.erase(file.name);
        }
    }

    // True when the backup is back in the game and deleted, or is missing: the game's file then
    // stays as the export wrote it, which is reported, and the record lets the backup go (it
    // can never come back, and would fail every later restore).
    bool PutBack(const std::string& backup, const std::string& to, const std::string& tail,
                 const std::string& backupTail) {
        switch (KindAt(backup)) {
            case EntryKind::Nothing:
                failed_.push_back("restoring " + tail + " (its backup " + backupTail +
                                  " is missing; the file stays as the export wrote it)");
                return true;
            case EntryKind::File:
                break;
            default:
                failed_.push_back("restoring " + tail + " (" + backupTail +
                                  " is a folder or a link, not a file)");
                return false;
        }
        if (!CopyGameFile(backup, to)) {
            failed_.push_back("restoring " + tail);
            return false;
        }
        if (RemoveGameFile(backup)) return true;
        failed_.push_back("deleting " + backupTail);
        return false;
    }

    // What could not go back stays named in the record for the next restore.
    void KeepRecordOfWhatIsLeft() {
        if (KindAt(recordPath_) != EntryKind::File) return;
        const bool done = record_.Empty() ? RemoveGameFile(recordPath_)
                                          : WriteGameFile(recordPath_, ExportRecordText(record_));
        if (!done) failed_.push_back("writing " + RecordTail());
    }

    // Only the temporary files of what the export writes there go with the folders.
    void RemoveFolders() {
        std::vector<std::string> left;
        if (KindAt(textureBackups_) == EntryKind::Folder &&
            !RemoveBackupFolder(textureBackups_, textureBackupNames_, left)) {
            for (std::string& name : left) name = std::string(GameNames::Textures) + "/" + name;
            failed_.push_back("removing the folder " + std::string(GameNames::Backup) + "/" +
                              GameNames::Textures + ", which still holds: " + Joined(left));
        }
        std::set<std::string> written = {ExportRecordName};
        for (const GameMapFile& file : GameMapFiles) written.insert(file.name);
        if (!RemoveBackupFolder(backupDir_, written, left))
            failed_.push_back("removing the folder " + std::string(GameNames::Backup) +
                              ", which still holds: " + Joined(left));
    }

    std::string gameDir_;
    std::string backupDir_;
    std::string textureBackups_;
    std::string recordPath_;
    ExportRecord record_;
    std::set<std::string> textureBackupNames_;  // as the record named them before the restore
    std::vector<std::string> failed_;
};

// The backup folder must be a folder of the game's own: through a link, the restore would copy a
// stranger's files into the game and delete files elsewhere.
bool BackupIsAGameFolder(const std::string& gameDir) {
    return KindAt(GameEntry(gameDir, GameNames::Backup)) == EntryKind::Folder;
}

std::string BackupNotAFolderText() {
    return std::string(GameNames::Backup) +
           " is a link or a file, not a folder of the game folder; nothing was changed";
}
}  // namespace

bool AcceptRestoreDir(const std::string& gameDir) {
    if (!IsGameDir(gameDir)) {
        ThePrompts().Message(InvalidGameDirText(), MsgStyle::ErrorOk);
        return false;
    }
    const std::string backup = GameEntry(gameDir, GameNames::Backup);
    if (!EntryExists(backup)) {
        ThePrompts().Message(OriginalMapInUseMessage, MsgStyle::InfoOk);
        return false;
    }
    if (!BackupIsAGameFolder(gameDir)) {
        ThePrompts().Message(std::string(MapNotRestoredText) + "\n" + BackupNotAFolderText(),
                             MsgStyle::ErrorOk);
        return false;
    }
    return true;
}

std::vector<std::string> RestoreGameFiles(const std::string& gameDir) {
    if (!IsGameDir(gameDir)) return {"The game folder is no longer valid: " + gameDir};
    if (!BackupIsAGameFolder(gameDir)) return {BackupNotAFolderText()};
    return MapRestorer(gameDir).Run();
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
