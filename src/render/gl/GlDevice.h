#pragma once
// The hardware kind of the 3D device: OpenGL through Qt, off screen. It draws into a framebuffer
// object of the render size and reads the finished frame back for stretching onto the view.
// A shader does the work of the fixed-function pipeline (per-vertex lighting, a modulating
// texture with a colour key, the cull modes, the z-buffer); the matrices stay the left-handed
// row-vector ones and are converted only at the edge (clip-space z and the image's row order).
// Draw calls are costly on a software OpenGL, so a frame's triangles are queued and drawn in
// as few calls as the state allows.
#include <map>
#include <memory>
#include <vector>

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QOpenGLFramebufferObject>
#include <QOpenGLShaderProgram>

#include "render/Device.h"
#include "render/gl/GlTexturePages.h"

// The OpenGL device, or null when no OpenGL context can be made (no display, no OpenGL 3.0), so
// that start-up can fall back to the software kind. Its shaders are compiled when drawing first
// needs them; PrepareDrawing answers false when the driver refuses them.
std::unique_ptr<Device> CreateGlDevice();

class GlDevice final : public Device {
public:
    ~GlDevice() override;

    // Gives back every OpenGL object; the device draws nothing afterwards. Runs by itself when
    // the application object goes, since OpenGL cannot outlive it.
    void ReleaseGl();

    // The bytes of video memory the device's copies of textures take.
    size_t TextureStorageBytes() const { return textures_.StorageBytes(); }

    std::string KindName() const override { return "Hardware"; }
    bool CreateTarget(int width, int height) override;
    bool CanCreateTarget(int width, int height) const override;
    bool PrepareDrawing() override;
    void SetViewport(const Viewport& vp) override;
    void SetTransform(TransformKind kind, const Matrix4& m) override;
    void SetRenderState(int state, uint32_t value) override;
    void SetTextureFilterLinear(bool linear) override;
    bool SetLight(int index, const Light& light) override;
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material& material) override;
    void SetTexture(const DeviceTexture* texture) override;
    void ReleaseTexture(const DeviceTexture& texture) override;
    void Clear(uint32_t color, float z) override;
    void BeginScene() override;
    void EndScene() override;
    void DrawTriangleList(const Vertex* vertices, int count) override;
    QImage Frame() override;

private:
    friend std::unique_ptr<Device> CreateGlDevice();
    GlDevice();
    bool Init();
    void ReadTargetLimits();
    bool BuildProgram();
    bool MakeCurrent();

    // What one draw call keeps for all its triangles.
    struct CallState {
        Viewport viewport;
        Matrix4 world, view, projection;
        bool zEnable = true;
        bool specular = false;
        bool linearFilter = false;
        uint32_t ambient = 0;
    };
    // What travels with every vertex (see GlShaders.h for the layout).
    struct VertexState {
        float matDiffuse[4] = {0, 0, 0, 0};
        float matAmbientPower[4] = {0, 0, 0, 0};
        float matSpecularCull[4] = {0, 0, 0, 3};  // counter-clockwise culled, the default
        float matEmissiveLayer[4] = {0, 0, 0, 0};
        float colorKey[4] = {0, 0, 0, 0};
    };
    struct GpuVertex {
        Vertex vertex;
        VertexState state;
    };
    // A run of queued triangles (their indices) drawn in one call.
    struct Batch {
        CallState state;
        GLuint page = 0;  // the texture page, 0 while the run has no textured triangle
        int first = 0;
        int count = 0;
    };

    // The triangles of a frame are queued and drawn from one vertex buffer when the frame is
    // needed (EndScene, Clear, Frame) or the lights change.
    void Flush();
    void ApplyState(const CallState& s, const CallState* previous);
    void UploadLights();
    void FillBuffer(GLenum target, GLuint buffer, size_t& capacity, const void* data, size_t size);

    std::unique_ptr<QOffscreenSurface> surface_;
    std::unique_ptr<QOpenGLContext> context_;
    QOpenGLExtraFunctions* gl_ = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> target_;
    std::unique_ptr<QOpenGLShaderProgram> program_;
    GlTexturePages textures_;
    GLuint vertexBuffer_ = 0, indexBuffer_ = 0;
    size_t vertexCapacity_ = 0, indexCapacity_ = 0;  // bytes
    GLuint vertexArray_ = 0;
    GLuint lightTable_ = 0;  // a float texture, a row of six texels per enabled light
    GLint maxLights_ = 0;
    GLint maxTargetWidth_ = 0, maxTargetHeight_ = 0;
    bool programTried_ = false;  // program_ stays null when the driver refused the shaders
    struct Uniforms {
        int world, viewProjection, normalMatrix, eye, globalAmbient, specularEnable, linear,
            textures, lightCount, lights;  // lights: the light table's texture unit
    } uniforms_{};

    CallState callState_;
    bool callStateChanged_ = true;
    VertexState vertexState_;
    GLuint page_ = 0;             // the page of the current texture, 0 when untextured
    uint64_t textureSerial_ = 0;  // the current texture, 0 when untextured
    std::map<int, Light> lights_;
    std::map<int, bool> lightOn_;
    bool lightsDirty_ = true;
    uint64_t frameNumber_ = 0;

    std::vector<GpuVertex> vertices_;
    std::vector<GLuint> indices_;
    std::vector<uint32_t> readBack_;  // the target's pixels, bottom row first
    std::vector<Batch> batches_;
};
