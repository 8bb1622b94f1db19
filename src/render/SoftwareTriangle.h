#pragma once
// The rasterizer's view of one triangle, and the two ways of drawing its rows: the plain one, a
// pixel at a time, and the wide one, several pixels at once with the processor's vector units.
// Both give the same pixels: the wide one makes every value in the same order of operations.
#include <cstdint>

#include "render/SoftwareDevice.h"

namespace software_raster {

// z (linear on the screen), 1/w, and every attribute divided by w.
constexpr int Interpolated = 2 + SoftwareDevice::AttributeCount;

// A value that changes linearly over the screen: value(x, y) = at0 + dx·(x − x0) + dy·(y − y0).
struct Plane {
    float dx, dy;
};

// One edge a → b of a triangle with positive area: E(p) ≥ 0 on the inner side.
struct Edge {
    float a, b, c;  // E(x, y) = a·x + b·y + c
    bool topLeft;   // pixel centres exactly on the edge belong to the triangle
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
    ScreenVertex corner0;
    software_raster::Edge edges[3];
    float dx[software_raster::Interpolated], dy[software_raster::Interpolated];  // the planes
    float at0[software_raster::Interpolated];
    int x0, x1, y0, y1;  // the pixels of the bounding box inside the target
    int state;           // index of the draw state
};

namespace software_raster {

using TriangleSetup = SoftwareDevice::TriangleSetup;
using DrawState = SoftwareDevice::DrawState;

// False when the triangle covers no pixel centre of the target.
bool SetUpTriangle(const SoftwareDevice::QueuedTriangle& tri, int width, int height,
                   TriangleSetup& t);

// The first and last pixel of row centre cy that can lie inside all three edges (one pixel of
// slack on each side; the exact test is made per pixel).
void RowSpan(const Edge* edges, float cy, int& first, int& last);

// The edge values and interpolated values at the centre of pixel (x, y).
void ValuesAt(const TriangleSetup& t, int x, int y, float* edgeValues, float* values);

// One pixel whose centre lies inside the triangle: the depth test, the colour key, the colour.
void DrawInsidePixel(const DrawState& s, const float* values, uint32_t& color, float& depth);

// Rows yFirst..yLast of the triangle.
void DrawRowsPlain(const TriangleSetup& t, const DrawState& s, int yFirst, int yLast,
                   const Target& target);
void DrawRowsWide(const TriangleSetup& t, const DrawState& s, int yFirst, int yLast,
                  const Target& target);

}  // namespace software_raster
