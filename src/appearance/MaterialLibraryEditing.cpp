/*
 * Keeps the material library that the dialog edits in one function-local static state and applies
 * the dialog's actions to it. Values pass between a library entry and the twelve box texts through
 * LibMaterialTexts and StoreLibMaterial. Adding, deleting and selecting move ActLibMat, which is
 * -1 only while the library is empty. Every change clears LibMatSaved, and an open or a save sets
 * it again; ConfirmDroppingMatLibrary checks it before New or Open replaces the library. Open
 * records how many entries the file left out, and Save hands that record to ChooseFileToSave.
 */
#include "appearance/MaterialLibraryEditing.h"

#include <cmath>
#include <optional>

#include "appearance/LibraryDialogs.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/FileCommands.h"

namespace {
LibraryKind MaterialFiles() {
    return {.pattern = MaterialLibraryPattern,
            .filter = "*.mat *.MAT",
            .extension = ".mat",
            .folder = MaterialsFolder(),
            .outsideFolderMessage = MaterialFileOutsideMessage,
            .entry = "material",
            .entries = "materials"};
}

// Guards every index into LibMat; -1 fails.
bool IsShown(int16_t index) { return index >= 0 && index < MatLibrary().NumLibMat(); }

// The absolute value of the number typed into the box, into the field; a box that is no number
// leaves the field.
void TakeAbsolute(const std::string& text, float& field, float divisor = 1) {
    // The transparency box "-50" with divisor 100 gives 0.5, as "50" does.
    if (const std::optional<double> number = TypedNumber(text))
        field = static_cast<float>(std::fabs(*number / divisor));
}

// Decides whether storing the boxes changed anything.
bool SameMaterial(const Material& a, const Material& b) {
    return a.ambient == b.ambient && a.diffuse == b.diffuse && a.specular == b.specular &&
           a.emissive == b.emissive && a.power == b.power;
}
}  // namespace

MatLibraryState& MatLibrary() {
    static MatLibraryState state;
    return state;
}

