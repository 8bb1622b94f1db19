#include "appearance/TextureAssign.h"

#include <cmath>
#include <optional>

#include <QLocale>
#include <QString>

#include "appearance/LibraryFiles.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/FileNotation.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/NumberText.h"
#include "workspace/PickRequests.h"

namespace {
AssignState state;

std::string LeftOutText(int32_t n, const char* kind, const char* one, const char* many) {
    return std::string("The file holds more ") + kind + " than NorrikCAD can take. " +
           std::to_string(n) + " " + (n == 1 ? one : many) + " left out.";
}

// The scene's libraries as the dialog needs them: the full path of each bitmap (empty for a name
// that would lead out of the Textures folder), the name of each material. A file that cannot be
// read whole gives false and leaves the list as it was; with `report` the user is told, also of
// entries beyond the table.
bool ReadSceneTextures(const std::string& path, std::vector<std::string>& paths,
                       bool report = false) {
    const std::optional<TextureLibraryFile> file = ReadTextureLibrary(path);
    if (!file) {
        if (report) ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    paths.clear();
    for (const LibTexture& t : file->textures) paths.push_back(TextureBitmapPath(t.name));
    if (report && file->leftOut > 0)
        ThePrompts().Message(LeftOutText(file->leftOut, "textures", "texture was", "textures were"),
                             MsgStyle::InfoOk);
    return true;
}

bool ReadSceneMaterials(const std::string& path, std::vector<std::string>& names,
                        bool report = false) {
    const std::optional<MaterialLibraryFile> file = ReadMaterialLibrary(path);
    if (!file) {
        if (report) ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    names.clear();
    for (const LibMaterial& m : file->materials) names.push_back(m.name);
    if (report && file->leftOut > 0)
        ThePrompts().Message(
            LeftOutText(file->leftOut, "materials", "material was", "materials were"),
            MsgStyle::InfoOk);
    return true;
}

template <typename Visit>
void ForEachSelected(Visit visit) {
    SceneState& s = Scene();
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) visit(s.Polys[i], i);
}

// An index that names no entry of the loaded library counts as none.
int16_t InLibrary(int16_t index, int16_t count) {
    return index >= 0 && index < count ? index : int16_t{-1};
}

// What the selected polygons share, in index order: the first one's values, and whether every
// further one has the same.
struct SelectionLook {
    bool any = false;
    int16_t tex = -1, rot = -1, mat = -1;
    bool sameTex = true, sameRot = true, sameMat = true;
};

SelectionLook LookAtSelection() {
    SelectionLook look;
    ForEachSelected([&look](const Poly& p, int16_t) {
        if (!look.any) {
            look = {true, p.TexNr, p.TexRot, p.MatNr, true, true, true};
            return;
        }
        look.sameTex = look.sameTex && p.TexNr == look.tex;
        look.sameRot = look.sameRot && p.TexRot == look.rot;
        look.sameMat = look.sameMat && p.MatNr == look.mat;
    });
    return look;
}

void KeepInLibrary(int16_t& active, int16_t count) {
    if (active < 0 || active >= count) active = count > 0 ? 0 : -1;
}

TexCoord CellCorner(int16_t columns, int16_t rows, int column, int row) {
    return {static_cast<float>(column) / static_cast<float>(columns),
            static_cast<float>(row) / static_cast<float>(rows)};
}

struct LibraryChoice {
    const char* question;
    const char* title;
    const char* pattern;
    const char* filter;  // both letter cases of the extension
    std::string folder;
    const char* folderMessage;
};

bool AnyPolygonUses(int16_t Poly::*field) {
    const SceneState& s = Scene();
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].*field != -1) return true;
    return false;
}

