#pragma once
// The software kind of the 3D device: our own rasterizer with the fixed-function pipeline.
//
// DrawTriangleList only records the vertices with the state they are drawn with. EndScene (and
// Frame, Clear) then runs the two stages on the worker threads:
// - the vertex stage (world · view · projection, lighting per vertex, clipping against the six
//   planes of the view volume, culling by the winding on the screen, the set-up of each
//   triangle's edges and interpolation), the threads taking runs of the recorded draws one at a
//   time and listing every triangle of a run under the bands of 16 rows it touches;
// - the rasterizer: the threads take the bands one at a time, and each band draws its
//   triangles in the order they were drawn.
// So the picture is the same with any number of threads, and with either row kernel. Clear only
// notes the colour and depth: each band is cleared when a thread reaches it.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "render/Device.h"
#include "render/Lighting.h"

// The most corners a triangle clipped by `planes` planes can have. Each plane keeps the corners
// inside it and adds a crossing point at both ends of every run of corners outside. In exact
// numbers that adds at most one corner per plane; with rounding, the corners of a sliver can lie
// on alternate sides of a plane, so a plane can add one corner per run, up to half the corners it
// is given. The clip buffers hold that worst case, so no triangle can overflow them.
constexpr int ClipCornersAfterPlanes(int planes) {
    int n = 3;
    for (int i = 0; i < planes; ++i) n += n / 2;
    return n;
}

class SoftwareDevice : public Device {
public:
    // How rows are drawn: a pixel at a time, or several at once with the processor's widest
    // vector units; both draw the same pixels.
    enum class RowKernel { Plain, Wide };

    // `threads` rasterizer threads (the calling thread is one of them).
    explicit SoftwareDevice(int threads = 2, RowKernel rows = RowKernel::Wide);
    ~SoftwareDevice() override;

    std::string KindName() const override { return "Software"; }
    bool CreateTarget(int width, int height) override;
    bool CanCreateTarget(int width, int height) const override;
    void SetViewport(const Viewport& vp) override;
    void SetTransform(TransformKind kind, const Matrix4& m) override;
    void SetRenderState(int state, uint32_t value) override;
    void SetTextureFilterLinear(bool linear) override { linearFilter_ = linear; }
    bool SetLight(int index, const Light& light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material& material) override { material_ = material; }
    void SetTexture(const DeviceTexture* texture) override;
    void ReleaseTexture(const DeviceTexture& texture) override;
    void Clear(uint32_t color, float z) override;
    void BeginScene() override {}
    void EndScene() override { Flush(); }
    void DrawTriangleList(const Vertex* vertices, int count) override;
    QImage Frame() override;

    // The biggest target this kind makes, in each direction.
    static constexpr int MaxTargetSize = 4096;

    // Attributes carried from the vertices to the pixels, divided by w for perspective.
    static constexpr int AttributeCount = 9;  // u, v, diffuse r g b a, specular r g b

    struct ClipVertex {
        float x, y, z, w;
        float attr[AttributeCount];
    };
    static constexpr int MaxClipCorners = ClipCornersAfterPlanes(6);
    using ClippedCorners = std::array<ClipVertex, MaxClipCorners>;
    // Clips a triangle to the view volume; the count of corners of the convex polygon left
    // (fewer than 3: nothing is left).
    static int ClipToViewVolume(const ClipVertex* corners, ClippedCorners& out);

