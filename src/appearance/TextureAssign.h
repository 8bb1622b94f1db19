#pragma once
// Giving the selected polygons a texture and a material: the assignment dialog's state, the
// scene's two libraries as the dialog sees them, and what its buttons do, apart from the widgets.
#include <cstdint>
#include <string>
#include <vector>

inline constexpr const char* DirectionMissingMessage =
    "Please select the direction of the texture.";
inline constexpr const char* TextureSetMessage = "The texture has been set.";
inline constexpr const char* TextureSheetMessage =
    "Please select three points of the texture coordinates: 1. left upper, 2. right upper, 3. "
    "left lower.";
// Only corners of selected polygons can be picked for the sheet, so without a selection the
// request could never complete.
inline constexpr const char* NothingToCoverMessage =
    "Please select the polygons the texture is laid across first.";
inline constexpr const char* DeleteTexturesQuestion =
    "Do you really want to delete the textures from all selected polygons?";
inline constexpr const char* TexturesDeletedMessage =
    "The textures of all selected polygons have been deleted.";
inline constexpr const char* MaterialSetMessage = "The material has been set.";
inline constexpr const char* DeleteMaterialsQuestion =
    "Do you really want to delete the materials from all selected polygons?";
inline constexpr const char* MaterialsDeletedMessage =
    "The materials of all selected polygons have been deleted.";
inline constexpr const char* ChangeTextureFileQuestion =
    "You have already assigned textures to polygons. If you change the texture file now, all "
    "textures have to be deleted from the polygons. Continue?";
inline constexpr const char* ChangeMaterialFileQuestion =
    "You have already assigned materials to polygons. If you change the material file now, all "
    "materials have to be deleted from the polygons. Continue?";
// The scene file keeps only the library's name and looks for it in the program's folder.
inline constexpr const char* SceneTextureFolderMessage =
    "The texture file of a scene has to be in the Morvane\\Textures folder.";
inline constexpr const char* SceneMaterialFolderMessage =
    "The material file of a scene has to be in the Morvane\\Materials folder.";
inline constexpr const char* LibraryNameNotWritableMessage =
    "The name of the file must not contain double quotes or line breaks, because the scene file "
    "could not store it.";

// The state of the assignment dialog. The counts are the sizes of the two lists.
struct AssignState {
    std::vector<std::string> TexPaths;  // full path of each bitmap of the scene's texture library
    int16_t ActTex = 0;                 // texture offered for assignment; -1 = none
    int16_t PolyTex = 0;                // texture all selected polygons share; -1 = none
    std::vector<std::string> MatNames;  // names of the scene's materials
    int16_t ActMat = 0;
    int16_t PolyMat = 0;
    // The pending texture-sheet request: the texture to give and its quarter turns.
    int16_t PickTexNr = 0;
    int16_t PickTexRot = 0;

    int16_t NumTex() const { return static_cast<int16_t>(TexPaths.size()); }
    int16_t NumMat() const { return static_cast<int16_t>(MatNames.size()); }
};

AssignState& Assign();
void ResetAssign();

bool HasTextureLibrary();
bool HasMaterialLibrary();

// Reads the selection and the scene's libraries again (each time the dialog becomes active).
// Gives the quarter turns to preset in the dialog, or -1 when none is shared.
int16_t ActivateAssign();

// A library index as typed: the number's whole part, 0 for a text that is no number.
int32_t TypedEntryNumber(const std::string& text);
// Makes the entry the one offered when it lies in the library; false otherwise.
bool OfferTexture(int32_t index);
bool OfferMaterial(int32_t index);

bool SelectionHasTexture();
bool SelectionHasMaterial();

// Sets the six vertices' texture coordinates to one cell of a grid of columns × rows cells laid
// over the texture, turned by the polygon's TexRot.
void SetCornerTexCoords(int16_t poly, int16_t columns, int16_t rows, int16_t column, int16_t row);

// Each selected polygon gets the offered texture, whole, turned by the quarter turns.
void AssignTextureSeparately(int16_t turns);
// Starts the three-corner request that lays the offered texture across the selection.
void StartTextureSheet(int16_t turns);
// After the question; false when the user said No.
bool DeleteTexturesFromSelection();
void AssignMaterialToSelection();
bool DeleteMaterialsFromSelection();

// "Change texture file...": the question, the file dialog, the checks and the reading. True when
// the scene now uses the chosen library.
bool ChangeTextureLibrary();
bool ChangeMaterialLibrary();
