#include "workspace/Recovery.h"

#include <sys/stat.h>

#include <QDateTime>
#include <algorithm>
#include <filesystem>

#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/FileNotation.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/UndoHistory.h"
#include "workspace/Views.h"

namespace fs = std::filesystem;

bool ReadRecoveryPoint(const std::string& base, RecoveryPointInfo& info, std::string& sceneText,
                       std::string& lightText) {
    std::string description;
    return ReadWholeFile(PointDescriptionPath(base), description) &&
           ParseRecoveryPoint(description, info) &&
           ReadWholeFile(PointScenePath(base), sceneText) &&
           ReadWholeFile(PointLightPath(base), lightText) && sceneText.size() == info.sceneSize &&
           RecoverySum(sceneText) == info.sceneSum && lightText.size() == info.lightSize &&
           RecoverySum(lightText) == info.lightSum;
}

namespace {
// The point numbers in a folder, newest first.
std::vector<std::string> PointsNewestFirst(const std::string& folder) {
    std::vector<std::string> bases;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".point")
            bases.push_back((entry.path().parent_path() / entry.path().stem()).string());
    }
    std::sort(bases.rbegin(), bases.rend());  // the numbers have a fixed width
    return bases;
}

// True when the file at path holds exactly the text of the given size and check sum.
bool FileHolds(const std::string& path, uint64_t size, uint64_t sum) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != size)
        return false;
    std::string text;
    return ReadWholeFile(path, text) && text.size() == size && RecoverySum(text) == sum;
}

// True when the scene's two files on disk hold what the point holds: it was saved since (or
// never changed from them), so the point keeps nothing that would be lost.
bool SceneFilesHold(const RecoveryPointInfo& info) {
    return !info.scenePath.empty() && FileHolds(info.scenePath, info.sceneSize, info.sceneSum) &&
           FileHolds(LightFilePath(info.scenePath), info.lightSize, info.lightSum);
}

bool HoldsDamaged(const std::string& folder) {
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.path().extension() == ".damaged") return true;
    return false;
}

void SetAside(const std::string& base) {
    std::error_code ignored;
    fs::rename(PointDescriptionPath(base), base + ".damaged", ignored);
}

// The newest readable point of a folder; damaged ones on the way are set aside and listed.
bool NewestReadable(const std::string& folder, RecoverableScene& scene,
                    std::vector<std::string>& damaged) {
    for (const std::string& base : PointsNewestFirst(folder)) {
        RecoveryPointInfo info;
        std::string sceneText, lightText;
        if (ReadRecoveryPoint(base, info, sceneText, lightText)) {
            scene = {folder, base, info};
            return true;
        }
        damaged.push_back(PointDescriptionPath(base));
        SetAside(base);
    }
    return false;
}
}  // namespace

RecoveryScan ScanRecoveryFolder() {
    RecoveryScan scan;
    std::error_code error;
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(RecoveryFolder(), error)) {
        if (entry.is_directory(error)) folders.push_back(entry.path().string());
    }
    for (const std::string& folder : folders) {
        if (FolderIsHeld(folder)) continue;
        RecoverableScene scene;
        const size_t damagedBefore = scan.damaged.size();
        if (!NewestReadable(folder, scene, scan.damaged)) {
            // Nothing left to offer: leftovers of a run that ended before its first point are
            // removed, damaged points stay for a look.
            if (scan.damaged.size() == damagedBefore && !HoldsDamaged(folder))
                RemoveRecoveryFolder(folder);
            continue;
        }
        // Decided by content, not by time: a save cut off between its two renames leaves a new
        // scene file beside the old light file, and the point is then all that holds the lights.
        if (SceneFilesHold(scene.info)) {
            RemoveRecoveryFolder(folder);
            continue;
        }
        scan.scenes.push_back(scene);
    }
    std::sort(scan.scenes.begin(), scan.scenes.end(),
              [](const auto& a, const auto& b) { return a.info.savedAtMs > b.info.savedAtMs; });
    return scan;
}

std::string RecoveryTimeText(int64_t ms) {
    return QDateTime::fromMSecsSinceEpoch(ms).toString("yyyy-MM-dd hh:mm:ss").toStdString();
}

