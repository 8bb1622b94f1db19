#pragma once
// The material library dialog's library and what its buttons and boxes do to it, apart from the
// widgets: adding, deleting, navigating, the twelve value boxes, and New, Open and Save.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "appearance/LibraryFiles.h"

inline constexpr const char* NoMaterialFileText = "There's no material file opened at the moment.";
inline constexpr const char* MaxMaterialsMessage =
    "The maximum number of materials is reached. You are not able to add a new one.";
inline constexpr const char* DeleteMaterialQuestion =
    "Do you really want to delete the actual selected material?";
inline constexpr const char* UnsavedMaterialsQuestion =
    "There are some materials which are not saved yet. If you continue, they are lost. Continue?";
inline constexpr const char* OpenMaterialFileTitle = "Open material file";
inline constexpr const char* SaveMaterialFileTitle = "Save material file";
inline constexpr const char* MaterialFileOutsideMessage =
    "Material files have to be saved in the Morvane\\Materials folder.";
inline constexpr const char* DefaultMaterialName = "Default material";

struct MatLibraryState {
    std::vector<LibMaterial> LibMat;  // each material with its name
    int16_t ActLibMat = -1;           // the material shown; -1 while the library is empty
    bool LibMatSaved = true;
    std::string LibMatFile;  // the file open or last saved; "" = none
    // What the file opened declared beyond the table; a save over that file asks first.
    LeftOutEntries LeftOut;

    int16_t NumLibMat() const { return static_cast<int16_t>(LibMat.size()); }
};

MatLibraryState& MatLibrary();
void ResetMatLibrary();

// How the dialog shows the library again after something other than its own controls changed it
// (an import, its undo). The dialog installs it while it exists.
void SetMatLibraryShowHook(std::function<void()> hook);
void ShowMatLibraryAgain();

// The texts of the boxes Inp(0) to Inp(11): colour red, green, blue (the ambient colour), own
// lighting red, green, blue (emissive), specular red, green, blue, intensity (power),
// transparency in per cent (ambient alpha × 100), name.
inline constexpr int MaterialBoxCount = 12;
using MaterialTexts = std::array<std::string, MaterialBoxCount>;
inline constexpr int TransparencyBox = 10;
inline constexpr int NameBox = 11;

// What the boxes show for material index; all empty for an index outside the library.
MaterialTexts LibMaterialTexts(int16_t index);
// Takes the boxes into material index: every value as its absolute value (the transparency
// divided by 100 becomes the alpha of all four colours), the colour as both ambient and diffuse;
// a box that is no number leaves its field, a name a library file cannot hold leaves the name.
// True when the stored material or name changed (the library is then unsaved).
bool StoreLibMaterial(int16_t index, const MaterialTexts& texts);

// "Add new material": a copy of DefaultMat named "Default material", or the maximum box.
bool AddLibMaterial();
// "Delete actual material" after the question; true when deleted.
bool DeleteLibMaterial();
// Makes material index the one shown; false when there is no such material.
bool SelectLibMaterial(int16_t index);

// The question before unsaved additions, deletions or edits are dropped; true when they may be.
bool ConfirmDroppingMatLibrary();
// "New", "Open", "Save": true when the library or its file changed.
bool NewMatLibrary();
bool OpenMatLibrary();
bool SaveMatLibrary();
