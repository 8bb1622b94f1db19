#pragma once
// The hardware kind of the 3D device: OpenGL through Qt, off screen. It draws into a framebuffer
// object of the render size and reads the finished frame back for stretching onto the view.
// A shader does the work of the fixed-function pipeline (per-vertex lighting, a modulating
// texture with a colour key, the cull modes, the z-buffer); the matrices stay the left-handed
// row-vector ones and are converted only at the edge (clip-space z and the image's row order).
#include <map>
#include <memory>
#include <vector>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QOpenGLShaderProgram>

#include "render/Device.h"

// The OpenGL device, or null when no OpenGL context can be made (no display, no OpenGL 3.0,
// a shader the driver refuses), so that start-up can fall back to the software kind.
std::unique_ptr<Device> CreateGlDevice();

class GlDevice final : public Device {
public:
    ~GlDevice() override;

    std::string KindName() const override { return "Hardware"; }
    bool CreateTarget(int width, int height) override;
    void SetViewport(const Viewport& vp) override;
    void SetTransform(TransformKind kind, const Matrix4& m) override;
    void SetRenderState(int state, uint32_t value) override;
    void SetTextureFilterLinear(bool linear) override;
    bool SetLight(int index, const Light& light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material& material) override;
    void SetTexture(const DeviceTexture* texture) override;
    void Clear(uint32_t color, float z) override;
    void BeginScene() override;
    void EndScene() override;
    void DrawTriangleList(const Vertex* vertices, int count) override;
    QImage Frame() override;

private:
    friend std::unique_ptr<Device> CreateGlDevice();
    GlDevice() = default;
    bool Init();
    bool BuildProgram(int maxLights);
    bool MakeCurrent();

    // Triangles are gathered while no state changes and drawn in one call when one does.
    void Flush();
    void ApplyState();
    void UploadLights();
    void ApplyCulling();
    GLuint TextureFor(const DeviceTexture& texture);
    void ForgetUnusedTextures();

    struct CachedTexture {
        GLuint id = 0;
        uint64_t lastUsedFrame = 0;
    };

    QOffscreenSurface surface_;
    QOpenGLContext context_;
    QOpenGLFunctions* gl_ = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> target_;
    QOpenGLShaderProgram program_;
    GLuint vertexBuffer_ = 0;
    GLuint vertexArray_ = 0;
    int maxLights_ = 0;

    Viewport viewport_;
    Matrix4 world_, view_, projection_;
    bool zEnable_ = true;
    bool alphaBlend_ = false;
    bool specularEnable_ = false;
    uint32_t cullMode_ = 3;  // counter-clockwise culled, the classic default
    uint32_t ambient_ = 0;
    bool linearFilter_ = false;
    std::map<int, Light> lights_;
    std::map<int, bool> lightOn_;
    Material material_;
    // The texture bound by SetTexture, resolved at once so that the caller may drop its own.
    GLuint textureId_ = 0;
    bool hasColorKey_ = false;
    uint32_t colorKey_ = 0;
    std::map<qint64, CachedTexture> textures_;  // by QImage::cacheKey
    uint64_t frameNumber_ = 0;

    std::vector<Vertex> pending_;
    bool stateDirty_ = true;
    bool lightsDirty_ = true;
};