std::string RecoveryQuestion(const RecoveryScan& scan) {
    const RecoveryPointInfo& newest = scan.scenes.front().info;
    const std::string which = newest.scenePath.empty() ? "of a scene that was never saved"
                                                       : "of the scene " + newest.scenePath;
    std::string text = "NorrikCAD did not end properly last time. Unsaved changes " + which +
                       " were kept at " + RecoveryTimeText(newest.savedAtMs) + ".";
    if (scan.scenes.size() > 1) {
        const size_t more = scan.scenes.size() - 1;
        text += more == 1 ? std::string(" Changes of 1 further scene were kept too; they stay")
                          : " Changes of " + std::to_string(more) +
                                " further scenes were kept too; they stay";
        text += " for the next start.";
    }
    return text +
           "\n\nDo you wish to open them now? Yes opens them as an unsaved scene, No deletes all "
           "kept changes, Cancel keeps them for the next start.";
}

std::string DamagedRecoveryMessage(const std::vector<std::string>& damaged) {
    if (damaged.size() == 1) {
        return "A recovery point could not be read and was skipped: " + damaged.front() + ".";
    }
    return std::to_string(damaged.size()) +
           " recovery points could not be read and were skipped. They are kept in " +
           RecoveryFolder() + ".";
}

namespace {
// A library path kept with the point, taken only while it is still a library of the program's
// folder for its kind, as the assignment requires.
std::string CheckedLibrary(const std::string& path, const std::string& folder,
                           std::string (*missingMessage)(const std::string&)) {
    if (path.empty()) return {};
    const std::string name = FileTitle(path);
    if (IsPlainFileName(name) && NotationCanCarry(name) && LiesDirectlyIn(path, folder) &&
        FileExists(path))
        return path;
    ThePrompts().Message(missingMessage(path), MsgStyle::Ok);
    return {};
}
}  // namespace

bool OpenRecoveredScene(const RecoverableScene& scene) {
    RecoveryPointInfo info;
    std::string sceneText, lightText;
    if (!ReadRecoveryPoint(scene.base, info, sceneText, lightText)) return false;
    DeselectAll();
    SceneState& s = Scene();
    SceneLoad load;
    NotationReader polys(std::move(sceneText));
    ReadSceneFile(polys, load);
    NotationReader lights(std::move(lightText));
    ReadLightFile(lights, load);
    s.NumPicked = 0;
    s.PivotValid = false;
    s.EditMode = 1;
    s.SelKind = 0;
    s.UnreadLightFile.clear();
    s.TexFilePath = CheckedLibrary(info.texFilePath, TexturesFolder(), MissingTextureFileMessage);
    s.MatFilePath = CheckedLibrary(info.matFilePath, MaterialsFolder(), MissingMaterialFileMessage);
    s.ScenePath = info.scenePath;
    s.Saved = false;     // only Save writes the user's file
    ResetUndoHistory();  // the recovered scene is where the history starts, as after Open
    UpdateMenus();
    RedrawView();
    return true;
}

std::string OfferRecovery() {
    RecoveryScan scan = ScanRecoveryFolder();
    Prompts& prompts = ThePrompts();
    if (!scan.damaged.empty())
        prompts.Message(DamagedRecoveryMessage(scan.damaged), MsgStyle::ErrorOk);
    if (scan.scenes.empty()) return {};
    switch (prompts.Message(RecoveryQuestion(scan), MsgStyle::YesNoCancel)) {
        case MsgAnswer::Yes: {
            const RecoverableScene& newest = scan.scenes.front();
            if (OpenRecoveredScene(newest)) return newest.folder;
            SetAside(newest.base);
            prompts.Message(DamagedRecoveryMessage({PointDescriptionPath(newest.base)}),
                            MsgStyle::ErrorOk);
            return {};
        }
        case MsgAnswer::No:
            if (prompts.Message(DeleteRecoveryQuestion, MsgStyle::YesNo) == MsgAnswer::Yes) {
                for (const RecoverableScene& scene : scan.scenes)
                    RemoveRecoveryFolder(scene.folder);
            }
            return {};
        default:
            return {};
    }
}
