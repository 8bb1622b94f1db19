#pragma once
// The model's materials and base-colour textures as entries of the scene's material and texture
// libraries: each texture a BMP with sides that are powers of two, written into the program's
// Textures folder under a plain unique name, each material a named entry. Faces that would be
// left without a texture get a plain white one (one small bitmap, added to a library once and
// used again by later imports), faces without a material a plain white material, so every face
// renders in its material's colour.
//
// The files are written so that nothing is left half-done: whether each library can be replaced
// is asked before anything is written, the bitmaps are written first and the library files last,
// each through a temporary file, and the import's journal (ImportJournal.h) lets the next start
// take back an import that never finished. A library dialog that holds the same file gets the new
// entries too. The import's additions are undone and redone with its step.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "appearance/LibraryFiles.h"
#include "interchange/ModelData.h"

inline constexpr int DefaultMaxTextureSide = 1024;

// The plain white texture's bitmap name (a later one that finds the name taken gets a number).
inline constexpr const char* PlainWhiteBitmapName = "PlainWhite.bmp";
inline constexpr int PlainWhiteSide = 8;
// The material of faces the model gives none.
inline constexpr const char* PlainWhiteMaterialName = "Imported plain white";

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

// A bitmap file an import made, with the bytes it wrote.
struct CreatedBitmap {
    std::string name;  // in the Textures folder
    std::string bytes;
};

// What one import added to the scene's libraries: the entries appended after the first `...Count`
// ones (the files' whole texts before and after), and the bitmaps it made.
struct LibraryAdditions {
    std::string texPath, matPath;
    size_t texCount = 0, matCount = 0;
    std::string texBefore, texAfter, matBefore, matAfter;
    std::vector<LibTexture> textures;
    std::vector<LibMaterial> materials;
    std::vector<CreatedBitmap> bitmaps;

    bool Empty() const { return textures.empty() && materials.empty() && bitmaps.empty(); }
};

// What adding to the libraries did: the library index of each model material and texture (-1 for
// none), the entries for faces without texture or material, and the notices to show (a library
// missing, full, or not writable).
struct LibraryAssignment {
    std::vector<int16_t> matNr;  // per model material
    std::vector<int16_t> texNr;  // per model texture
    int16_t plainTexNr = -1;     // the plain white texture
    int16_t plainMatNr = -1;     // the plain white material
    std::vector<std::string> notices;
    LibraryAdditions added;

    // The numbers a face of the model gets.
    int16_t TexNrOf(const ModelData& model, const ModelPoly& poly) const;
    int16_t MatNrOf(const ModelPoly& poly) const;
};

// Adds the materials and textures the polygons use to the scene's libraries (where the scene has
// them). On a failure to write a library nothing of the import stays in the files.
LibraryAssignment AddToLibraries(const ModelData& model, const std::vector<ModelPoly>& polys,
                                 int maxTextureSide);

// The additions as a change of the import's undo step: Undo takes the entries out of the files
// (and the dialogs holding them) and removes the bitmaps the import made, Redo puts them back.
// Entries are taken out only while they are still the library's last ones, and a bitmap only while
// it holds what the import wrote and no library in the Textures folder names it; what has changed
// since is left and the user told.
class OutsideChange;
std::shared_ptr<OutsideChange> LibraryUndoOf(LibraryAdditions added);

// Before an import: a library dialog holding unsaved changes of a file the import adds to is
// saved or has its changes dropped, as the user answers, so the numbers the import gives stay the
// numbers in the file. False when the user stops the import.
bool SettleLibraryDialogs();
std::string UnsavedLibraryDialogQuestion(const char* entries, const std::string& path);

// The dialog's text about the libraries: where the model's materials and textures will go.
std::string LibraryPlanText();
