#pragma once
// The export's record in the game's backup folder: which backups the export made and which files
// of the game's "Textures" folder it created. The restore acts on this record alone, so a file
// that someone else put into the backup folder is never copied into the game, and the restore
// deletes only what the export created. Every name is a plain file name, checked when the record
// is read, so a crafted record can reach no path outside the game's folders.
#include <cstddef>
#include <optional>
#include <set>
#include <string>

inline constexpr const char* ExportRecordName = "Export record.txt";
// A record is a few lines a file; anything longer is none.
inline constexpr size_t ExportRecordLimit = 1 << 20;

struct ExportRecord {
    std::set<std::string> mapBackups;      // backups of the six map files, by their name
    std::set<std::string> textureBackups;  // in Backup/Textures, of files of the game's Textures
    std::set<std::string> createdMaps;     // the six map files the game did not have, by name
    std::set<std::string> created;         // files of the game's Textures the export created

    bool Empty() const {
        return mapBackups.empty() && textureBackups.empty() && createdMaps.empty() &&
               created.empty();
    }
};

// The record's text, and its reading: nothing when the text is not such a record (another
// file, a damaged one, or one holding a name that is no plain file name or no map file's).
std::string ExportRecordText(const ExportRecord& record);
std::optional<ExportRecord> ReadExportRecord(const std::string& text);
// The record in the game's backup folder: an empty one where nothing stands there yet, none where
// what stands there cannot be read as this program's record.
std::optional<ExportRecord> LoadExportRecord(const std::string& path);
