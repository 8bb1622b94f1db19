#pragma once
// A 3D device double that records every call as a line of text, in order, so tests can check
// which states were set and when.
#include <string>
#include <vector>

#include "render/Device.h"

class RecordingDevice : public Device {
public:
    // Lines such as "SetTexture key=FF00FF", "ReleaseTexture key=FF00FF", "SetMaterial power=2",
    // "SetRenderState 22 3", "DrawTriangleList 6", "SetLight 0", "LightEnable 0 on",
    // "Clear FFFFFFFF 1".
    std::vector<std::string> calls;
    bool failTarget = false;    // CreateTarget answers false
    bool drawingFails = false;  // PrepareDrawing answers false
    int drawingPrepared = 0;    // PrepareDrawing calls (not in `calls`)
    int width = 0, height = 0;
    Matrix4 view, projection;
    std::vector<Vertex> drawn;                      // every vertex drawn, in order
    std::vector<std::string>* alsoLogTo = nullptr;  // a second log that outlives the device

    std::string KindName() const override { return "Recording"; }
    bool CreateTarget(int w, int h) override;
    bool CanCreateTarget(int w, int h) const override { return w > 0 && h > 0 && !failTarget; }
    bool PrepareDrawing() override {
        ++drawingPrepared;
        return !drawingFails;
    }
    void SetViewport(const Viewport& vp) override;
    void SetTransform(TransformKind kind, const Matrix4& m) override;
    void SetRenderState(int state, uint32_t value) override;
    void SetTextureFilterLinear(bool linear) override;
    bool SetLight(int index, const Light& light) override;  // refuses what LightIsValid refuses
    void LightEnable(int index, bool on) override;
    void SetMaterial(const Material& material) override;
    void SetTexture(const DeviceTexture* texture) override;
    void ReleaseTexture(const DeviceTexture& texture) override;
    void Clear(uint32_t color, float z) override;
    void BeginScene() override;
    void EndScene() override;
    void DrawTriangleList(const Vertex* vertices, int count) override;
    QImage Frame() override;  // the target's size, filled grey

    // The calls whose line starts with `prefix`.
    std::vector<std::string> CallsStartingWith(const std::string& prefix) const;

private:
    void Record(std::string line);
};
