#pragma once
// One-pixel lines written straight into a 32-bit picture, pixel for pixel as the toolkit's
// painter draws a one-pixel pen with square caps, no antialiasing and plain copy: rows (or
// columns) sampled at pixel centres in 26.6 fixed point, ends extended by half a pixel, parts
// beyond one pixel outside the picture cut off first.
#include <cstdint>

struct PixelTarget {
    uint32_t* pixels = nullptr;
    int stride = 0;  // pixels per row
    int width = 0, height = 0;
};

// The line from (x1, y1) to (x2, y2), whole pixels, in colour (0xAARRGGBB as stored).
void DrawPixelLine(const PixelTarget& target, int x1, int y1, int x2, int y2, uint32_t color);