// The question when polygons would lose their entries, then the file dialog until the user
// picks a library the scene can keep or cancels.
std::optional<std::string> ChooseLibrary(const LibraryChoice& c, int16_t Poly::*field) {
    Prompts& prompts = ThePrompts();
    if (AnyPolygonUses(field) && prompts.Message(c.question, MsgStyle::YesNo) != MsgAnswer::Yes)
        return std::nullopt;
    FileDialogRequest request;
    request.title = c.title;
    request.initialDir = c.folder;
    request.fileName = c.pattern;
    request.filter = c.filter;
    for (;;) {
        const std::string path = prompts.FileDialog(request);
        if (path.empty() || path.ends_with(c.pattern)) return std::nullopt;
        if (!LiesDirectlyIn(path, c.folder)) {
            prompts.Message(c.folderMessage, MsgStyle::InfoOk);
        } else if (!NotationCanCarry(FileTitle(path))) {
            prompts.Message(LibraryNameNotWritableMessage, MsgStyle::InfoOk);
        } else {
            return path;
        }
    }
}

void ClearEverywhere(int16_t Poly::*field) {
    SceneState& s = Scene();
    for (int16_t i = 0; i < s.NumPolys; ++i) s.Polys[i].*field = -1;
}
}  // namespace

AssignState& Assign() { return state; }
void ResetAssign() { state = AssignState{}; }

bool HasTextureLibrary() { return !Scene().TexFilePath.empty(); }
bool HasMaterialLibrary() { return !Scene().MatFilePath.empty(); }

int16_t ActivateAssign() {
    AssignState& a = state;
    // With nothing selected nothing is shared: no texture or material is shown as the
    // polygons', and "Normal" is offered.
    const SelectionLook look = LookAtSelection();
    a.PolyTex = look.tex;
    a.PolyMat = look.mat;
    if (HasTextureLibrary()) {
        if (!ReadSceneTextures(Scene().TexFilePath, a.TexPaths)) a.TexPaths.clear();
        KeepInLibrary(a.ActTex, a.NumTex());
    } else {
        a.TexPaths.clear();
        a.ActTex = -1;
    }
    a.PolyTex = look.sameTex ? InLibrary(a.PolyTex, a.NumTex()) : int16_t{-1};
    if (HasMaterialLibrary()) {
        if (!ReadSceneMaterials(Scene().MatFilePath, a.MatNames)) a.MatNames.clear();
        KeepInLibrary(a.ActMat, a.NumMat());
    } else {
        a.MatNames.clear();
        a.ActMat = -1;
    }
    a.PolyMat = look.sameMat ? InLibrary(a.PolyMat, a.NumMat()) : int16_t{-1};
    if (!look.any) return 0;
    const bool shared = look.sameRot && look.rot >= 0 && look.rot <= 3;
    return shared && HasTextureLibrary() ? look.rot : int16_t{-1};
}

int32_t TypedEntryNumber(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    if (!value) return 0;
    const double whole = std::trunc(*value);
    if (whole < INT32_MIN || whole > INT32_MAX) return 0;
    return static_cast<int32_t>(whole);
}

bool OfferTexture(int32_t index) {
    if (index < 0 || index >= state.NumTex()) return false;
    state.ActTex = static_cast<int16_t>(index);
    return true;
}

bool OfferMaterial(int32_t index) {
    if (index < 0 || index >= state.NumMat()) return false;
    state.ActMat = static_cast<int16_t>(index);
    return true;
}

bool SelectionHasTexture() {
    bool any = false;
    ForEachSelected([&any](const Poly& p, int16_t) { any = any || p.TexNr != -1; });
    return any;
}

bool SelectionHasMaterial() {
    bool any = false;
    ForEachSelected([&any](const Poly& p, int16_t) { any = any || p.MatNr != -1; });
    return any;
}

