#pragma once
// Packed colours 0xFFRRGGBB, as the 3D device takes them and the texture library stores its
// transparency colours: made from components 0..1, each rounded to the nearest 8-bit step, so a
// component read back and packed again stays the same.
#include <cstdint>

// The root object's CreateColorRGB. A component that is not a number packs as 0.
uint32_t CreateColorRGB(float r, float g, float b);
// A component read back: its 8-bit value / 255.
float ColorGetRed(uint32_t color);
float ColorGetGreen(uint32_t color);
float ColorGetBlue(uint32_t color);
