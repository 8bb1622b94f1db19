/*
 * Runs New, Open, Save and Save as against the shared scene, together with the prompts that guard
 * them. ConfirmUnsavedChanges gates New and Open; leaving the program runs it too, followed by the
 * named leaving checks in the order they were set. Open sends a model file to the installed
 * import, and otherwise lets LoadScene fill the scene before it reports the light file, the counts
 * and the libraries. Each save returns a SaveOutcome, and only Written lets a waiting command go
 * on. The leaving checks and the import are held in function-local statics.
 */
#include "workspace/FileCommands.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/KeptSettings.h"
#include "workspace/MenuRules.h"
#include "workspace/RecentScenes.h"
#include "workspace/UndoHistory.h"
#include "workspace/Views.h"

namespace {
FileDialogRequest SceneDialog(bool save, const char* title) {
    FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.initialDir = LastFolder("Scenes", ObjectsFolder());
    request.fileName = ScenePattern;
    request.filter = ScenePattern;
    if (save) request.defaultSuffix = "obj";
    return request;
}

// A result that is empty or still ends in the filter pattern counts as a cancel, so a file named
// like the pattern is never opened or written.
bool IsCancelled(const std::string& chosen) {
    return chosen.empty() || chosen.ends_with(ScenePattern);
}

// Example: Counted(1, "light", "lights") gives "1 light", and Counted(0, ...) gives "0 lights".
std::string Counted(int32_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The library path for a name read from the scene file, or "" with the message when the name
// is not a plain file name, is one the next save could not write back, or the file is missing.
// A name not found as written is looked up ignoring letter case.
std::string LibraryPath(const std::string& folder, const std::string& name,
                        std::string (*missingMessage)(const std::string&)) {
    // The name is looked up only when both tests pass; otherwise the joined path is built just for
    // the message. The message names the path as written, not a variant found under different
    // letter case.
    const bool plain = IsPlainFileName(name) && NotationCanCarry(name);
    const std::string path = plain ? FindInFolder(folder, name) : JoinPath(folder, name);
    if (plain && FileExists(path)) return path;
    ThePrompts().Message(missingMessage(JoinPath(folder, name)), MsgStyle::Ok);
    return {};
}
}  // namespace

std::string WithSceneExtension(const std::string& path) {
    // Only the file title is searched for a dot, so a path whose folder has a dot still gets the
    // extension, while "scene.v2" is kept as it is.
    return FileTitle(path).find('.') == std::string::npos ? path + SceneExtension : path;
}

std::string CouldNotOpenMessage(const std::string& path) {
    return "Couldn't open the file " + path + ".";
}

std::string CouldNotSaveMessage(const std::string& path) {
    return "Couldn't save the file " + path + ".";
}

std::string MissingLightFileMessage(const std::string& path) {
    return "Couldn't load the lightning file " + path + ".";
}

std::string MissingTextureFileMessage(const std::string& path) {
    return "Couldn't load the texture file " + path + ".";
}

std::string MissingMaterialFileMessage(const std::string& path) {
    return "Couldn't load the material file " + path + ".";
}

std::string ReplaceUnreadLightFileQuestion(const std::string& path) {
    return "The lightning file " + path +
           " couldn't be loaded when the scene was opened. Saving replaces it with the lights of "
           "this scene. Do you wish to replace it?";
}

namespace {
// One file's part of the counts message: `file` is "file" or "light file", `kind` the plural.
std::string CountsPart(const std::string& file, int32_t declared, int32_t read, int32_t room,
                       const char* one, const char* many) {
    const std::string declaredText = Counted(declared, one, many);
    // The damage test runs first, so a file that is both short and over the limit reports only the
    // damage. Example: 12 declared, 7 read and room for 100 gives "only 7 of the 12 polygons".
    // With 120 declared, 100 read and room 100, the message says 100 were read and 20 were left
    // out.
    if (read < std::min(declared, room))
        return "The " + file + " is damaged: only " + std::to_string(read) + " of the " +
               declaredText + " it declares could be read.";
    if (declared > room)
        return "The " + file + " declares " + declaredText + ", more than NorrikCAD can take. " +
               Counted(read, one, many) + (read == 1 ? " was" : " were") + " read, " +
               std::to_string(declared - read) + (declared - read == 1 ? " was" : " were") +
               " left out.";
    return {};
}
}  // namespace

std::string ReadCountsMessage(int32_t polysDeclared, int32_t polysRead, int32_t lightsDeclared,
                              int32_t lightsRead) {
    const std::string polys =
        CountsPart("file", polysDeclared, polysRead, MaxPolys, "polygon", "polygons");
    const std::string lights =
        CountsPart("light file", lightsDeclared, lightsRead, MaxLights, "light", "lights");
    // The space is added only when both parts have text.
    return polys.empty() || lights.empty() ? polys + lights : polys + " " + lights;
}

namespace {
// Declined: the user would not let the save replace a light file that Open could not read.
enum class SaveOutcome { Written, Cancelled, Declined, Failed };
SaveOutcome SaveToCurrentPath();
SaveOutcome SaveUnderNewPath();

// Save: a scene never saved goes through Save as.
SaveOutcome RunSave() {
    return Scene().ScenePath.empty() ? SaveUnderNewPath() : SaveToCurrentPath();
}
}  // namespace

bool ConfirmUnsavedChanges() {
    if (Scene().Saved) return true;
    switch (ThePrompts().Message(UnsavedChangesMessage, MsgStyle::YesNoCancel)) {
        case MsgAnswer::Yes: {
            // The user asked for the scene to be kept: a save that was cancelled, declined or
            // failed ends the command as Cancel does, so the unsaved scene is never thrown away.
            return RunSave() == SaveOutcome::Written;
        }
        case MsgAnswer::No:
            return true;
        default:
            // Cancel and any other answer stop the command.
            return false;
    }
}

namespace {
std::vector<std::pair<std::string, std::function<bool()>>>& LeavingChecks() {
    // A function-local static, so the list exists at its first use whatever the order of static
    // initialisation.
    static std::vector<std::pair<std::string, std::function<bool()>>> checks;
    return checks;
}
}  // namespace

void SetLeavingCheck(const std::string& name, std::function<bool()> check) {
    auto& checks = LeavingChecks();
    const auto same = std::find_if(checks.begin(), checks.end(),
                                   [&](const auto& entry) { return entry.first == name; });
    // Names stay unique in the list, because setting a name replaces its entry; removing a name
    // that is not listed does nothing.
    if (!check) {
        if (same != checks.end()) checks.erase(same);
    } else if (same != checks.end()) {
        same->second = std::move(check);
    } else {
        checks.emplace_back(name, std::move(check));
    }
}

bool ConfirmLeavingProgram() {
    if (!ConfirmUnsavedChanges()) return false;
    // The first check that answers false stops the exit, and the checks after it are not asked.
    for (const auto& [name, check] : LeavingChecks())
        if (!check()) return false;
    return true;
}

void FileNew() {
    if (!ConfirmUnsavedChanges()) return;
    DeselectAll();
    SceneState& s = Scene();
    // Only the counts are zeroed. Clearing ScenePath makes the next Save go through Save as.
    s.NumPolys = 0;
    s.NumPicked = 0;
    s.NumLights = 0;
    s.EditMode = 1;
    s.SelKind = 0;
    s.ScenePath.clear();
    s.Saved = true;
    ResetUndoHistory();
    UpdateMenus();
    RedrawView();
}

void FileOpen() {
    if (!ConfirmUnsavedChanges()) return;
    const std::string path = ThePrompts().FileDialog(SceneDialog(false, OpenSceneTitle));
    if (IsCancelled(path)) return;
    NoteLastFolder("Scenes", path);
    OpenScenePath(path);
}

namespace {
std::function<void(const std::string&)>& WavefrontImport() {
    static std::function<void(const std::string&)> import;
    return import;
}

// A model where a scene was expected: offered to the import when the window installed it.
void OfferWavefrontImport(const std::string& path) {
    if (!WavefrontImport()) {
        ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        return;
    }
    if (ThePrompts().Message(OfferWavefrontImportQuestion(path), MsgStyle::YesNo) == MsgAnswer::Yes)
        WavefrontImport()(path);
}
}  // namespace

void SetWavefrontImport(std::function<void(const std::string&)> import) {
    WavefrontImport() = std::move(import);
}

std::string OfferWavefrontImportQuestion(const std::string& path) {
    return "The file " + path +
           " is a Wavefront OBJ model, not a NorrikCAD scene. Do you wish to import it into the "
           "scene instead?";
}

bool OpenScenePath(const std::string& path) {
    // Tested before LoadScene, so a model is never read as a scene, and the current scene stays
    // untouched.
    if (LooksLikeWavefrontModel(path)) {
        OfferWavefrontImport(path);
        return false;
    }
    SceneLoad load;
    if (!LoadScene(path, load)) {
        ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    // LoadScene has already filled the scene's tables, so the selection, picks and pivot left from
    // the old scene are cleared here.
    DeselectAll();
    SceneState& s = Scene();
    s.NumPicked = 0;
    s.PivotValid = false;
    s.EditMode = 1;
    s.SelKind = 0;

    Prompts& prompts = ThePrompts();
    if (!load.lightFileFound)
        prompts.Message(MissingLightFileMessage(LightFilePath(path)), MsgStyle::Ok);
    // Recording the unreadable light file lets a later save ask before replacing it; a readable
    // one clears the record.
    s.UnreadLightFile = load.lightFileUnreadable ? LightFilePath(path) : std::string();
    const std::string counts =
        ReadCountsMessage(load.polysDeclared, s.NumPolys, load.lightsDeclared, s.NumLights);
    if (!counts.empty()) prompts.Message(counts, MsgStyle::InfoOk);
    // Each library path becomes empty when its file is missing, after its message has been shown.
    s.TexFilePath = LibraryPath(TexturesFolder(), load.texName, MissingTextureFileMessage);
    s.MatFilePath = LibraryPath(MaterialsFolder(), load.matName, MissingMaterialFileMessage);

    // The path and the saved mark are set only after every message, once the load itself has
    // succeeded.
    s.ScenePath = path;
    s.Saved = true;
    NoteRecentScene(path);
    ResetUndoHistory();
    UpdateMenus();
    RedrawView();
    return true;
}

namespace {
// Saving would replace the light file that Open could not read: only when the user agrees.
bool MayReplaceLightFileOf(const std::string& scenePath) {
    const std::string lightPath = LightFilePath(scenePath);
    // Only a target equal to the recorded unread light file asks the question; any other path goes
    // through.
    if (lightPath != Scene().UnreadLightFile) return true;
    return ThePrompts().Message(ReplaceUnreadLightFileQuestion(lightPath), MsgStyle::YesNo) ==
           MsgAnswer::Yes;
}

void MarkWritten() {
    SceneState& s = Scene();
    s.Saved = true;
    // The record goes only once that very light file has been written over; a save to another
    // place keeps it.
    if (LightFilePath(s.ScenePath) == s.UnreadLightFile) s.UnreadLightFile.clear();
    SceneSavedHere();
}

SaveOutcome SaveToCurrentPath() {
    SceneState& s = Scene();
    if (!MayReplaceLightFileOf(s.ScenePath)) return SaveOutcome::Declined;
    // SaveScene gets this string by pointer, and the message names whatever it holds after the
    // call.
    std::string failed = s.ScenePath;
    if (!SaveScene(&failed)) {
        ThePrompts().Message(CouldNotSaveMessage(failed), MsgStyle::ErrorOk);
        return SaveOutcome::Failed;
    }
    MarkWritten();
    return SaveOutcome::Written;
}

SaveOutcome SaveUnderNewPath() {
    const std::string chosen = ThePrompts().FileDialog(SceneDialog(true, SaveSceneTitle));
    if (IsCancelled(chosen)) return SaveOutcome::Cancelled;
    NoteLastFolder("Scenes", chosen);
    const std::string path = WithSceneExtension(chosen);
    if (!MayReplaceLightFileOf(path)) return SaveOutcome::Declined;
    SceneState& s = Scene();
    const std::string previous = s.ScenePath;
    // SaveScene runs with the new path already in the scene, so on a failure the previous path is
    // put back.
    s.ScenePath = path;
    std::string failed = path;
    if (!SaveScene(&failed)) {
        s.ScenePath = previous;  // the scene still belongs where it was last saved
        ThePrompts().Message(CouldNotSaveMessage(failed), MsgStyle::ErrorOk);
        return SaveOutcome::Failed;
    }
    MarkWritten();
    // Only Save as adds to the recent list, because Save writes to a path that was already noted.
    NoteRecentScene(path);
    return SaveOutcome::Written;
}

}  // namespace

bool FileSave() { return RunSave() == SaveOutcome::Written; }

bool FileSaveAs() { return SaveUnderNewPath() == SaveOutcome::Written; }
