/*
 * ScriptedDriver answers each GraphicsDriver query from the DriverScript it holds by reference and
 * logs every creation into that script's log. DriverScript's constructor resets the graphics state
 * and installs a factory that makes one such driver per request, so every driver made while the
 * script lives reads and writes the same script; the destructor undoes both.
 */
#include "ScriptedDriver.h"

namespace {

const char* KindName(SurfaceKind kind) {
    switch (kind) {
        case SurfaceKind::Primary:
            return "Primary";
        case SurfaceKind::RenderTarget:
            return "RenderTarget";
        // Any kind other than Primary and RenderTarget is named ZBuffer.
        default:
            return "ZBuffer";
    }
}

class ScriptedDriver : public GraphicsDriver {
public:
    explicit ScriptedDriver(DriverScript& script) : s_(script) {}

    std::vector<std::string> DeviceIds() override { return s_.deviceIds; }
    std::vector<DisplayMode> EnumDisplayModes() override { return s_.modes; }
    std::vector<uint32_t> ZBufferFormats(const std::string&) override { return s_.zFormats; }

    bool CreateSurface(SurfaceKind kind, int width, int height, bool systemMemory) override {
        s_.log.push_back(std::string("CreateSurface ") + KindName(kind) + " " +
                         std::to_string(width) + "x" + std::to_string(height) +
                         (systemMemory ? " system" : " video"));
        // A kind in surfacesFailing always fails; one in surfacesFailingFirstTry fails only in
        // video memory, so a retry in system memory succeeds; a render target whose size is in
        // failingSizes fails in either memory.
        if (s_.surfacesFailing.count(kind)) return false;
        if (!systemMemory && s_.surfacesFailingFirstTry.count(kind)) return false;
        return !(kind == SurfaceKind::RenderTarget && s_.failingSizes.count({width, height}));
    }

    bool AttachZBuffer() override {
        s_.log.push_back("AttachZBuffer");
        return !s_.attachFails;
    }

    std::unique_ptr<Device> CreateDevice(const std::string& guid, int width, int height) override {
        s_.log.push_back("CreateDevice " + guid);
        // A failing guid is still logged before null is returned.
        if (s_.failingDevices.count(guid)) return nullptr;
        auto device = std::make_unique<RecordingDevice>();
        if (s_.logDeviceCalls) device->alsoLogTo = &s_.log;
        device->drawingFails = s_.devicesUnableToDraw.count(guid) > 0;
        // The target is made at once, so its CreateTarget line comes first in the device's calls,
        // and in the shared log when logDeviceCalls is on.
        device->CreateTarget(width, height);
        // A plain pointer; ownership leaves with the returned unique_ptr.
        s_.lastDevice = device.get();
        return device;
    }

private:
    DriverScript& s_;
};

}  // namespace

DriverScript::DriverScript() {
    ResetGraphics();
    // The factory captures this, so the script must outlive every call to it; the destructor
    // removes it.
    InstallDriverFactory([this]() -> std::unique_ptr<GraphicsDriver> {
        log.push_back("DirectDrawCreate");
        // A failing root is still logged but not counted in driversMade.
        if (rootFails) return nullptr;
        ++driversMade;
        return std::make_unique<ScriptedDriver>(*this);
    });
}

DriverScript::~DriverScript() {
    ResetGraphics();
    InstallDriverFactory(nullptr);
}