    struct ScreenVertex {
        float x, y, z, invW;
        float attrOverW[AttributeCount];
    };
    // The texture as the rasterizer reads it.
    struct TextureView {
        const uint32_t* texels = nullptr;
        int width = 0, height = 0, stride = 0;  // stride in texels
        int maskX = -1, maskY = -1;             // size − 1 for powers of two, else −1
        uint32_t key = 0;
        bool hasKey = false;
    };
    // The pixel state a triangle is drawn with.
    struct DrawState {
        TextureView texture;
        bool textured = false;
        bool linear = true;
        bool zEnable = true;
    };
    // Transforms, viewport and lights, shared by the draws until one of them changes.
    struct VertexSetup {
        Matrix4 world, worldViewProj;
        Viewport viewport;
        std::vector<PreparedLight> lights;
        Vec3 eye;
        Color4 ambient;
        bool specularOn = false;
    };
    // One recorded DrawTriangleList call.
    struct RecordedDraw {
        size_t firstVertex;
        int vertexCount;
        int setup;  // index into setups_
        int state;  // index into states_
        Material material;
        uint32_t cullMode;
    };
    struct QueuedTriangle {
        ScreenVertex v[3];
        int state;
    };
    struct TriangleSetup;  // edges and interpolation of one triangle, in SoftwareTriangle.h
    // What the vertex stage of one run of draws hands to the rasterizer.
    struct RunWork {
        // The draw at hand, per vertex: its corner, and which vertex's corner it shares (an
        // equal one of the triangle before, else itself); per triangle, whether it is left out.
        std::vector<ClipVertex> corners;
        std::vector<int> shared;
        std::vector<uint8_t> needsLight, leftOut;
        std::vector<QueuedTriangle> clipped;  // the pieces of the triangle at hand
        std::vector<TriangleSetup> triangles;
        std::vector<std::vector<uint32_t>> bins;  // per band, the triangles touching it, in order
    };

private:
    void GrowLightSlots(int index);
    static ClipVertex TransformPosition(const Vertex& vertex, const VertexSetup& setup);
    static void SetAttributes(const Vertex& vertex, const LitColors& lit, ClipVertex& c);
    static ScreenVertex ScreenPosition(const ClipVertex& c, const Viewport& vp);
    static ScreenVertex ToScreen(const ClipVertex& c, const Viewport& vp);
    static bool LeftOut(const ClipVertex* corners, const RecordedDraw& draw, const Viewport& vp);
    static void ClipAndQueue(const ClipVertex* corners, const RecordedDraw& draw,
                             const Viewport& vp, std::vector<QueuedTriangle>& out);
    void RunVertexStage(size_t firstDraw, size_t endDraw, RunWork& work) const;
    void PlaceCorners(const RecordedDraw& draw, RunWork& work) const;
    void LightCorners(const RecordedDraw& draw, RunWork& work) const;
    void SetUpAndBin(const QueuedTriangle& tri, RunWork& work) const;
    int BandCount() const;
    void Flush();
    void DrawBand(int band);
    uint32_t* WritableColor();
    void ClearRows(int top, int bottom);
    Vec3 EyePosition() const;
    int CurrentSetup();
    int CurrentState();

    int threads_;
    RowKernel rows_;
    int width_ = 0, height_ = 0;
    QImage color_;  // Format_ARGB32, rows of width_ pixels
    uint32_t* colorBits_ = nullptr;
    std::vector<float> depth_;
    struct PendingClear {
        uint32_t color;
        float z;
    };
    std::optional<PendingClear> pendingClear_;
    Viewport viewport_;
    Matrix4 world_, view_, projection_;
    bool zEnable_ = true, specularOn_ = false;
    uint32_t cullMode_ = 3;  // counter-clockwise culled, the device's default
    uint32_t ambient_ = 0;
    bool linearFilter_ = false;
    std::vector<Light> lights_;
    std::vector<bool> lightOn_;
    Material material_;
    const DeviceTexture* texture_ = nullptr;
    std::map<uint64_t, QImage> converted_;  // textures not in Format_ARGB32, by serial
    bool setupChanged_ = true;  // transforms, viewport, lights or ambient changed since recorded
    std::vector<VertexSetup> setups_;
    std::vector<DrawState> states_;
    std::vector<Vertex> recordedVertices_;
    std::vector<RecordedDraw> draws_;
    std::vector<RunWork> work_;  // one per run of draws, kept from frame to frame
    size_t runsInUse_ = 0;
};
