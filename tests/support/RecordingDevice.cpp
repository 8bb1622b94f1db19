/*
 * Each Device call becomes one line of text through Record, which appends it to calls and, when
 * alsoLogTo is set, also to a shared log with a "device: " prefix, so the device's lines fall in
 * order with those of whoever owns that log. Some calls also keep state for the tests:
 * CreateTarget sets the frame size, SetTransform keeps the view and projection matrices, and
 * DrawTriangleList collects the vertices.
 */
#include "RecordingDevice.h"

#include <cstdio>

#include "render/Lighting.h"

namespace {
std::string Hex(uint32_t v, int digits) {
    char buf[16];
    // The * takes the width from digits and 0 pads with zeros; e.g. 0xFF with 8 digits gives
    // 000000FF.
    std::snprintf(buf, sizeof buf, "%0*X", digits, v);
    return buf;
}
std::string Num(float v) {
    char buf[32];
    // %g drops trailing zeros, so 1.0f is written as 1 and 0.5f as 0.5.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}
}  // namespace

bool RecordingDevice::CreateTarget(int w, int h) {
    Record("CreateTarget " + std::to_string(w) + "x" + std::to_string(h));
    // Logged before the failure check, so a refused CreateTarget still shows in calls and keeps
    // the old width and height.
    if (failTarget) return false;
    width = w, height = h;
    return true;
}

void RecordingDevice::SetViewport(const Viewport& vp) {
    Record("SetViewport " + std::to_string(vp.x) + " " + std::to_string(vp.y) + " " +
           std::to_string(vp.width) + " " + std::to_string(vp.height) + " " + Num(vp.minZ) + " " +
           Num(vp.maxZ));
}

void RecordingDevice::SetTransform(TransformKind kind, const Matrix4& m) {
    Record("SetTransform " + std::to_string(static_cast<int>(kind)));
    // Only the view and projection matrices are kept; every other transform kind is only logged.
    if (kind == TransformKind::View) view = m;
    if (kind == TransformKind::Projection) projection = m;
}

void RecordingDevice::SetRenderState(int state, uint32_t value) {
    // The ambient state is shown as an 8-digit hex colour, and every other state as a decimal
    // number.
    Record("SetRenderState " + std::to_string(state) + " " +
           (state == RenderState::Ambient ? Hex(value, 8) : std::to_string(value)));
}

void RecordingDevice::SetTextureFilterLinear(bool linear) {
    Record(std::string("SetTextureFilterLinear ") + (linear ? "on" : "off"));
}

bool RecordingDevice::SetLight(int index, const Light& light) {
    // Answers with LightIsValid's verdict, and a refused light gets " refused" on its line.
    bool taken = LightIsValid(light);
    Record("SetLight " + std::to_string(index) + (taken ? "" : " refused"));
    return taken;
}

void RecordingDevice::LightEnable(int index, bool on) {
    Record("LightEnable " + std::to_string(index) + (on ? " on" : " off"));
}

void RecordingDevice::SetMaterial(const Material& material) {
    Record("SetMaterial power=" + Num(material.power));
}

void RecordingDevice::SetTexture(const DeviceTexture* texture) {
    // Only the low 24 bits of the colour key are shown; a null texture is logged as "none".
    Record(texture ? "SetTexture key=" + Hex(texture->colorKey & 0xFFFFFF, 6)
                   : std::string("SetTexture none"));
}

void RecordingDevice::ReleaseTexture(const DeviceTexture& texture) {
    Record("ReleaseTexture key=" + Hex(texture.colorKey & 0xFFFFFF, 6));
}

void RecordingDevice::Clear(uint32_t color, float z) {
    Record("Clear " + Hex(color, 8) + " " + Num(z));
}

void RecordingDevice::BeginScene() { Record("BeginScene"); }
void RecordingDevice::EndScene() { Record("EndScene"); }

void RecordingDevice::DrawTriangleList(const Vertex* vertices, int count) {
    Record("DrawTriangleList " + std::to_string(count));
    // count is taken as a number of vertices, and all of them are appended to drawn.
    drawn.insert(drawn.end(), vertices, vertices + count);
}

QImage RecordingDevice::Frame() {
    QImage frame(width, height, QImage::Format_ARGB32);
    // Nothing is rendered: the frame is the target's size filled with opaque grey, and it is a
    // null image while no target has been created.
    frame.fill(0xFF808080u);
    return frame;
}

void RecordingDevice::Record(std::string line) {
    if (alsoLogTo) alsoLogTo->push_back("device: " + line);
    calls.push_back(std::move(line));
}

std::vector<std::string> RecordingDevice::CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& c : calls)
        if (c.rfind(prefix, 0) == 0) found.push_back(c);
    return found;
}
