#pragma once
// The model's materials and base-colour textures as entries of the scene's material and texture
// libraries: each texture a BMP with sides that are powers of two, written into the program's
// Textures folder under a plain unique name, each material a named entry. The library files are
// written at once (the rendered preview and the map export read them from there); a library
// dialog that holds the same file gets the new entries too.
#include <cstdint>
#include <string>
#include <vector>

#include <QImage>

#include "interchange/ModelData.h"

inline constexpr int DefaultMaxTextureSide = 1024;

// The bitmap a library can hold: each side scaled to the nearest power of two (at most maxSide),
// texels the model marks transparent painted in the transparency colour.
struct LibraryBitmap {
    QImage image;        // RGB888
    uint32_t color = 0;  // the transparency colour, packed 0xFFRRGGBB
};
LibraryBitmap ToLibraryBitmap(const QImage& source, int maxSide);

// A plain file name for the bitmap, unique in the Textures folder and among `taken` (any letter
// case): the source's name reduced to letters, digits, '-' and '_', with ".bmp".
std::string UniqueBitmapName(const std::string& sourceName, const std::vector<std::string>& taken);

// What adding to the libraries did: the library index of each model material and texture (-1 for
// none), and the notices to show (a library missing, full, or not writable).
struct LibraryAssignment {
    std::vector<int16_t> matNr;  // per model material
    std::vector<int16_t> texNr;  // per model texture
    std::vector<std::string> notices;
};

// Adds the materials and textures the polygons use to the scene's libraries (where the scene has
// them). Files written are listed in `written` so a failure later can take them back.
LibraryAssignment AddToLibraries(const ModelData& model, const std::vector<ModelPoly>& polys,
                                 int maxTextureSide);

// The dialog's text about the libraries: where the model's materials and textures will go.
std::string LibraryPlanText();
