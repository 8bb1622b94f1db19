/*
 * Packs three 0..1 components into an opaque 0xFFRRGGBB word and unpacks each byte back as its
 * value divided by 255.
 */
#include "scene/PackedColor.h"

#include <algorithm>
#include <cmath>

namespace {
uint32_t ToByte(float component) {
    if (std::isnan(component)) return 0;  // a file's "nan" must not spill into the other bytes
    // Out-of-range values are clamped first: 0.5 gives 127.5, which lround takes to 128, and 1.7
    // gives 255.
    return static_cast<uint32_t>(std::lround(std::clamp(component, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

uint32_t CreateColorRGB(float r, float g, float b) {
    return 0xFF000000u | ToByte(r) << 16 | ToByte(g) << 8 | ToByte(b);
}

float ColorGetRed(uint32_t color) { return ((color >> 16) & 0xFF) / 255.0f; }
float ColorGetGreen(uint32_t color) { return ((color >> 8) & 0xFF) / 255.0f; }
float ColorGetBlue(uint32_t color) { return (color & 0xFF) / 255.0f; }
