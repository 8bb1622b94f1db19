#include "render/SoftwareTriangle.h"

#include <algorithm>
#include <cmath>

namespace software_raster {

namespace {

using ScreenVertex = SoftwareDevice::ScreenVertex;
using TextureView = SoftwareDevice::TextureView;
constexpr int Attrs = SoftwareDevice::AttributeCount;

int Wrap(int i, int size, int mask) {
    if (mask >= 0) return i & mask;
    int r = i % size;
    return r < 0 ? r + size : r;
}

uint32_t Texel(const TextureView& t, int x, int y) {
    return t.texels[Wrap(y, t.height, t.maskY) * t.stride + Wrap(x, t.width, t.maskX)];
}

// Mixes two packed colours, f from 0 (all a) to 256 (all b), two channels per multiply.
uint32_t MixPacked(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t rb = ((a & 0xFF00FF) * (256 - f) + (b & 0xFF00FF) * f) >> 8 & 0xFF00FF;
    uint32_t ag = (((a >> 8) & 0xFF00FF) * (256 - f) + ((b >> 8) & 0xFF00FF) * f) & 0xFF00FF00;
    return rb | ag;
}

// A texel position far outside the texture, brought back by whole texture sizes first (which
// keeps where it falls, as the wrap does), so that it fits an int; one that is not a number, or
// infinite, reads texel 0.
float WrappedTexelPosition(float f, int size) {
    constexpr float Far = 1 << 24;  // beyond this every float is whole
    if (!std::isfinite(f)) return 0;
    return std::fabs(f) < Far ? f : std::fmod(f, static_cast<float>(size));
}

// Texel centres sit at (i + 0.5) / size, so texel i is read unmixed at u = (i + 0.5) / size.
uint32_t SampleLinear(const TextureView& t, float u, float v) {
    float fx = WrappedTexelPosition(u * t.width - 0.5f, t.width);
    float fy = WrappedTexelPosition(v * t.height - 0.5f, t.height);
    float x0f = std::floor(fx), y0f = std::floor(fy);
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    auto fu = static_cast<uint32_t>((fx - x0f) * 256.0f);  // 8-bit weights of the right texel
    auto fv = static_cast<uint32_t>((fy - y0f) * 256.0f);  // and of the lower row
    uint32_t top = MixPacked(Texel(t, x0, y0), Texel(t, x0 + 1, y0), fu);
    uint32_t bottom = MixPacked(Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1), fu);
    return MixPacked(top, bottom, fv);
}

uint32_t SampleNearest(const TextureView& t, float u, float v) {
    return Texel(t, static_cast<int>(std::floor(WrappedTexelPosition(u * t.width, t.width))),
                 static_cast<int>(std::floor(WrappedTexelPosition(v * t.height, t.height))));
}

bool KeyedOut(const TextureView& t, float u, float v) {
    return t.hasKey && ((SampleNearest(t, u, v) ^ t.key) & 0xFFFFFF) == 0;
}

uint32_t ToByte(float v) {
    if (std::isnan(v)) return 0;  // a colour that overflowed on the way
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The pixel's colour from the texel and the two interpolated colours (see render/Lighting.h).
// The texel's alpha plays no part: blending runs with the factors source × 1 + destination × 0.
uint32_t ShadePixel(const SoftwareDevice::DrawState& s, const float* attr) {
    float r = attr[2], g = attr[3], b = attr[4];
    if (s.textured) {
        uint32_t texel = s.linear ? SampleLinear(s.texture, attr[0], attr[1])
                                  : SampleNearest(s.texture, attr[0], attr[1]);
        constexpr float k = 1 / 255.0f;
        r *= ((texel >> 16) & 0xFF) * k;
        g *= ((texel >> 8) & 0xFF) * k;
        b *= (texel & 0xFF) * k;
    }
    r += attr[6], g += attr[7], b += attr[8];
    return 0xFF000000u | ToByte(r) << 16 | ToByte(g) << 8 | ToByte(b);
}

Plane MakePlane(const ScreenVertex* v, float a0, float a1, float a2, float invArea) {
    float e1x = v[1].x - v[0].x, e1y = v[1].y - v[0].y;
    float e2x = v[2].x - v[0].x, e2y = v[2].y - v[0].y;
    // Solving a(p) = a0 + dx·(p.x − x0) + dy·(p.y − y0) through the three corners.
    return {((a1 - a0) * e2y - (a2 - a0) * e1y) * invArea,
            ((a2 - a0) * e1x - (a1 - a0) * e2x) * invArea};
}

void SetPlane(TriangleSetup& t, int i, Plane p) {
    t.dx[i] = p.dx;
    t.dy[i] = p.dy;
}

Edge MakeEdge(const ScreenVertex& p, const ScreenVertex& q) {
    float dx = q.x - p.x, dy = q.y - p.y;
    // E = dx·(y − p.y) − dy·(x − p.x); a left edge goes up the screen (dy < 0), a top edge is
    // horizontal with the inside below it (dx > 0), in the screen's y-down frame.
    return {-dy, dx, dy * p.x - dx * p.y, -1 / dy, dy < 0 || (dy == 0 && dx > 0)};
}

bool Inside(float e, bool topLeft) { return e > 0 || (e == 0 && topLeft); }

// A whole pixel position held within one pixel outside a target of that size, so that a corner
// far off (or an area of infinite size) still converts to an int.
int PixelOf(float whole, int size) {
    if (std::isnan(whole)) return -1;
    return static_cast<int>(std::clamp(whole, -1.0f, static_cast<float>(size)));
}

// False when the triangle covers no pixel centre of a width × height target.
}  // namespace

bool SetUpTriangle(const SoftwareDevice::QueuedTriangle& tri, int width, int height,
                   TriangleSetup& t) {
    t.state = tri.state;
    ScreenVertex v[3] = {tri.v[0], tri.v[1], tri.v[2]};
    float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0) return false;
    if (area < 0) {  // make the winding clockwise on the screen, so inside means E ≥ 0
        std::swap(v[1], v[2]);
        area = -area;
    }
    // Pixel centres (x + 0.5, y + 0.5) inside the bounding box, clipped to the target.
    float minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
    float minY = std::min({v[0].y, v[1].y, v[2].y}), maxY = std::max({v[0].y, v[1].y, v[2].y});
    t.x0 = std::max(0, PixelOf(std::ceil(minX - 0.5f), width));
    t.x1 = std::min(width - 1, PixelOf(std::floor(maxX - 0.5f), width));
    t.y0 = std::max(0, PixelOf(std::ceil(minY - 0.5f), height));
    t.y1 = std::min(height - 1, PixelOf(std::floor(maxY - 0.5f), height));
    if (t.x0 > t.x1 || t.y0 > t.y1) return false;

