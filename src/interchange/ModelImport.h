#pragma once
// Insert › "Import 3D model...": the model's polygons appended to the scene and selected, as
// Paste from file appends a scene's, with their materials and textures added to the scene's
// libraries. The dialog's choices (scale, up axis, largest texture side, simplify to fit) come in
// as ImportSettings.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "interchange/ModelData.h"
#include "interchange/ModelLibraries.h"

class ModelReader;

inline constexpr const char* ImportModelTitle = "Import 3D model";
inline constexpr const char* ModelFilePattern =
    "3D models|*.obj *.gltf *.glb *.fbx *.3ds *.ply *.stl *.dae|All files|*";

struct ImportSettings {
    PlacementOptions placement;
    int maxTextureSide = DefaultMaxTextureSide;
    bool simplifyToFit = false;
};

// The polygons the scene can still take.
size_t FreeRoom();

// The model read, and the reader program that keeps it for the rest of this import (ended with
// the ChosenModel, when the import is done or cancelled).
struct ChosenModel {
    std::string path;
    ModelData model;
    std::shared_ptr<ModelReader> reader;
    struct Simplified {
        size_t room = 0;
        std::vector<ModelPoly> polys;
    };
    std::optional<Simplified> simplified;  // the reader's last simplification (once per room)
};

// The model simplified by the reader to the room (asked of the reader once for each room): the
// polygons, or empty with the reason (or cancelled).
const std::vector<ModelPoly>* SimplifiedModel(ChosenModel& chosen, size_t room, std::string& reason,
                                              bool& cancelled);

// The polygons that would be added: placed in the scene's units and axes, simplified to the free
// room when asked (by the reader, once), with the textures they use loaded into chosen.model at
// the chosen size (decoded by the reader). `error` is set (and nothing is to be added) for
// coordinates that are not finite after placing, a model larger than the room without
// simplifying, one that cannot be simplified to fit, or a reader that failed while simplifying;
// `cancelled` when the user cancelled a wait. `notices` name the textures that could not be read,
// and why (all of them when the reader failed on the textures).
struct PreparedPolys {
    std::vector<ModelPoly> polys;
    std::vector<ModelLight> lights;  // placed as the polygons
    std::string error;
    bool cancelled = false;
    std::vector<std::string> notices;
};
PreparedPolys PrepareImport(ChosenModel& chosen, const ImportSettings& settings);

// Appends the prepared polygons (visible on one side, each selected, all else unselected) with
// their library entries, and the prepared lights (switched on, as far as the light table has
// room); refreshes the menus and the view. The library changes belong to the step the import
// makes (Undo takes them out). The notices of the libraries and the lights are returned for the
// caller to show. The caller settles the library dialogs first (SettleLibraryDialogs).
std::vector<std::string> AddModelToScene(const ModelData& model,
                                         const std::vector<ModelPoly>& polys, int maxTextureSide,
                                         const std::vector<ModelLight>& lights = {});

// The import's summary of the textures that could not be read (their faces came in untextured).
std::string TexturesSummary(const std::vector<std::string>& notices);

// "The model has <n> polygons; the scene has room for <m>."
std::string ModelCountText(size_t modelPolys, size_t room);

// The file dialog, reading, the checks and the message on failure: the model read, or nothing
// (after the message "Couldn't import the model <path>." with the reason; none when the user
// cancelled the reading).
bool ChooseAndReadModel(ChosenModel& chosen);
// The same without the file dialog, for a model chosen elsewhere (File › Open on a model).
bool ReadChosenModel(const std::string& path, ChosenModel& chosen);
