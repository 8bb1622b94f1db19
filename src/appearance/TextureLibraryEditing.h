#pragma once
// The texture library dialog's library and what its buttons and boxes do to it, apart from the
// widgets: adding bitmaps from the Textures folder, deleting, navigating, the transparency colour,
// and New, Open and Save of library files.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QImage>

#include "appearance/LibraryFiles.h"

inline constexpr const char* NoTextureFileText = "There's no texture file opened at the moment.";
inline constexpr const char* MaxTexturesMessage =
    "The maximum number of textures is reached. You are not able to add a new one.";
inline constexpr const char* AddTextureTitle = "Add a new texture";
inline constexpr const char* BitmapOutsideTexturesMessage =
    "Please specify only bitmap files which are in the Morvane\\Textures folder. Copy the bmp "
    "files which you want to use to this folder before using them.";
inline constexpr const char* InvalidTextureMessage =
    "This texture is not a valid one. A valid texture file must have a width and height which is "
    "a power of 2, for example 1, 2, 4, 8, 16 etc.";
inline constexpr const char* DeleteTextureQuestion =
    "Do you really want to delete the actual selected texture?";
inline constexpr const char* UnsavedTexturesQuestion =
    "There are some textures which are not saved yet. If you continue, they are lost. Continue?";
inline constexpr const char* OpenTextureFileTitle = "Open texture file";
inline constexpr const char* SaveTextureFileTitle = "Save texture file";
inline constexpr const char* TextureFileOutsideMessage =
    "Texture files have to be saved in the Morvane\\Textures folder.";
inline constexpr const char* BitmapPattern = "*.bmp";

// After the box about a bitmap from outside the Textures folder: the offer to copy it there.
std::string CopyBitmapQuestion(const std::string& file, const std::string& folder);
std::string CopyBitmapFailedMessage(const std::string& file, const std::string& folder);
// `name`, or when a file of that name (in any letter case) is in the folder, the first free of
// "stem 2.ext", "stem 3.ext", ...
std::string FreeNameIn(const std::string& folder, const std::string& name);
// Copies the file into the folder under a free name, never over another file; the copy's path,
// or "" when it failed.
std::string CopyUnderFreeName(const std::string& file, const std::string& folder);

// The box for a chosen bitmap whose name a library file cannot hold.
std::string UnstorableBitmapNameMessage(const std::string& name);

struct TexLibraryState {
    // The textures: each bitmap's name (its full path is TextureBitmapPath of it) and its
    // transparency colour.
    std::vector<LibTexture> LibTex;
    int16_t ActLibTex = -1;  // the texture shown; -1 while the library is empty
    bool LibTexSaved = true;
    std::string LibTexFile;  // the file open or last saved; "" = none
    // What the file opened declared beyond the table; a save over that file asks first.
    LeftOutEntries LeftOut;

    int16_t NumLibTex() const { return static_cast<int16_t>(LibTex.size()); }
};

TexLibraryState& TexLibrary();
void ResetTexLibrary();

// How the dialog shows the library again after something other than its own controls changed it
// (an import, its undo). The dialog installs it while it exists.
void SetTexLibraryShowHook(std::function<void()> hook);
void ShowTexLibraryAgain();

// True for 1, 2, 4, ... 16384; false for 0, negative numbers and anything else.
bool IsPowerOfTwo(int32_t n);

// The bitmap of texture index when it is a valid texture (it loads, and both sides are powers of
// two); a null image otherwise (also for an index outside the library).
QImage LibTextureImage(int16_t index);

// The colour boxes' texts for texture index (each 8-bit component / 255).
std::array<std::string, 3> LibTextureColorTexts(int16_t index);

// "Add new texture": the maximum box, the file dialog with the folder rule, the validity check.
// True when a texture was added (it is then the one shown).
bool AddLibTexture();
// "Delete actual texture" after the question; true when deleted.
bool DeleteLibTexture();
// Makes texture index the one shown; false when there is no such texture.
bool SelectLibTexture(int16_t index);
// The colour boxes typed into: the colour of the texture shown packed from the three numbers, or
// unchanged when one is no number. True when the stored colour changed (the library is then
// unsaved).
bool StoreLibTextureColor(const std::array<std::string, 3>& texts);

// The question before unsaved additions, deletions or edits are dropped; true when they may be.
bool ConfirmDroppingTexLibrary();
// "New", "Open", "Save": true when the library or its file changed.
bool NewTexLibrary();
bool OpenTexLibrary();
bool SaveTexLibrary();
