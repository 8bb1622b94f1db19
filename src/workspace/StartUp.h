#pragma once
// The defaults that the settings and the scene state get when the program starts.
#include <cstdint>

// The mean of the screen's horizontal and vertical twips per pixel, to the nearest whole number
// with halves going to the even one.
int16_t MeanTwipsPerPixel(float twipsPerPixelX, float twipsPerPixelY);

struct Settings;
// The settings dialog's values as the program starts them (the click distances for the
// settings' twips per pixel).
void StartSettings(Settings& set);

// Gives the settings, the camera and the modes their start values for a screen of the given
// twips per pixel.
void StartUpDefaults(float twipsPerPixelX, float twipsPerPixelY);

// Sets the edit-mode controls as the program starts: the list to "Edit polygons" and the near-move
// box ticked, each firing its click handler.
void StartUpEditControls();