namespace {
std::function<void()>& MatShowHook() {
    // Empty until the dialog installs one; ShowMatLibraryAgain then does nothing.
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetMatLibraryShowHook(std::function<void()> hook) { MatShowHook() = std::move(hook); }

void ShowMatLibraryAgain() {
    if (MatShowHook()) MatShowHook()();
}

// Empty library, ActLibMat -1, marked saved, no file and nothing left out.
void ResetMatLibrary() { MatLibrary() = MatLibraryState{}; }

MaterialTexts LibMaterialTexts(int16_t index) {
    if (!IsShown(index)) return {};
    const LibMaterial& entry = MatLibrary().LibMat[index];
    const Material& m = entry.material;
    // Alpha is shown in per cent (0.25 as 25); diffuse has no box, being a copy of the ambient
    // colour.
    return {ShownNumber(m.ambient.r),  ShownNumber(m.ambient.g),       ShownNumber(m.ambient.b),
            ShownNumber(m.emissive.r), ShownNumber(m.emissive.g),      ShownNumber(m.emissive.b),
            ShownNumber(m.specular.r), ShownNumber(m.specular.g),      ShownNumber(m.specular.b),
            ShownNumber(m.power),      ShownNumber(m.ambient.a * 100), entry.name};
}

bool StoreLibMaterial(int16_t index, const MaterialTexts& texts) {
    if (!IsShown(index)) return false;
    LibMaterial& entry = MatLibrary().LibMat[index];
    // Works on a copy so the result can be compared with the stored entry before anything is
    // written.
    Material m = entry.material;
    // Transparency is read first because its alpha is copied into the diffuse, emissive and
    // specular colours below.
    TakeAbsolute(texts[TransparencyBox], m.ambient.a, 100);
    TakeAbsolute(texts[0], m.ambient.r);
    TakeAbsolute(texts[1], m.ambient.g);
    TakeAbsolute(texts[2], m.ambient.b);
    m.diffuse = m.ambient;
    m.emissive.a = m.ambient.a;
    TakeAbsolute(texts[3], m.emissive.r);
    TakeAbsolute(texts[4], m.emissive.g);
    TakeAbsolute(texts[5], m.emissive.b);
    m.specular.a = m.ambient.a;
    TakeAbsolute(texts[6], m.specular.r);
    TakeAbsolute(texts[7], m.specular.g);
    TakeAbsolute(texts[8], m.specular.b);
    TakeAbsolute(texts[9], m.power);
    // A name the file notation cannot carry keeps the stored name instead.
    const std::string& name = NotationCanCarry(texts[NameBox]) ? texts[NameBox] : entry.name;
    // Nothing changed: the saved flag is left alone, so storing unchanged boxes does not make the
    // library unsaved.
    if (SameMaterial(m, entry.material) && name == entry.name) return false;
    entry.material = m;
    entry.name = name;
    MatLibrary().LibMatSaved = false;
    return true;
}

bool AddLibMaterial() {
    MatLibraryState& lib = MatLibrary();
    if (lib.NumLibMat() >= MaxLibMaterials) {
        ThePrompts().Message(MaxMaterialsMessage, MsgStyle::InfoOk);
        return false;
    }
    lib.LibMat.push_back({DefaultMaterialName, Scene().DefaultMat});
    lib.ActLibMat = static_cast<int16_t>(lib.NumLibMat() - 1);
    lib.LibMatSaved = false;
    return true;
}

bool DeleteLibMaterial() {
    MatLibraryState& lib = MatLibrary();
    if (!IsShown(lib.ActLibMat)) return false;
    if (ThePrompts().Message(DeleteMaterialQuestion, MsgStyle::YesNo) != MsgAnswer::Yes)
        return false;
    // Deleting index 1 of 3 shows index 0; deleting index 0 keeps 0, which is now the next
    // material.
    lib.LibMat.erase(lib.LibMat.begin() + lib.ActLibMat);
    if (lib.LibMat.empty())
        lib.ActLibMat = -1;
    else if (lib.ActLibMat > 0)
        --lib.ActLibMat;
    lib.LibMatSaved = false;
    return true;
}

bool SelectLibMaterial(int16_t index) {
    if (!IsShown(index)) return false;
    MatLibrary().ActLibMat = index;
    return true;
}

bool ConfirmDroppingMatLibrary() {
    const MatLibraryState& lib = MatLibrary();
    // An empty library never asks, even when it was changed.
    if (lib.NumLibMat() == 0 || lib.LibMatSaved) return true;
    return ThePrompts().Message(UnsavedMaterialsQuestion, MsgStyle::YesNo) == MsgAnswer::Yes;
}

bool NewMatLibrary() {
    if (!ConfirmDroppingMatLibrary()) return false;
    ResetMatLibrary();
    return true;
}

bool OpenMatLibrary() {
    if (!ConfirmDroppingMatLibrary()) return false;
    const std::string path = ChooseFileToOpen(OpenMaterialFileTitle, MaterialsFolder(),
                                              MaterialLibraryPattern, "*.mat *.MAT");
    // An empty path means the choice was cancelled; the library stays.
    if (path.empty()) return false;
    std::optional<MaterialLibraryFile> file = ReadMaterialLibrary(path);
    if (!file) {
        ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    MatLibraryState& lib = MatLibrary();
    lib.LibMat = std::move(file->materials);
    // The first material is shown, or -1 for an empty file.
    lib.ActLibMat = lib.LibMat.empty() ? -1 : 0;
    lib.LibMatFile = path;
    lib.LibMatSaved = true;
    lib.LeftOut = {path, file->leftOut};
    const std::string leftOut = LibraryLeftOutMessage(file->leftOut, "material", "materials");
    if (!leftOut.empty()) ThePrompts().Message(leftOut, MsgStyle::InfoOk);
    return true;
}

bool SaveMatLibrary() {
    MatLibraryState& lib = MatLibrary();
    const std::string path = ChooseFileToSave(SaveMaterialFileTitle, MaterialFiles(), lib.LeftOut);
    if (path.empty()) return false;
    // Decided before writing; after a successful write over that file, it holds only what the
    // library holds.
    const bool overLeftOut = SameFile(path, lib.LeftOut.file);
    if (!WriteMaterialLibrary(path, lib.LibMat)) {
        ThePrompts().Message(CouldNotSaveMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    if (overLeftOut) lib.LeftOut = {};  // the file holds no more than the library now
    lib.LibMatFile = path;
    lib.LibMatSaved = true;
    return true;
}