    t.corner0 = v[0];
    t.edges[0] = MakeEdge(v[0], v[1]);
    t.edges[1] = MakeEdge(v[1], v[2]);
    t.edges[2] = MakeEdge(v[2], v[0]);
    float invArea = 1 / area;
    SetPlane(t, 0, MakePlane(v, v[0].z, v[1].z, v[2].z, invArea));
    SetPlane(t, 1, MakePlane(v, v[0].invW, v[1].invW, v[2].invW, invArea));
    t.at0[0] = v[0].z;
    t.at0[1] = v[0].invW;
    for (int i = 0; i < Attrs; ++i) {
        SetPlane(t, 2 + i,
                 MakePlane(v, v[0].attrOverW[i], v[1].attrOverW[i], v[2].attrOverW[i], invArea));
        t.at0[2 + i] = v[0].attrOverW[i];
    }
    std::fill(t.dx + Interpolated, t.dx + PaddedValues, 0.0f);
    std::fill(t.dy + Interpolated, t.dy + PaddedValues, 0.0f);
    std::fill(t.at0 + Interpolated, t.at0 + PaddedValues, 0.0f);
    return true;
}

namespace {

// floor and ceil of a number within ±1e9, without the library call the baseline processor needs.
int FloorToInt(float v) {
    int i = static_cast<int>(v);  // towards zero
    return i - (static_cast<float>(i) > v);
}
int CeilToInt(float v) {
    int i = static_cast<int>(v);
    return i + (static_cast<float>(i) < v);
}

// Where E = a·x + rest is 0. Multiplying by 1 / a is off by a few units in the last place, far
// inside the pixel of slack; an a so small that 1 / a overflows is divided by.
float Crossing(const Edge& e, float rest) {
    return std::isfinite(e.inverseA) ? -rest * e.inverseA : -rest / e.a;
}

// The first and last pixel of row centre cy that can lie inside all three edges (one pixel of
// slack on each side).
void RowSpan(const Edge* edges, float cy, int& first, int& last) {
    float lo = -1e30f, hi = 1e30f;
    for (int k = 0; k < 3; ++k) {
        const Edge& e = edges[k];
        float rest = e.b * cy + e.c;  // E = a·x + rest
        if (e.a > 0) {
            lo = std::max(lo, Crossing(e, rest));
        } else if (e.a < 0) {
            hi = std::min(hi, Crossing(e, rest));
        } else if (rest < 0) {  // a horizontal edge with the row outside it
            lo = 1, hi = 0;
        }
    }
    if (lo > hi) {
        first = 1, last = 0;
        return;
    }
    // Clamped first: a nearly flat edge can put the crossing far outside any int.
    first = FloorToInt(std::clamp(lo - 0.5f, -1e9f, 1e9f)) - 1;
    last = CeilToInt(std::clamp(hi - 0.5f, -1e9f, 1e9f)) + 1;
}

}  // namespace

