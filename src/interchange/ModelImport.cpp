#include "interchange/ModelImport.h"

#include <cmath>

#include "interchange/ModelRead.h"
#include "interchange/ModelSimplify.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/UndoHistory.h"
#include "workspace/Views.h"

size_t FreeRoom() { return static_cast<size_t>(MaxPolys - Scene().NumPolys); }

PreparedPolys PrepareImport(const ModelData& model, const ImportSettings& settings) {
    PreparedPolys out;
    if (!std::isfinite(settings.placement.scale) || settings.placement.scale <= 0) {
        out.error = "The scale must be a number above 0.";
        return out;
    }
    // Simplified in the model's own axes, so the count the dialog showed (SimplifyToFit of the
    // model's polygons) is the count added, whatever scale and up axis are chosen.
    const size_t room = FreeRoom();
    if (model.polys.size() <= room) {
        out.polys = model.polys;
    } else if (!settings.simplifyToFit) {
        out.error = MaxPolysMessage;
        return out;
    } else {
        out.polys = SimplifyToFit(model.polys, room);
        if (out.polys.empty()) {
            out.error = "The model can't be simplified to fit into the scene.";
            return out;
        }
    }
    if (!PlaceModel(out.polys, settings.placement)) {
        out.polys.clear();
        out.error = "The model has coordinates that are not numbers at this scale.";
    }
    return out;
}

std::vector<std::string> AddModelToScene(const ModelData& model,
                                         const std::vector<ModelPoly>& polys, int maxTextureSide) {
    const LibraryAssignment lib = AddToLibraries(model, polys, maxTextureSide);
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
            poly.Tri[0][0] = p.corner[0];
            poly.Tri[0][1] = p.corner[1];
            poly.Tri[0][2] = p.corner[2];
            poly.Tri[1][0] = p.corner[2];
            poly.Tri[1][1] = p.corner[3];
            poly.Tri[1][2] = p.corner[0];
            if (p.material >= 0 && size_t(p.material) < model.materials.size()) {
                poly.MatNr = lib.matNr[size_t(p.material)];
                if (model.materials[size_t(p.material)].twoSided) poly.Visibility = 1;
                const int32_t t = model.materials[size_t(p.material)].texture;
                if (t >= 0 && size_t(t) < lib.texNr.size()) poly.TexNr = lib.texNr[size_t(t)];
            }
        }
    }
    s.SelKind = s.NumSelPolys > 0 ? 1 : 0;
    s.Saved = false;
    NameNextStep(ImportModelTitle);
    UpdateMenus();
    RedrawView();
    return lib.notices;
}

std::string ModelCountText(size_t modelPolys, size_t room) {
    return "The model has " + std::to_string(modelPolys) + " polygons; the scene has room for " +
           std::to_string(room) + ".";
}

bool ChooseAndReadModel(ChosenModel& chosen) {
    FileDialogRequest request;
    request.title = ImportModelTitle;
    request.initialDir = ObjectsFolder();
    request.fileName = "";
    request.filter = ModelFilePattern;
    const std::string path = ThePrompts().FileDialog(request);
    if (path.empty() || path.find('*') != std::string::npos) return false;
    return ReadChosenModel(path, chosen);
}

bool ReadChosenModel(const std::string& path, ChosenModel& chosen) {
    ThePrompts().SetBusy(true);
    ModelReadResult read = ReadModelFile(path);
    ThePrompts().SetBusy(false);
    if (!read.model) {
        ThePrompts().Message(CouldNotImportMessage(path, read.reason), MsgStyle::ErrorOk);
        return false;
    }
    chosen.path = path;
    chosen.model = std::move(*read.model);
    return true;
}
