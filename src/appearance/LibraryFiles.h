#pragma once
// The texture library (".tex") and material library (".mat") files: the one reader and the one
// writer of each kind, shared by the library dialogs, the assignment dialog, the rendered preview
// and the map export.
//
// Texture library: the count, then for each texture the bitmap's file name (a name in the
// program's Textures folder, without any folder) and the red, green and blue components of its
// transparency colour (0..1). Material library: the count, then for each material its name and 17
// numbers: ambient, diffuse and emissive colour (each alpha, red, green, blue), power, specular
// colour (alpha, red, green, blue).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scene/FileNotation.h"
#include "scene/Records.h"

inline constexpr int16_t MaxLibTextures = 1000;
inline constexpr int16_t MaxLibMaterials = 100;

inline constexpr const char* TextureLibraryPattern = "*.tex";
inline constexpr const char* MaterialLibraryPattern = "*.mat";

struct LibTexture {
    // The bitmap's name as stored. Names read from a file are kept as they stand, also one that
    // is not a plain file name (such a texture is invalid, but keeps its place in the library).
    std::string name;
    uint32_t color = 0xFF000000u;  // transparency colour, packed 0xFFRRGGBB
    bool operator==(const LibTexture&) const = default;
};

struct LibMaterial {
    std::string name;
    Material material;
};

// What reading a library file found. `leftOut` counts the entries the file declares beyond the
// table's capacity (1000 textures, 100 materials); they are not read.
struct TextureLibraryFile {
    std::vector<LibTexture> textures;
    int32_t leftOut = 0;
};
struct MaterialLibraryFile {
    std::vector<LibMaterial> materials;
    int32_t leftOut = 0;
};

// The entries a library file declared beyond the table when it was read: saving over that file
// would lose them.
struct LeftOutEntries {
    std::string file;  // the file they were left out of; "" = none
    int32_t count = 0;
};

// Reads a whole library. Nothing when the file cannot be read, its count is negative or not a
// number, or a value of an entry that fits in the table is missing or not a number: a library is
// taken completely or not at all.
std::optional<TextureLibraryFile> ReadTextureLibrary(const std::string& path);
std::optional<MaterialLibraryFile> ReadMaterialLibrary(const std::string& path);
std::optional<TextureLibraryFile> ParseTextureLibrary(std::string text);
std::optional<MaterialLibraryFile> ParseMaterialLibrary(std::string text);

// The file's text for the entries (at most the table's capacity). Names are written as they
// stand: names read from a file read back as themselves, and a name a person enters must
// NotationCanCarry.
std::string TextureLibraryText(const std::vector<LibTexture>& textures);
std::string MaterialLibraryText(const std::vector<LibMaterial>& materials);

// Replaces the file at path with the library (see ReplaceFile): false, and the old file intact,
// when it could not be written.
bool WriteTextureLibrary(const std::string& path, const std::vector<LibTexture>& textures);
bool WriteMaterialLibrary(const std::string& path, const std::vector<LibMaterial>& materials);

// One material entry in the file's order (the name must NotationCanCarry).
void WriteMaterial(NotationWriter& out, const std::string& name, const Material& material);
// False when a value is missing or not a number (the entry is then partly read).
bool ReadMaterial(NotationReader& in, std::string& name, Material& material);

// The full path of a texture's bitmap: the name in the program's Textures folder, looked up
// ignoring letter case when it is not found as written. Empty when the name is not a plain file
// name, so a library can never lead out of the Textures folder.
std::string TextureBitmapPath(const std::string& name);

// The transparency colour's components as the file stores them: each 8-bit value / 255.
float TextureColorRed(uint32_t color);
float TextureColorGreen(uint32_t color);
float TextureColorBlue(uint32_t color);
// Packs three components 0..1 into a transparency colour: each is rounded to 8 bits, values
// outside 0..1 are pinned to the nearest end, and a value that is not a number counts as 0.
uint32_t PackTextureColor(float red, float green, float blue);
