/*
 * Writes and reads the export record as notation strings: a heading, then one pair of kind and
 * file name for each member of the four sets, in a fixed order. Reading rejects the whole text on
 * a wrong heading, a kind without a name, an unknown kind, a name that is not a plain file name,
 * or a map kind whose name is not in GameMapFiles. Loading gives an empty record when nothing
 * stands at the path.
 */
#include "export/ExportRecord.h"

#include "export/GameFolder.h"
#include "export/MapExport.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"

namespace {
constexpr const char* Heading = "NorrikCAD export record";
constexpr const char* MapBackupKind = "map backup";
constexpr const char* TextureBackupKind = "texture backup";
constexpr const char* CreatedMapKind = "created map file";
constexpr const char* CreatedKind = "created";

bool IsMapFileName(const std::string& name) {
    for (const GameMapFile& file : GameMapFiles)
        if (name == file.name) return true;
    return false;
}

void WriteEntries(NotationWriter& out, const char* kind, const std::set<std::string>& names) {
    for (const std::string& name : names) {
        out.WriteString(kind);
        out.WriteString(name);
    }
}
}  // namespace

std::string ExportRecordText(const ExportRecord& record) {
    NotationWriter out;
    out.WriteString(Heading);
    WriteEntries(out, MapBackupKind, record.mapBackups);
    WriteEntries(out, TextureBackupKind, record.textureBackups);
    WriteEntries(out, CreatedMapKind, record.createdMaps);
    // std::set iterates in sorted order, so the same record always gives the same text.
    WriteEntries(out, CreatedKind, record.created);
    return out.TakeText();
}

std::optional<ExportRecord> ReadExportRecord(const std::string& text) {
    NotationReader in(text);
    std::string heading;
    // Any other first string gives nothing, not an empty record.
    if (!in.ReadString(heading) || heading != Heading) return std::nullopt;
    ExportRecord record;
    while (!in.AtEnd()) {
        std::string kind, name;
        // A kind left without a name at the end fails the whole read.
        if (!in.ReadString(kind) || !in.ReadString(name)) return std::nullopt;
        if (!IsPlainFileName(name) || !NotationCanCarry(name)) return std::nullopt;
        // A map kind with a name outside GameMapFiles matches no branch below, so it reaches the
        // final else and rejects the record.
        if (kind == MapBackupKind && IsMapFileName(name))
            record.mapBackups.insert(name);
        else if (kind == CreatedMapKind && IsMapFileName(name))
            record.createdMaps.insert(name);
        else if (kind == TextureBackupKind)
            record.textureBackups.insert(name);
        else if (kind == CreatedKind)
            record.created.insert(name);
        else
            return std::nullopt;
    }
    return record;
}

std::optional<ExportRecord> LoadExportRecord(const std::string& path) {
    // A link or folder here does not count as nothing; ReadGameFile then refuses it, so the result
    // is none.
    if (KindAt(path) == EntryKind::Nothing) return ExportRecord{};
    std::string text;
    if (!ReadGameFile(path, text, ExportRecordLimit)) return std::nullopt;
    return ReadExportRecord(text);
}
