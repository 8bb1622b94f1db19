#pragma once
// The software kind of the 3D device: our own rasterizer with the fixed-function pipeline.
//
// DrawTriangleList runs the vertex stage (world · view · projection, lighting per vertex), clips
// each triangle against the six planes of the view volume, culls by its winding on the screen
// and queues it with the state it was drawn with. EndScene (and Frame, Clear) rasterizes the
// queue: the rows of the target are split into bands shared out between worker threads, and each
// thread draws every queued triangle in order into its own bands, so the picture is the same as
// with one thread.
#include <cstdint>
#include <map>
#include <vector>

#include "render/Device.h"
#include "render/Lighting.h"

class SoftwareDevice : public Device {
public:
    // `threads` rasterizer threads (the calling thread is one of them).
    explicit SoftwareDevice(int threads = 2);

    std::string KindName() const override { return "Software"; }
    bool CreateTarget(int width, int height) override;
    void SetViewport(const Viewport& vp) override;
    void SetTransform(TransformKind kind, const Matrix4& m) override;
    void SetRenderState(int state, uint32_t value) override;
    void SetTextureFilterLinear(bool linear) override { linearFilter_ = linear; }
    bool SetLight(int index, const Light& light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material& material) override { material_ = material; }
    void SetTexture(const DeviceTexture* texture) override;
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
    // The state a queued triangle is drawn with.
    struct DrawState {
        TextureView texture;
        bool textured = false;
        bool linear = true;
        bool zEnable = true;
        bool blend = false;
    };
    struct QueuedTriangle {
        ScreenVertex v[3];
        int state;  // index into states_
    };

private:
    struct LightingSetup {
        std::vector<PreparedLight> lights;
        Vec3 eye;
        Color4 ambient;
    };
    ClipVertex TransformVertex(const Vertex& vertex, const Matrix4& worldViewProj,
                               const LightingSetup& lighting) const;
    void DrawTriangle(const ClipVertex* corners);
    ScreenVertex ToScreen(const ClipVertex& c) const;
    void Flush();
    void RasterizeBands(int thread, int threadCount);
    void RasterizeTriangle(const QueuedTriangle& tri, int thread, int threadCount);
    std::vector<PreparedLight> EnabledLights() const;
    Vec3 EyePosition() const;
    int CurrentState();

    int threads_;
    int width_ = 0, height_ = 0;
    std::vector<uint32_t> color_;
    std::vector<float> depth_;
    Viewport viewport_;
    Matrix4 world_, view_, projection_;
    bool zEnable_ = true, alphaBlend_ = false, specularOn_ = false;
    uint32_t cullMode_ = 3;  // counter-clockwise culled, the device's default
    uint32_t ambient_ = 0;
    bool linearFilter_ = false;
    std::vector<Light> lights_;
    std::vector<bool> lightOn_;
    Material material_;
    const DeviceTexture* texture_ = nullptr;
    std::map<uint64_t, QImage> converted_;  // textures not in Format_ARGB32, by serial
    std::vector<DrawState> states_;
    std::vector<QueuedTriangle> queue_;
};
