#pragma once
// A 3D model as the import reads it: its faces as the scene's polygons (triangles and quads with
// their corners' positions, normals and texture coordinates), its materials and their base-colour
// textures. Positions are in the model's own units and axes until PlaceModel converts them.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "scene/Records.h"

// One face: corners A, B, C (and D for a quad). A triangle's fourth corner repeats its first.
struct ModelPoly {
    Vertex corner[4];
    bool triangle = false;
    int32_t material = -1;  // index into ModelData::materials, -1 = none
};

struct ModelMaterial {
    std::string name;
    Material material;
    int32_t texture = -1;   // index into ModelData::textures, -1 = none
    bool twoSided = false;  // the model draws it from both sides
};

struct ModelTexture {
    std::string sourceName;  // the name the model gives it (only used to suggest a file name)
    QImage image;
};

struct ModelData {
    std::vector<ModelPoly> polys;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTexture> textures;
};

enum class UpAxis { Y, Z };

struct PlacementOptions {
    float scale = 1;
    UpAxis up = UpAxis::Y;
};

// The model's polygons in the scene's units and axes (metres, y up, left-handed as the 3D device):
// scaled, then turned so that the model's up axis becomes y. A right-handed model is mirrored
// along the scene's depth, so each face keeps its corner order and its front side. False when a
// coordinate is not a finite number afterwards.
bool PlaceModel(std::vector<ModelPoly>& polys, const PlacementOptions& options);
