#pragma once
// A 3D model as the import reads it: its faces as the scene's polygons (triangles and quads with
// their corners' positions, normals and texture coordinates), its materials and their base-colour
// textures, its lights. Positions are in the model's own units and axes until PlaceModel (and
// PlaceModelLights) convert them.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "scene/Records.h"

// A light of the model, in the model's units and axes until PlaceModelLights converts it.
enum class ModelLightKind : uint8_t { Point = 1, Spot = 2, Directional = 3 };
struct ModelLight {
    ModelLightKind kind = ModelLightKind::Point;
    Vec3 position;
    Vec3 direction;  // unit length for spots and directional lights
    Vec3 color;      // linear 0 to 1 and above (the model's intensity is folded in)
    // How the light weakens with the distance d: 1 / (constant + linear d + quadratic d²).
    float constant = 0, linear = 0, quadratic = 1;
    // A spot's cones as full angles in radians: full light inside the inner, none outside the
    // outer. 0 <= inner <= outer <= pi.
    float innerCone = 0, outerCone = 0;
};

// The up axis of a model as the model library hands it over, where the file records its axes and
// the library keeps them or turns the model by them (FBX).
enum class DeclaredUp : uint8_t { Unknown = 0, Y = 1, Z = 2 };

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
    std::vector<ModelLight> lights;
    DeclaredUp declaredUp = DeclaredUp::Unknown;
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
// The model's lights in the scene's units and axes, as PlaceModel places the polygons; a light
// whose numbers are not finite afterwards is left out.
std::vector<ModelLight> PlaceModelLights(const std::vector<ModelLight>& lights,
                                         const PlacementOptions& options);
