#pragma once
// Insert › "Import 3D model...": the model's polygons appended to the scene and selected, as
// Paste from file appends a scene's, with their materials and textures added to the scene's
// libraries. The dialog's choices (scale, up axis, largest texture side, simplify to fit) come in
// as ImportSettings.
#include <cstddef>
#include <string>
#include <vector>

#include "interchange/ModelData.h"
#include "interchange/ModelLibraries.h"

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

// The polygons that would be added: placed in the scene's units and axes, simplified to the free
// room when asked. `error` is set (and nothing is to be added) for coordinates that are not finite
// after placing, a model larger than the room without simplifying, or one that cannot be
// simplified to fit.
struct PreparedPolys {
    std::vector<ModelPoly> polys;
    std::string error;
};
PreparedPolys PrepareImport(const ModelData& model, const ImportSettings& settings);

// Appends the prepared polygons (visible on one side, each selected, all else unselected) with
// their library entries; refreshes the menus and the view. The notices of the libraries are
// returned for the caller to show.
std::vector<std::string> AddModelToScene(const ModelData& model,
                                         const std::vector<ModelPoly>& polys, int maxTextureSide);

// "The model has <n> polygons; the scene has room for <m>."
std::string ModelCountText(size_t modelPolys, size_t room);

// The file dialog, reading, the checks and the message on failure: the model read, or nothing
// (after the message "Couldn't import the model <path>." with the reason).
struct ChosenModel {
    std::string path;
    ModelData model;
};
bool ChooseAndReadModel(ChosenModel& chosen);
// The same without the file dialog, for a model chosen elsewhere (File › Open on a model).
bool ReadChosenModel(const std::string& path, ChosenModel& chosen);
