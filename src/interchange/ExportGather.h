#pragma once
// What an export writes, gathered from the scene and its libraries: the polygons as triangle lists
// grouped by texture, material and sidedness, the textures as PNG with the transparency colour
// as alpha, and the lights.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "appearance/LibraryFiles.h"
#include "interchange/ExportScene.h"
#include "scene/Records.h"

struct ExportImage {
    std::string name;  // plain file name for the PNG
    std::string png;
};

struct ExportGroup {
    int32_t image = -1;     // index into ExportData::images, -1 = untextured
    int32_t material = -1;  // index into ExportData::materials, -1 = none
    bool doubleSided = false;
    // Triangle list in the scene's axes, front side clockwise: the scene's own corners, so the
    // data is good while the scene is unchanged.
    std::vector<const Vertex*> corners;
};

struct ExportData {
    std::vector<ExportGroup> groups;
    std::vector<ExportImage> images;
    std::vector<LibMaterial> materials;
    std::vector<Light> lights;
    std::vector<std::string> leftOut;  // names of the textures whose bitmaps could not be read
};

// `baseName` (the chosen file's name without extension) prefixes the image names.
ExportData GatherExport(ExportScope scope, const std::string& baseName);
