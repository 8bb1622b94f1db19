#pragma once
// The 3D device: the operations of the fixed-function pipeline that the program calls. Two kinds
// implement it: OpenGL (render/gl) and our own rasterizer (render/SoftwareDevice). Matrices are
// the left-handed row-vector ones of the classic fixed-function API (x right, y up, z into the
// screen); each kind converts only at its edge.
#include <cstdint>
#include <memory>
#include <string>

#include <QImage>

#include "scene/Matrix4.h"
#include "scene/PackedColor.h"
#include "scene/Records.h"

struct Viewport {
    int32_t x = 0, y = 0, width = 0, height = 0;
    float minZ = 0, maxZ = 1;
};

enum class TransformKind { World = 1, View = 2, Projection = 3 };

// Render-state numbers of the classic API that the program sets.
namespace RenderState {
constexpr int ZEnable = 7;
constexpr int AlphaBlendEnable = 27;
constexpr int SpecularEnable = 29;
constexpr int CullMode = 22;
constexpr int Ambient = 139;
}  // namespace RenderState

// A number that tells textures apart for the whole run (a kind may cache its own copy by it).
uint64_t NewTextureSerial();

// A texture made from a bitmap, with a colour key. Sampling (both kinds): texel centres at
// ((i + 0.5) / width, (j + 0.5) / height), coordinates wrap; the colour key is tested on the
// nearest texel (i = floor(u · width), j = floor(v · height), wrapped): when its red, green and
// blue equal the key's, the pixel is not drawn at all (neither colour nor depth). Otherwise the
// colour is the bilinear mix of the four nearest texels (linear filtering), or the nearest
// texel alone (point filtering).
struct DeviceTexture {
    QImage image;  // Format_ARGB32 or Format_RGB32 (opaque), as read from the bitmap
    uint32_t colorKey = 0;
    bool hasColorKey = false;
    uint64_t serial = NewTextureSerial();
};

class Device {
public:
    virtual ~Device() = default;
    virtual std::string KindName() const = 0;  // "Hardware" or "Software"

    // The render target and its z-buffer, width × height pixels.
    virtual bool CreateTarget(int width, int height) = 0;
    // Whether the kind's limits allow a target of that size, asked without making one.
    virtual bool CanCreateTarget(int width, int height) const = 0;
    // Makes ready what drawing needs; the OpenGL kind compiles its shaders on the first call.
    // False when the kind cannot draw at all (it then draws nothing).
    virtual bool PrepareDrawing() { return true; }
    virtual void SetViewport(const Viewport& vp) = 0;
    virtual void SetTransform(TransformKind kind, const Matrix4& m) = 0;
    virtual void SetRenderState(int state, uint32_t value) = 0;
    virtual void SetTextureFilterLinear(bool linear) = 0;
    // Colours on the 0..255 scale, used as they are. False when the device refuses the record
    // (see LightIsValid in render/Lighting.h); the slot then keeps what it held.
    virtual bool SetLight(int index, const Light& light) = 0;
    virtual void LightEnable(int index, bool on) = 0;
    virtual void SetMaterial(const Material& material) = 0;
    // Null for no texture (the polygon is drawn lit but untextured). The texture must stay alive
    // until EndScene.
    virtual void SetTexture(const DeviceTexture* texture) = 0;
    // The texture is going away: the device gives back whatever it keeps for it (a copy in
    // video memory, a converted picture). Drawing queued with it is finished first.
    virtual void ReleaseTexture(const DeviceTexture& texture) = 0;
    virtual void Clear(uint32_t color, float z) = 0;
    virtual void BeginScene() = 0;
    virtual void EndScene() = 0;
    // A triangle list of position, normal and one texture coordinate pair per vertex.
    virtual void DrawTriangleList(const Vertex* vertices, int count) = 0;
    // The finished frame (Format_ARGB32, row 0 at the top), for stretching onto the view.
    // Pixel centres lie at half-integer positions, as OpenGL samples; the viewport maps clip x
    // -1..1 to 0..width and clip y 1..-1 to 0..height (screen y points down).
    virtual QImage Frame() = 0;
};
