/*
 * Runs a model import in three stages over one ChosenModel. ReadChosenModel (or ChooseAndReadModel
 * with its file dialog) starts a ModelReader and keeps the model and the reader. PrepareImport
 * turns the model into the polygons to add, asking the reader to simplify and to decode textures
 * when needed. AddModelToScene then writes the library entries and appends the polygons and lights
 * to the global scene as one undo step. The reader must still be running for simplification, and
 * the result is cached in the ChosenModel for one room at a time.
 */
#include "interchange/ModelImport.h"

#include <cmath>

#include "interchange/ModelLights.h"
#include "interchange/ModelRead.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/KeptSettings.h"
#include "workspace/MenuRules.h"
#include "workspace/UndoHistory.h"
#include "workspace/Views.h"

size_t FreeRoom() { return static_cast<size_t>(MaxPolys - Scene().NumPolys); }

const std::vector<ModelPoly>* SimplifiedModel(ChosenModel& chosen, size_t room, std::string& reason,
                                              bool& cancelled) {
    cancelled = false;
    // A cached result is reused only for the same room. For any other room it is dropped before
    // asking again, so a failed ask leaves no cache.
    if (chosen.simplified && chosen.simplified->room == room) return &chosen.simplified->polys;
    chosen.simplified.reset();
    if (!chosen.reader || !chosen.reader->Running()) {
        reason = "The model's reader has ended; import the model again.";
        return nullptr;
    }
    // An empty result means failure, with the reason or the cancel flag coming from the reader's
    // Simplify.
    std::vector<ModelPoly> polys = chosen.reader->Simplify(room, reason, cancelled);
    if (polys.empty()) return nullptr;
    chosen.simplified = ChosenModel::Simplified{room, std::move(polys)};
    return &chosen.simplified->polys;
}

PreparedPolys PrepareImport(ChosenModel& chosen, const ImportSettings& settings) {
    PreparedPolys out;
    // The negated comparisons reject NaN and infinity as well as zero and negative scales.
    if (!std::isfinite(settings.placement.scale) || settings.placement.scale <= 0) {
        out.error = "The scale must be a number above 0.";
        return out;
    }
    // Simplified in the model's own axes, so the count the dialog showed (the reader's
    // simplification of the model's polygons) is the count added, whatever scale and up axis.
    const size_t room = FreeRoom();
    const bool fits = chosen.model.polys.size() <= room;
    if (fits) {
        out.polys = chosen.model.polys;
    } else if (!settings.simplifyToFit) {
        out.error = MaxPolysMessage;
        return out;
    } else {
        // The polygons are copied from the cache, so preparing again with the same room does not
        // ask the reader again.
        const auto* simplified = SimplifiedModel(chosen, room, out.error, out.cancelled);
        if (!simplified) return out;
        out.polys = *simplified;
    }
    // A reader that fails on the textures (a picture that crashes its decoder) costs the textures,
    // said in the summary, not the model.
    std::string texturesFailure;
    // The last flag tells the reader the textures are for the simplified model. A cancel here
    // drops the polygons; any other failure keeps them and only adds a notice.
    if (chosen.reader &&
        !chosen.reader->LoadTextures(chosen.model, settings.maxTextureSide, !fits, out.notices,
                                     texturesFailure, out.cancelled)) {
        if (out.cancelled) {
            out.polys.clear();
            return out;
        }
        out.notices.push_back("The model's textures could not be read: " + texturesFailure);
    }
    // Placement runs after the textures are loaded. On failure the polygons are cleared and the
    // error is set, while the lights below are still placed.
    if (!PlaceModel(out.polys, settings.placement)) {
        out.polys.clear();
        out.error = "The model has coordinates that are not numbers at this scale.";
    }
    out.lights = PlaceModelLights(chosen.model.lights, settings.placement);
    return out;
}

