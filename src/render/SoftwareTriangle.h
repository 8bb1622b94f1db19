#pragma once
// The rasterizer's view of one triangle, and the two ways of drawing its rows: the plain one, a
// pixel at a time, and the wide one, several pixels at once with the processor's vector units.
// Both give the same pixels: the wide one makes every value with the same operations in the same
// order.
#include <cstdint>

#include "render/SoftwareDevice.h"

namespace software_raster {

// z (linear on the screen), 1/w, and every attribute divided by w.
constexpr int Interpolated = 2 + SoftwareDevice::AttributeCount;
// Room for them in one vector of sixteen, or two of eight, the rest zero.
constexpr int PaddedValues = 16;
// A triangle at most this wide has every pixel of its bounding box tested.
constexpr int NarrowWidth = 8;

// A value that changes linearly over the screen: value(x, y) = at0 + dx·(x − x0) + dy·(y − y0).
struct Plane {
    float dx, dy;
};

// One edge a → b of a triangle with positive area: E(p) ≥ 0 on the inner side.
struct Edge {
    float a, b, c;  // E(x, y) = a·x + b·y + c
    float inverseA;  // 1 / a, where the edge crosses a row
    bool topLeft;    // pixel centres exactly on the edge belong to the triangle
};

// The colour and depth buffers of the target, width pixels a row.
struct Target {
    uint32_t* color;
    float* depth;
    int width, height;
};

}  // namespace software_raster

// Edges and interpolation of one triangle, set up once and drawn band by band.
struct SoftwareDevice::TriangleSetup {
    alignas(64) float dx[software_raster::PaddedValues];  // the planes
    alignas(64) float dy[software_raster::PaddedValues];
    alignas(64) float at0[software_raster::PaddedValues];
    ScreenVertex corner0;
    software_raster::Edge edges[3];
    int x0, x1, y0, y1;  // the pixels of the bounding box inside the target
    int state;           // index of the draw state
};

namespace software_raster {

using TriangleSetup = SoftwareDevice::TriangleSetup;
using DrawState = SoftwareDevice::DrawState;

// False when the triangle covers no pixel centre of the target.
bool SetUpTriangle(const SoftwareDevice::QueuedTriangle& tri, int width, int height,
                   TriangleSetup& t);

// The first and last pixel of row y that can lie inside the triangle; false when none can. The
// exact test is made per pixel, so any span holding all the pixels inside will do: a narrow
// triangle's bounding box, else where the edges cross the row with one pixel of slack.
bool RowPixels(const TriangleSetup& t, int y, int& first, int& last);

// What every pixel of row y starts from. At the pixel centre cx = x + 0.5 of the row, each edge
// value is edges[k] + a·cx and each interpolated value is values[i] + dx[i]·(cx − corner0.x):
// every pixel is worked out on its own from its centre, so the pixels of a row can be made in any
// order and any number at once, and both kernels make each one with the same operations.
struct RowStart {
    alignas(64) float values[PaddedValues];  // at0 + dy·(cy − corner0.y)
    float edges[3];                          // b·cy + c
};
RowStart StartOfRow(const TriangleSetup& t, int y);

// One pixel whose centre lies inside the triangle: the depth test, the colour key, the colour.
void DrawInsidePixel(const DrawState& s, const float* values, uint32_t& color, float& depth);

// Rows yFirst..yLast of the triangle.
void DrawRowsPlain(const TriangleSetup& t, const DrawState& s, int yFirst, int yLast,
                   const Target& target);
void DrawRowsWide(const TriangleSetup& t, const DrawState& s, int yFirst, int yLast,
                  const Target& target);

}  // namespace software_raster
