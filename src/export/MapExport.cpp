#include "export/MapExport.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <utility>

#include <QLocale>
#include <QString>

#include "appearance/LibraryFiles.h"
#include "export/ExportRecord.h"
#include "export/GameFolder.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/BitmapFile.h"
#include "scene/FileNotation.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/PickRequests.h"
#include "workspace/Views.h"

namespace {
// The game's material library, so spelt in the map whatever the scene's file is called.
constexpr const char* GameMatName = "Global.mat";
// The game's own texture library: exported under this name, no bitmaps are copied.
constexpr const char* GameTexName = "landscape.tex";
// Degrees to radians with the program's pi.
constexpr double Pi = 3.1415;

std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

bool ReadLocaleNumber(const std::string& answer, double& value) {
    bool ok = false;
    value = QLocale().toDouble(QString::fromStdString(answer).trimmed(), &ok);
    return ok && std::isfinite(value);
}

// The program's texture library: its bitmap names in order. False when it cannot be read.
bool ReadLibraryNames(const std::string& path, std::vector<std::string>& names) {
    const std::optional<TextureLibraryFile> library = ReadTextureLibrary(path);
    if (!library) return false;
    for (const LibTexture& texture : library->textures) names.push_back(texture.name);
    return true;
}

std::string InGame(const GameMapFile& file) { return std::string(file.folder) + "/" + file.name; }

// Two paths name the same entry (a file system that ignores letter case finds one by the other).
bool SameEntry(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::lstat(a.c_str(), &first) == 0 && ::lstat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

class OpenedFile {
public:
    explicit OpenedFile(int fd) : fd_(fd) {}
    ~OpenedFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;
    int Fd() const { return fd_; }

private:
    int fd_;
};

constexpr const char* NotAFileReason = "a folder or a link stands there, not a file";
constexpr const char* ForeignBackupReason = "is no backup this export made";

// A file the export puts into the game's "Textures" folder: the texture library, or a bitmap
// copied piece by piece from the program's folder when it is written (never held in memory).
struct TextureFile {
    std::string path;     // in the game's folder
    std::string content;  // the library's text
    std::string source;   // the program's bitmap; empty for the library
    std::string what;     // for the report
    bool backUp = false;  // the game's own file is copied into Backup/Textures first
};

// One run of the writing: GameDir's paths, the export's record and the list of what failed.
// Nothing in the game's folder is written before its backup folder and the record are sound and
// the record names every backup about to be made; a game file is replaced only once its backup
// exists, and a link in the game's folder is never followed.
class MapWriter {
public:
    explicit MapWriter(std::string gameDir) : gameDir_(std::move(gameDir)) {}

    std::vector<std::string> Run(const std::vector<std::string>* names, const std::string& texName,
                                 const std::string& sceneText, const std::string& lightText,
                                 const std::string& collision, const std::string& size,
                                 const std::string& startup) {
        if (!IsGameDir(gameDir_)) return {"The game folder is no longer valid: " + gameDir_};
        if (!OpenBackupFolder() || !LoadRecord()) return failed_;
        textures_ = GameEntry(gameDir_, GameNames::Textures);
        const bool ownLibrary = Lower(texName) == GameTexName;
        PlanMapBackups(ownLibrary);
        if (!names) failed_.push_back("reading the texture file " + texName);
        const std::vector<std::string> list = names ? *names : std::vector<std::string>{};
        if (!ownLibrary) PlanTextureFiles(list, texName);
        if (!SaveRecord()) return failed_;
        MakeBackups();
        Replace(GameMapFiles[3], sceneText);
        Replace(GameMapFiles[4], lightText);
        if (ownLibrary) {
            WriteOwnLibrary(list, texName);
        } else {
            DeleteGameLibrary();
            WriteTextureFiles();
        }
        Replace(GameMapFiles[0], collision);
        Replace(GameMapFiles[1], size);
        Replace(GameMapFiles[2], startup);
        for (const std::string& path : staged_.CommitAll()) failed_.push_back(what_[path]);
        return failed_;
    }

private:
    std::string Path(const GameMapFile& file) const {
        return GamePath(gameDir_, file.folder, file.name);
    }
    std::string BackupPath(const GameMapFile& file) const {
        return GameEntry(backupDir_, file.name);
    }

    // The backup folder must be a folder of the game's own: a link would take the backups, and
    // the restore's deletions, somewhere else.
    bool OpenBackupFolder() {
        backupDir_ = GameEntry(gameDir_, GameNames::Backup);
        if (KindAt(backupDir_) == EntryKind::Nothing) ::mkdir(backupDir_.c_str(), 0777);
        if (KindAt(backupDir_) == EntryKind::Folder) return true;
        failed_.push_back(EntryExists(backupDir_)
                              ? std::string(GameNames::Backup) +
                                    " is a link or a file, not a folder of the game folder; "
                                    "nothing was changed"
                              : "creating the folder " + std::string(GameNames::Backup) +
                                    "; nothing was changed");
        return false;
    }

    bool LoadRecord() {
        recordPath_ = JoinPath(backupDir_, ExportRecordName);
        if (const std::optional<ExportRecord> read = LoadExportRecord(recordPath_)) {
            record_ = *read;
            return true;
        }
        failed_.push_back(RecordTail() + " is not this program's record; nothing was changed");
        return false;
    }

    bool SaveRecord() {
        if (WriteGameFile(recordPath_, ExportRecordText(record_))) return true;
        failed_.push_back("writing " + RecordTail() + "; nothing was changed");
        return false;
    }

    std::string RecordTail() const {
        return std::string(GameNames::Backup) + "/" + ExportRecordName;
    }

    // Which of the six files get a backup now; a file whose backup path holds anything but this
    // export's backup is left as it is, and one the game does not have is recorded as created.
    void PlanMapBackups(bool writesGameLibrary) {
        for (size_t k = 0; k < GameMapFiles.size(); ++k) {
            const GameMapFile& file = GameMapFiles[k];
            const std::string backupTail = std::string(GameNames::Backup) + "/" + file.name;
            const EntryKind game = KindAt(Path(file));
            const EntryKind backup = KindAt(BackupPath(file));
            if (game == EntryKind::Folder || game == EntryKind::Other) {
                Refuse(k,
                       "replacing " + InGame(file) + " (left as it was: " + NotAFileReason + ")");
            } else if (backup == EntryKind::File) {
                if (!record_.mapBackups.contains(file.name))
                    Refuse(k, "replacing " + InGame(file) + " (left as it was: " + backupTail +
                                  " " + ForeignBackupReason + ")");
            } else if (backup != EntryKind::Nothing) {
                Refuse(k, "backing up " + InGame(file) + " (" + backupTail + ": " + NotAFileReason +
                              ")");
            } else if (game == EntryKind::Nothing) {
                // The export writes the game's library only when the scene's has its name.
                if (&file != &GameMapFiles[5] || writesGameLibrary)
                    record_.createdMaps.insert(file.name);  // the restore deletes it again
            } else if (!record_.createdMaps.contains(file.name)) {
                backUp_[k] = true;
                record_.mapBackups.insert(file.name);
            }
        }
    }

    void Refuse(size_t k, const std::string& why) {
        unsafe_[k] = true;
        failed_.push_back(why);
    }

    void MakeBackups() {
        for (size_t k = 0; k < GameMapFiles.size(); ++k) {
            if (!backUp_[k]) continue;
            const BackupResult result =
                BackupGameFile(Path(GameMapFiles[k]), BackupPath(GameMapFiles[k]));
            if (result != BackupResult::Made) Refuse(k, "backing up " + InGame(GameMapFiles[k]));
        }
        for (TextureFile& file : textureFiles_) {
            if (!file.backUp) continue;
            const std::string name = FileTitle(file.path);
            if (BackupGameFile(file.path, JoinPath(textureBackups_, name)) != BackupResult::Made) {
                failed_.push_back("backing up " + std::string(GameNames::Textures) + "/" + name +
                                  " (" + file.what + " left out)");
                file.path.clear();
            }
        }
    }

    // A game file whose backup could not be made stays as it is.
    bool Unsafe(const GameMapFile& file) const {
        for (size_t k = 0; k < GameMapFiles.size(); ++k)
            if (&GameMapFiles[k] == &file) return unsafe_[k];
        return false;
    }

    void Replace(const GameMapFile& file, const std::string& text) {
        if (Unsafe(file)) return;  // reported when planned
        Stage(Path(file), text, "writing " + InGame(file));
    }

    // Every file is written at the end, all flushed to the disk at once.
    void Stage(const std::string& path, const std::string& text, const std::string& what) {
        if (staged_.Stage(path, text))
            what_[path] = what;
        else
            failed_.push_back(what);
    }

    // Deleted with the rest put in place at the end, so a failure before leaves it as it was.
    void DeleteGameLibrary() {
        const GameMapFile& library = GameMapFiles[5];
        if (Unsafe(library)) return;  // reported when planned
        staged_.StageRemoval(Path(library));
        what_[Path(library)] = "deleting " + InGame(library);
    }

    // The library under the game's own name takes that file's place, spelt as the scene's library
    // is, and copies no bitmap; the game's file of another spelling goes.
    void WriteOwnLibrary(const std::vector<std::string>& list, const std::string& texName) {
        if (Unsafe(GameMapFiles[5])) return;  // reported when planned
        const std::string path = JoinPath(textures_, texName);
        const std::string game = Path(GameMapFiles[5]);
        if (KindAt(game) == EntryKind::File && !SameEntry(path, game)) DeleteGameLibrary();
        Stage(path, GameTextureLibraryText(list),
              "writing " + std::string(GameNames::Textures) + "/" + texName);
    }

    void PlanTextureFiles(const std::vector<std::string>& list, const std::string& texName) {
        PlanTextureFile(texName, GameTextureLibraryText(list), {},
                        "writing " + std::string(GameNames::Textures) + "/" + texName);
        for (const std::string& name : list) {
            const std::string source = TextureBitmapPath(name);
            if (!IsPlainFileName(name) || !NotationCanCarry(name))
                failed_.push_back("copying the bitmap \"" + name + "\" (not a plain file name)");
            else if (OpenedFile(OpenBitmapForCopy(source)).Fd() < 0)
                failed_.push_back("copying the bitmap " + name);
            else
                PlanTextureFile(name, {}, source, "copying the bitmap " + name);
        }
    }

    // A name the game's folder has no file of is created (and recorded so); a file this export
    // created is written over; the game's own file is left alone when it holds the same bytes,
    // else it is backed up first, never over a backup it did not make.
    void PlanTextureFile(const std::string& name, std::string content, const std::string& source,
                         const std::string& what) {
        TextureFile file{GameEntry(textures_, name), std::move(content), source, what};
        const std::string entry = FileTitle(file.path);
        const std::string tail = std::string(GameNames::Textures) + "/" + entry;
        switch (KindAt(file.path)) {
            case EntryKind::Nothing:
                record_.created.insert(entry);
                break;
            case EntryKind::File:
                if (record_.created.contains(entry) || ReplacesGameFile(file, entry, tail)) break;
                return;
            default:
                failed_.push_back(what + " (" + tail + " left as it was: " + NotAFileReason + ")");
                return;
        }
        textureFiles_.push_back(std::move(file));
    }

    // False when the game's file stays as it is: it holds these bytes already, or (reported) it
    // cannot be backed up.
    bool ReplacesGameFile(TextureFile& file, const std::string& entry, const std::string& tail) {
        const std::optional<bool> same = Holds(file);
        if (!same) {
            failed_.push_back(file.what + " (" + tail + " left as it was: it cannot be read)");
            return false;
        }
        if (*same) return false;
        const std::string backupTail = std::string(GameNames::Backup) + "/" + tail;
        if (!OpenTextureBackups()) {
            failed_.push_back(file.what + " (" + tail + " left as it was: " + GameNames::Backup +
                              "/" + GameNames::Textures + " is no folder)");
            return false;
        }
        switch (KindAt(JoinPath(textureBackups_, entry))) {
            case EntryKind::Nothing:
                file.backUp = true;
                record_.textureBackups.insert(entry);
                return true;
            case EntryKind::File:
                if (record_.textureBackups.contains(entry)) return true;
                failed_.push_back(file.what + " (" + tail + " left as it was: " + backupTail + " " +
                                  ForeignBackupReason + ")");
                return false;
            default:
                failed_.push_back(file.what + " (" + tail + " left as it was, " + backupTail +
                                  ": " + NotAFileReason + ")");
                return false;
        }
    }

    // Whether the game's file holds what the export would write there.
    static std::optional<bool> Holds(const TextureFile& file) {
        if (file.source.empty()) return GameFileHolds(file.path, file.content);
        const OpenedFile source(OpenBitmapForCopy(file.source));
        if (source.Fd() < 0) return false;  // reported when it is copied
        return GameFileHoldsCopyOf(file.path, source.Fd());
    }

    bool OpenTextureBackups() {
        textureBackups_ = JoinPath(backupDir_, GameNames::Textures);
        if (KindAt(textureBackups_) == EntryKind::Nothing) ::mkdir(textureBackups_.c_str(), 0777);
        return KindAt(textureBackups_) == EntryKind::Folder;
    }

    void WriteTextureFiles() {
        for (const TextureFile& file : textureFiles_) {
            if (file.path.empty()) continue;
            if (file.source.empty()) {
                Stage(file.path, file.content, file.what);
                continue;
            }
            const OpenedFile source(OpenBitmapForCopy(file.source));
            if (source.Fd() >= 0 && staged_.StageCopy(file.path, source.Fd()))
                what_[file.path] = file.what;
            else
                failed_.push_back(file.what);
        }
    }

    std::string gameDir_;
    std::string backupDir_;
    std::string textures_;
    std::string textureBackups_;
    std::string recordPath_;
    ExportRecord record_;
    std::array<bool, GameMapFiles.size()> unsafe_{};
    std::array<bool, GameMapFiles.size()> backUp_{};
    std::vector<TextureFile> textureFiles_;
    std::vector<std::string> failed_;
    StagedFiles staged_;
    std::map<std::string, std::string> what_;  // what each staged path is, for the report
};

// The completions of the chain's three requests.
void CollisionPointsPicked(const std::vector<Vec3>& points);
void StartPositionsPicked(const std::vector<Vec3>& points);
void MapAreaPicked(const std::vector<Vec3>& points);

void StartStartPositions() {
    StartPickRequest(PickActions::ExportStartPositions, 3, StartPositionsPrompt(),
                     MsgStyle::InfoOk);
}

// The look angle in radians; nothing when the user cancels.
std::optional<float> AskLookAngle(const std::string& who) {
    float radians = 0;
    while (true) {
        const std::optional<std::string> answer = ThePrompts().InputOrCancel(LookAnglePrompt(who));
        if (!answer) return std::nullopt;
        if (ReadLookAngle(*answer, radians)) return radians;
    }
}

// The number of collision points; nothing when the user cancels.
std::optional<int16_t> AskCollisionCount() {
    int16_t count = 0;
    while (true) {
        const std::optional<std::string> answer = ThePrompts().InputOrCancel(CollisionPrompt());
        if (!answer) return std::nullopt;
        if (ReadCollisionCount(*answer, count)) return count;
    }
}

// What each box is for, below the box's own text.
std::string WithHint(const std::string& text, const char* hint) { return text + "\n\n" + hint; }

constexpr const char* GameDirHint =
    "A Zantor game folder is the folder the game is installed in: it holds the folders Data, "
    "Materials, Objects and Textures. Choose that folder itself, not one of those inside it.";
constexpr const char* CollisionHint =
    "Zantor detects collisions only at the four sides of the map and at points inside it, such "
    "as trees and lamps. You click each collision point next as a corner of a polygon in the "
    "view; only its x and z count. Cancel ends the export with nothing written.";
constexpr const char* PickHint =
    "Click each point as a corner of a polygon in the view; Esc ends the export with nothing "
    "written.";
constexpr const char* StartPositionsHint =
    "The MG position is where the MG (the machine gun) lies when the game begins. Click each "
    "position as a corner of a polygon in the view, inside the map and not too close to its "
    "corners; only x and z count. Esc ends the export with nothing written.";
constexpr const char* LookAngleHint =
    "The angle turns the look about the upright axis: 0 looks along +z. Cancel ends the export "
    "with nothing written.";
constexpr const char* MapSizeHint =
    "The two corners span the map's rectangle in x and z (their height does not count); the "
    "game detects collisions at its four sides. Click each as a corner of a polygon in the view; "
    "Esc ends the export with nothing written.";

void CollisionPointsPicked(const std::vector<Vec3>& points) {
    ExportState& e = Export();
    e.ColDetPntsCnt = static_cast<int16_t>(points.size());
    e.ColDetPnts = points;
    Scene().NumPicked = 0;
    StartStartPositions();
}

void StartPositionsPicked(const std::vector<Vec3>& points) {
    ExportState& e = Export();
    for (size_t k = 0; k < e.StartUpPos.size(); ++k) e.StartUpPos[k] = points[k];
    for (const auto& [who, angle] :
         {std::pair{"the player", &e.StartUpAngle[0]}, std::pair{"the bot", &e.StartUpAngle[1]}}) {
        const std::optional<float> radians = AskLookAngle(who);
        if (!radians) {
            EndPickRequest();  // Cancel: the chain ends, nothing written
            return;
        }
        *angle = *radians;
    }
    Scene().NumPicked = 0;
    StartPickRequest(PickActions::ExportMapArea, 2, MapSizePrompt(), MsgStyle::InfoOk);
}

void MapAreaPicked(const std::vector<Vec3>& points) {
    ExportState& e = Export();
    e.MapArea = {points[0], points[1]};
    SaveZantorMap(e.ColDetPntsCnt, e.ColDetPnts, e.StartUpPos, e.StartUpAngle, e.MapArea);
}

std::pair<float, float> Sorted(float first, float second) {
    return first < second ? std::pair{first, second} : std::pair{second, first};
}
}  // namespace

std::string CollisionPointsMessage(int16_t count) {
    return "Please select " + std::to_string(count) + " points to define the collision detection.";
}

std::string LookAngleQuestion(const std::string& who) {
    return "Which look angle should have " + who + " at the beginning of the game (in degree)?";
}

std::string InvalidGameDirText() { return WithHint(InvalidGameDirMessage, GameDirHint); }
std::string CollisionPrompt() { return WithHint(CollisionQuestion, CollisionHint); }
std::string CollisionPointsPrompt(int16_t count) {
    return WithHint(CollisionPointsMessage(count), PickHint);
}
std::string StartPositionsPrompt() { return WithHint(StartPositionsMessage, StartPositionsHint); }
std::string LookAnglePrompt(const std::string& who) {
    return WithHint(LookAngleQuestion(who), LookAngleHint);
}
std::string MapSizePrompt() { return WithHint(MapSizeMessage, MapSizeHint); }

ExportState& Export() {
    static ExportState state;
    return state;
}

void ResetExport() { Export() = ExportState{}; }

std::string GamePath(const std::string& gameDir, const std::string& folder,
                     const std::string& name) {
    return GameEntry(GameEntry(gameDir, folder), name);
}

bool IsGameDir(const std::string& gameDir) {
    // The folders the export writes in must be the game's own, not links to somewhere else.
    bool all = IsFolder(GameEntry(gameDir, GameNames::Materials));
    for (const char* folder : {GameNames::Data, GameNames::Objects, GameNames::Textures})
        all = KindAt(GameEntry(gameDir, folder)) == EntryKind::Folder && all;
    return all && !SameFolder(GameEntry(gameDir, GameNames::Textures), TexturesFolder());
}

bool ZTSaveAsZantorMapClick() {
    const SceneState& s = Scene();
    if (s.TexFilePath.empty()) {
        ThePrompts().Message(NoTextureFileMessage, MsgStyle::InfoOk);
        return false;
    }
    if (s.MatFilePath.empty() || Lower(FileTitle(s.MatFilePath)) != "global.mat") {
        ThePrompts().Message(NoGlobalMatMessage, MsgStyle::InfoOk);
        return false;
    }
    DeselectAll();
    UpdateMenus();
    RedrawView();
    return true;
}

bool AcceptGameDir(const std::string& gameDir) {
    if (!IsGameDir(gameDir)) {
        ThePrompts().Message(InvalidGameDirText(), MsgStyle::ErrorOk);
        return false;
    }
    Export().GameDir = gameDir;
    return true;
}

// The dialog is modeless: polygons selected since it opened would hide their corners from the
// picks, and corners picked beforehand would count towards the first request.
void StartExportPicks() {
    SceneState& s = Scene();
    DeselectAll();
    s.NumPicked = 0;
    s.SelKind = 0;
    const std::optional<int16_t> asked = AskCollisionCount();
    if (!asked) {
        RedrawView();
        return;
    }
    const int16_t count = *asked;
    if (count > 0) {
        StartPickRequest(PickActions::ExportCollision, count, CollisionPointsPrompt(count),
                         MsgStyle::InfoOk);
    } else {
        Export().ColDetPntsCnt = 0;
        Export().ColDetPnts.clear();
        StartStartPositions();
    }
    RedrawView();
}

void InstallExportPickActions() {
    InstallPickAction(PickActions::ExportCollision, CollisionPointsPicked);
    InstallPickAction(PickActions::ExportStartPositions, StartPositionsPicked);
    InstallPickAction(PickActions::ExportMapArea, MapAreaPicked);
}

bool ReadCollisionCount(const std::string& answer, int16_t& count) {
    double value = 0;
    if (!ReadLocaleNumber(answer, value)) return false;
    const double whole = std::floor(value);
    if (whole < 0 || whole > MaxPicked) return false;
    count = static_cast<int16_t>(whole);
    return true;
}

bool ReadLookAngle(const std::string& answer, float& radians) {
    double value = 0;
    if (!ReadLocaleNumber(answer, value)) return false;
    const float degrees = static_cast<float>(value);
    const float angle = static_cast<float>(static_cast<double>(degrees) * Pi / 180);
    if (!std::isfinite(angle)) return false;  // the game file could not carry it
    radians = angle;
    return true;
}

std::string GameSceneText(const std::string& texName) {
    return SceneFileText(texName, GameMatName);
}

std::string GameTextureLibraryText(const std::vector<std::string>& names) {
    NotationWriter out;
    out.WriteInt16(static_cast<int16_t>(names.size()));
    // A name the file could not carry keeps its line, empty, so the indexes after it stay right.
    for (const std::string& name : names) out.WriteString(NotationCanCarry(name) ? name : "");
    return out.TakeText();
}

std::string CollisionFileText(int16_t count, const std::vector<Vec3>& points) {
    NotationWriter out;
    out.WriteInt16(count);
    for (int16_t k = 0; k < count; ++k) {
        out.WriteFloat(points[k].x);
        out.WriteInt16(0);
        out.WriteFloat(points[k].z);
    }
    return out.TakeText();
}

std::string SizeFileText(const std::array<Vec3, 2>& mapArea) {
    const auto [minX, maxX] = Sorted(mapArea[0].x, mapArea[1].x);
    const auto [minZ, maxZ] = Sorted(mapArea[0].z, mapArea[1].z);
    NotationWriter out;
    for (float value : {minX, maxX, minZ, maxZ}) out.WriteFloat(value);
    return out.TakeText();
}

std::string StartupFileText(const std::array<Vec3, 3>& positions,
                            const std::array<float, 2>& angles) {
    NotationWriter out;
    out.WriteFloat(positions[0].x);
    out.WriteInt16(0);
    out.WriteFloat(positions[0].z);
    out.WriteInt16(0);
    out.WriteFloat(angles[0]);
    out.WriteFloat(positions[1].x);
    out.WriteInt16(1);
    out.WriteFloat(positions[1].z);
    out.WriteInt16(0);
    out.WriteInt16(0);
    out.WriteFloat(positions[2].x);
    out.WriteInt16(0);
    out.WriteFloat(positions[2].z);
    out.WriteInt16(0);
    out.WriteFloat(angles[1]);
    return out.TakeText();
}

std::vector<std::string> WriteZantorMap(int16_t colDetPntsCnt, const std::vector<Vec3>& colDetPnts,
                                        const std::array<Vec3, 3>& startUpPos,
                                        const std::array<float, 2>& startUpAngle,
                                        const std::array<Vec3, 2>& mapArea) {
    const std::string texName = FileTitle(Scene().TexFilePath);
    // The program's library is read whole before any game file is touched.
    std::vector<std::string> names;
    const bool readable = ReadLibraryNames(GameEntry(TexturesFolder(), texName), names);
    MapWriter writer(Export().GameDir);
    return writer.Run(readable ? &names : nullptr, texName, GameSceneText(texName), LightFileText(),
                      CollisionFileText(colDetPntsCnt, colDetPnts), SizeFileText(mapArea),
                      StartupFileText(startUpPos, startUpAngle));
}

void SaveZantorMap(int16_t colDetPntsCnt, const std::vector<Vec3>& colDetPnts,
                   const std::array<Vec3, 3>& startUpPos, const std::array<float, 2>& startUpAngle,
                   const std::array<Vec3, 2>& mapArea) {
    ThePrompts().SetBusy(true);
    const std::vector<std::string> failed =
        WriteZantorMap(colDetPntsCnt, colDetPnts, startUpPos, startUpAngle, mapArea);
    ThePrompts().SetBusy(false);
    ExportState& e = Export();
    e.PlayerStartWritten = true;
    e.WrittenPlayerPos = startUpPos[0];
    e.WrittenPlayerAngle = startUpAngle[0];
    if (failed.empty()) {
        ThePrompts().Message(MapSavedMessage, MsgStyle::InfoOk);
        return;
    }
    std::string text = MapNotSavedText;
    for (const std::string& step : failed) text += "\n" + step;
    ThePrompts().Message(text, MsgStyle::ErrorOk);
}
