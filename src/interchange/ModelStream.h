#pragma once
// The model as the guarded reader hands it to the program: its polygons, materials and the
// textures it names, as a compact binary stream. The program reads the stream as outside input:
// every count, size, index and number is checked before anything is built from it.
#include <string>
#include <string_view>
#include <vector>

#include "interchange/ModelData.h"

// Names (of materials and texture files) longer than this are refused.
inline constexpr size_t MaxModelNameBytes = 4096;

// A texture as the model names it: a file (looked up beside the model by the program) or the
// encoded bytes of an image the model holds itself.
struct ModelTextureRef {
    std::string name;
    bool embedded = false;
    std::string bytes;  // the embedded image
};

// ModelData before its textures are loaded: each material's texture indexes `textures`.
struct ExtractedModel {
    std::vector<ModelPoly> polys;
    std::vector<ModelMaterial> materials;
    std::vector<ModelTextureRef> textures;
    std::vector<ModelLight> lights;
    DeclaredUp declaredUp = DeclaredUp::Unknown;
};

// Lights beyond this are left out by the reader and refused in the stream (the scene takes 1000).
inline constexpr size_t MaxModelLights = 1000;
inline constexpr const char* NoFacesReason = "The model holds no faces.";

std::string EncodeModel(const ExtractedModel& model);

// False, with the reason, for a stream that is damaged or out of bounds: more polygons than the
// import takes, sizes that do not add up, indexes outside their tables, numbers that are not
// finite, colours outside 0 to 1, lights of no known kind or with cones, colours or weakening out
// of range, and no polygon at all.
bool DecodeModel(std::string_view stream, ExtractedModel& model, std::string& reason);
