#pragma once
// The texture and material library files as the rendered preview reads them.
//
// Texture library: the count, then per texture its bitmap's file name and the red, green and
// blue of its transparency colour (0 to 1). Material library: the count, then per material its
// name, the ambient, diffuse and emissive colours (alpha first in each), the power and the
// specular colour (alpha first).
#include <cstdint>
#include <string>
#include <vector>

#include "scene/FileNotation.h"
#include "scene/Records.h"

struct TextureLibraryEntry {
    std::string name;  // as stored, not yet checked
    float r = 0, g = 0, b = 0;
};

// Every texture the count declares, in file order (none for a count below 1).
std::vector<TextureLibraryEntry> ReadTextureLibrary(NotationReader& in);

// Reads the declared materials into slots 0, 1, … of `slots`, never more than `capacity`; a
// value that cannot be read leaves its slot as it was. Answers the count taken.
int16_t ReadMaterialLibrary(NotationReader& in, Material* slots, int16_t capacity);
