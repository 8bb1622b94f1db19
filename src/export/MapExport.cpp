#include "export/MapExport.h"

#include <sys/stat.h>

#include <cmath>
#include <limits>
#include <map>

#include <QLocale>
#include <QString>

#include "appearance/LibraryFiles.h"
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

// One run of the writing: GameDir's paths and the list of what failed.
class MapWriter {
public:
    explicit MapWriter(std::string gameDir) : gameDir_(std::move(gameDir)) {}

    std::vector<std::string> Run(const std::vector<std::string>* names, const std::string& texName,
                                 const std::string& sceneText, const std::string& lightText,
                                 const std::string& collision, const std::string& size,
                                 const std::string& startup) {
        if (!IsGameDir(gameDir_)) return {"The game folder is no longer valid: " + gameDir_};
        MakeBackups();
        Replace(GameMapFiles[3], sceneText);
        Replace(GameMapFiles[4], lightText);
        DeleteGameLibrary();
        WriteLibrary(names, texName);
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

    void MakeBackups() {
        backupDir_ = GameEntry(gameDir_, GameNames::Backup);
        if (!IsFolder(backupDir_)) ::mkdir(backupDir_.c_str(), 0777);
        for (size_t k = 0; k < GameMapFiles.size(); ++k) {
            const BackupResult result =
                BackupGameFile(Path(GameMapFiles[k]), GameEntry(backupDir_, GameMapFiles[k].name));
            unsafe_[k] = result == BackupResult::Failed;
            if (unsafe_[k]) failed_.push_back("backing up " + InGame(GameMapFiles[k]));
        }
    }

    // A game file whose backup could not be made stays as it is.
    bool Unsafe(const GameMapFile& file) const {
        for (size_t k = 0; k < GameMapFiles.size(); ++k)
            if (GameMapFiles[k].name == file.name) return unsafe_[k];
        return false;
    }

    void Replace(const GameMapFile& file, const std::string& text) {
        if (Unsafe(file)) {
            failed_.push_back("writing " + InGame(file) + " (left as it was, it has no backup)");
            return;
        }
        Stage(Path(file), text, "writing " + InGame(file));
    }

    // Every file is written at the end, all flushed to the disk at once.
    void Stage(const std::string& path, const std::string& text, const std::string& what) {
        if (staged_.Stage(path, text))
            what_[path] = what;
        else
            failed_.push_back(what);
    }

    void DeleteGameLibrary() {
        const GameMapFile& library = GameMapFiles[5];
        if (Unsafe(library)) return;  // reported with its backup
        if (!RemoveGameFile(Path(library))) failed_.push_back("deleting " + InGame(library));
    }

    void WriteLibrary(const std::vector<std::string>* names, const std::string& texName) {
        const std::string tail = std::string(GameNames::Textures) + "/" + texName;
        if (!names) failed_.push_back("reading the texture file " + texName);
        const std::vector<std::string> none;
        const std::vector<std::string>& list = names ? *names : none;
        const bool ownLibrary = Lower(texName) == GameTexName;
        if (ownLibrary && Unsafe(GameMapFiles[5])) {
            failed_.push_back("writing " + tail + " (left as it was, it has no backup)");
            return;
        }
        const std::string textures = GameEntry(gameDir_, GameNames::Textures);
        Stage(GameEntry(textures, texName), GameTextureLibraryText(list), "writing " + tail);
        if (ownLibrary) return;
        for (const std::string& name : list) {
            if (!IsPlainFileName(name) || !NotationCanCarry(name)) {
                failed_.push_back("copying the bitmap \"" + name + "\" (not a plain file name)");
            } else {
                const std::string to = GameEntry(textures, name);
                if (std::string bytes;
                    ReadBitmapBytes(TextureBitmapPath(name), bytes) && staged_.Stage(to, bytes))
                    what_[to] = "copying the bitmap " + name;
                else
                    failed_.push_back("copying the bitmap " + name);
            }
        }
    }

    std::string gameDir_;
    std::string backupDir_;
    std::array<bool, GameMapFiles.size()> unsafe_{};
    std::vector<std::string> failed_;
    StagedFiles staged_;
    std::map<std::string, std::string> what_;  // what each staged path is, for the report
};

// The completions of the chain's three requests.
void CollisionPointsPicked(const std::vector<Vec3>& points);
void StartPositionsPicked(const std::vector<Vec3>& points);
void MapAreaPicked(const std::vector<Vec3>& points);

void StartStartPositions() {
    StartPickRequest(PickActions::ExportStartPositions, 3, StartPositionsMessage, MsgStyle::InfoOk);
}

float AskLookAngle(const std::string& who) {
    float radians = 0;
    while (!ReadLookAngle(ThePrompts().Input(LookAngleQuestion(who)), radians)) {
    }
    return radians;
}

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
    e.StartUpAngle[0] = AskLookAngle("the player");
    e.StartUpAngle[1] = AskLookAngle("the bot");
    Scene().NumPicked = 0;
    StartPickRequest(PickActions::ExportMapArea, 2, MapSizeMessage, MsgStyle::InfoOk);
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
    bool all = true;
    for (const char* folder :
         {GameNames::Data, GameNames::Materials, GameNames::Objects, GameNames::Textures})
        all = IsFolder(GameEntry(gameDir, folder)) && all;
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
        ThePrompts().Message(InvalidGameDirMessage, MsgStyle::ErrorOk);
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
    int16_t count = 0;
    while (!ReadCollisionCount(ThePrompts().Input(CollisionQuestion), count)) {
    }
    if (count > 0) {
        StartPickRequest(PickActions::ExportCollision, count, CollisionPointsMessage(count),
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
    if (failed.empty()) {
        ThePrompts().Message(MapSavedMessage, MsgStyle::InfoOk);
        return;
    }
    std::string text = MapNotSavedText;
    for (const std::string& step : failed) text += "\n" + step;
    ThePrompts().Message(text, MsgStyle::ErrorOk);
}