bool RowPixels(const TriangleSetup& t, int y, int& first, int& last) {
    first = t.x0;
    last = t.x1;
    if (last - first < NarrowWidth) return true;
    RowSpan(t.edges, y + 0.5f, first, last);
    first = std::max(first, t.x0);
    last = std::min(last, t.x1);
    return first <= last;
}

RowStart StartOfRow(const TriangleSetup& t, int y) {
    RowStart r;
    float cy = y + 0.5f;
    for (int k = 0; k < 3; ++k) r.edges[k] = t.edges[k].b * cy + t.edges[k].c;
    float offsetY = cy - t.corner0.y;
    for (int i = 0; i < PaddedValues; ++i) r.values[i] = t.at0[i] + t.dy[i] * offsetY;
    return r;
}

void DrawInsidePixel(const DrawState& s, const float* values, uint32_t& color, float& depth) {
    float z = values[0];
    if (s.zEnable && !(z <= depth)) return;  // less-or-equal passes
    float w = 1 / values[1];                 // undo the division by w: perspective-correct values
    float attr[Attrs];
    for (int i = 0; i < Attrs; ++i) attr[i] = values[2 + i] * w;
    if (s.textured && KeyedOut(s.texture, attr[0], attr[1])) return;
    color = ShadePixel(s, attr);
    if (s.zEnable) depth = z;
}

namespace {

void DrawRowPlain(const TriangleSetup& t, const DrawState& s, int y, const Target& target) {
    int first, last;
    if (!RowPixels(t, y, first, last)) return;
    RowStart r = StartOfRow(t, y);
    size_t row = static_cast<size_t>(y) * target.width;
    for (int x = first; x <= last; ++x) {
        float cx = x + 0.5f;
        bool inside = true;
        for (int k = 0; k < 3; ++k)
            inside = inside && Inside(r.edges[k] + t.edges[k].a * cx, t.edges[k].topLeft);
        if (!inside) continue;
        float offsetX = cx - t.corner0.x, values[Interpolated];
        for (int i = 0; i < Interpolated; ++i) values[i] = r.values[i] + t.dx[i] * offsetX;
        DrawInsidePixel(s, values, target.color[row + x], target.depth[row + x]);
    }
}

}  // namespace

void DrawRowsPlain(const TriangleSetup& t, const DrawState& s, int yFirst, int yLast,
                   const Target& target) {
    for (int y = yFirst; y <= yLast; ++y) DrawRowPlain(t, s, y, target);
}

}  // namespace software_raster
