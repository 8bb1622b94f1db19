#pragma once
// The picture box the wireframe views draw into. Coordinates are twips from its top-left corner,
// y downwards; colours are &HBBGGRR.
#include <cstdint>

enum class DrawMode { Copy, Invert };

class Canvas {
public:
    virtual ~Canvas() = default;
    virtual void Clear() = 0;
    virtual void Line(float x1, float y1, float x2, float y2, int32_t color) = 0;
    virtual void RectOutline(float x1, float y1, float x2, float y2, int32_t color) = 0;
    virtual void Circle(float x, float y, float radius, int32_t color) = 0;
    virtual void SetLineWidth(int pixels) = 0;
    virtual void SetDrawMode(DrawMode mode) = 0;
    // Size of the box in twips.
    virtual float Width() const = 0;
    virtual float Height() const = 0;
};

namespace Colors {
constexpr int32_t Black = 0x000000;
constexpr int32_t Red = 0x0000FF;
constexpr int32_t Blue = 0xFF0000;
constexpr int32_t Green = 0x00FF00;
constexpr int32_t Orange = 0x0080FF;
constexpr int32_t Yellow = 0x00FFFF;
constexpr int32_t White = 0xFFFFFF;
constexpr int32_t LightGrey = 0xE0E0E0;
}  // namespace Colors