namespace {
// The library numbers of the model's face on the scene's polygon, and its sides.
void TakeLibraryNumbers(Poly& poly, const ModelPoly& p, const ModelData& model,
                        const LibraryAssignment& lib) {
    poly.MatNr = lib.MatNrOf(p);
    poly.TexNr = lib.TexNrOf(model, p);
    // Only a face with a valid material index whose material is two-sided gets Visibility 1; every
    // other face keeps what AddPoly gave it.
    if (p.material >= 0 && size_t(p.material) < model.materials.size() &&
        model.materials[size_t(p.material)].twoSided)
        poly.Visibility = 1;
}

// The import's additions to the libraries are undone and redone with its step.
void KeepLibrariesWithTheStep(const LibraryAssignment& lib) {
    AttachToNextStep(LibraryUndoOf(lib.added));
}
}  // namespace

std::vector<std::string> AddModelToScene(const ModelData& model,
                                         const std::vector<ModelPoly>& polys, int maxTextureSide,
                                         const std::vector<ModelLight>& lights) {
    // The library numbers must exist before any polygon takes them. The undo of the library
    // additions is attached before the step is named below.
    LibraryAssignment lib = AddToLibraries(model, polys, maxTextureSide);
    KeepLibrariesWithTheStep(lib);
    SceneState& s = Scene();
    DeselectAll();
    s.NumPicked = 0;
    s.EditMode = 1;
    s.SelKind = 0;
    {
        MenuRefreshBatch batch;
        for (const ModelPoly& p : polys) {
            if (s.NumPolys >= MaxPolys) break;  // PrepareImport made them fit
            AddPoly({}, {}, {}, {}, false, 3);
            Poly& poly = s.Polys[s.NumPolys - 1];
            // Each four-cornered face becomes two triangles that share the diagonal from corner 0
            // to corner 2: corners 0,1,2 and corners 2,3,0.
            poly.Tri[0][0] = p.corner[0];
            poly.Tri[0][1] = p.corner[1];
            poly.Tri[0][2] = p.corner[2];
            poly.Tri[1][0] = p.corner[2];
            poly.Tri[1][1] = p.corner[3];
            poly.Tri[1][2] = p.corner[0];
            TakeLibraryNumbers(poly, p, model, lib);
        }
    }
    // SelKind was zeroed above, so it is set again from the selection count the additions left.
    s.SelKind = s.NumSelPolys > 0 ? 1 : 0;
    // Lights are added after the polygons. Their notice, if any, joins the library notices
    // returned to the caller.
    if (std::string notice = AddModelLights(lights); !notice.empty())
        lib.notices.push_back(std::move(notice));
    s.Saved = false;
    NameNextStep(ImportModelTitle);
    UpdateMenus();
    RedrawView();
    return lib.notices;
}

std::string TexturesSummary(const std::vector<std::string>& notices) {
    std::string text = "The model was imported; its faces that use these textures have none:";
    for (const std::string& notice : notices) text += "\n" + notice;
    return text;
}

std::string ModelCountText(size_t modelPolys, size_t room) {
    return "The model has " + std::to_string(modelPolys) + " polygons; the scene has room for " +
           std::to_string(room) + ".";
}

bool ChooseAndReadModel(ChosenModel& chosen) {
    FileDialogRequest request;
    request.title = ImportModelTitle;
    request.initialDir = LastFolder("Models", ObjectsFolder());
    request.fileName = "";
    request.filter = ModelFilePattern;
    const std::string path = ThePrompts().FileDialog(request);
    // An empty path is a cancelled dialog. A path holding '*' is a pattern typed into the file box
    // rather than a file, so nothing is read.
    if (path.empty() || path.find('*') != std::string::npos) return false;
    // The folder is remembered before reading, so it is kept even when the read fails.
    NoteLastFolder("Models", path);
    return ReadChosenModel(path, chosen);
}

bool ReadChosenModel(const std::string& path, ChosenModel& chosen) {
    auto reader = std::make_shared<ModelReader>();
    ModelReadResult read = reader->ReadFile(path);
    if (!read.model) {
        // A cancelled read shows no message.
        if (!read.cancelled)
            ThePrompts().Message(CouldNotImportMessage(path, read.reason), MsgStyle::ErrorOk);
        return false;
    }
    // chosen is reset only after a successful read, which drops any earlier reader and cached
    // simplification. A failed read leaves it untouched.
    chosen = {};
    chosen.path = path;
    chosen.model = std::move(*read.model);
    chosen.reader = std::move(reader);
    return true;
}