void SetCornerTexCoords(int16_t poly, int16_t columns, int16_t rows, int16_t column, int16_t row) {
    Poly& p = Scene().Polys[poly];
    // Corners A, B, C, D.
    TexCoord c[4] = {
        CellCorner(columns, rows, column, row),
        CellCorner(columns, rows, column + 1, row),
        CellCorner(columns, rows, column + 1, row + 1),
        CellCorner(columns, rows, column, row + 1),
    };
    // Each quarter turn gives every corner the coordinates of the corner before it.
    for (int16_t turn = 0; turn < p.TexRot; ++turn) {
        const TexCoord d = c[3];
        c[3] = c[2];
        c[2] = c[1];
        c[1] = c[0];
        c[0] = d;
    }
    const int corners[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (int t = 0; t < 2; ++t)
        for (int v = 0; v < 3; ++v) {
            p.Tri[t][v].tu = c[corners[t][v]].tu;
            p.Tri[t][v].tv = c[corners[t][v]].tv;
        }
}

void AssignTextureSeparately(int16_t turns) {
    ForEachSelected([turns](Poly& p, int16_t i) {
        p.TexNr = state.ActTex;
        p.TexRot = turns;
        SetCornerTexCoords(i, 1, 1, 0, 0);
    });
    state.PolyTex = state.ActTex;
    Scene().Saved = false;
}

// Corners picked beforehand count towards the request, unless there are already as many as it
// needs: then no further click could ever complete it, so they are dropped.
void StartTextureSheet(int16_t turns) {
    SceneState& s = Scene();
    constexpr int16_t Needed = 3;
    if (s.NumPicked >= Needed) s.NumPicked = 0;
    state.PickTexNr = state.ActTex;
    state.PickTexRot = turns;
    state.PolyTex = state.ActTex;
    StartPickRequest(PickActions::TextureSheet, Needed, TextureSheetMessage, MsgStyle::InfoOk);
}

bool DeleteTexturesFromSelection() {
    if (ThePrompts().Message(DeleteTexturesQuestion, MsgStyle::YesNo) != MsgAnswer::Yes)
        return false;
    ForEachSelected([](Poly& p, int16_t) {
        p.TexNr = -1;
        p.TexRot = -1;
    });
    state.PolyTex = -1;
    Scene().Saved = false;
    return true;
}

void AssignMaterialToSelection() {
    ForEachSelected([](Poly& p, int16_t) { p.MatNr = state.ActMat; });
    state.PolyMat = state.ActMat;
    Scene().Saved = false;
}

bool DeleteMaterialsFromSelection() {
    if (ThePrompts().Message(DeleteMaterialsQuestion, MsgStyle::YesNo) != MsgAnswer::Yes)
        return false;
    ForEachSelected([](Poly& p, int16_t) { p.MatNr = -1; });
    state.PolyMat = -1;
    Scene().Saved = false;
    return true;
}

// The polygons lose their textures and the scene takes the new path only once the library has
// been read whole, so a file that cannot be read changes nothing.
bool ChangeTextureLibrary() {
    const std::optional<std::string> path =
        ChooseLibrary({ChangeTextureFileQuestion, "Open texture file", TextureLibraryPattern,
                       "*.tex *.TEX", TexturesFolder(), SceneTextureFolderMessage},
                      &Poly::TexNr);
    if (!path) return false;
    std::vector<std::string> paths;
    if (!ReadSceneTextures(*path, paths, true)) return false;
    ClearEverywhere(&Poly::TexNr);
    SceneState& s = Scene();
    s.TexFilePath = *path;
    s.Saved = false;
    state.TexPaths = std::move(paths);
    state.PolyTex = -1;
    state.ActTex = state.NumTex() > 0 ? 0 : -1;
    return true;
}

bool ChangeMaterialLibrary() {
    const std::optional<std::string> path =
        ChooseLibrary({ChangeMaterialFileQuestion, "Open material file", MaterialLibraryPattern,
                       "*.mat *.MAT", MaterialsFolder(), SceneMaterialFolderMessage},
                      &Poly::MatNr);
    if (!path) return false;
    std::vector<std::string> names;
    if (!ReadSceneMaterials(*path, names, true)) return false;
    ClearEverywhere(&Poly::MatNr);
    SceneState& s = Scene();
    s.MatFilePath = *path;
    s.Saved = false;
    state.MatNames = std::move(names);
    state.PolyMat = -1;
    state.ActMat = state.NumMat() > 0 ? 0 : -1;
    return true;
}
