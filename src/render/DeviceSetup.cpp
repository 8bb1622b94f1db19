/*
 * Picks, builds and replaces the 3D device, keeping all state in the Graphics() singleton and in
 * statics made on first use. StartGraphics runs InitDirectX, CreateSurfaces and InitDevice, in
 * that order, with a factory that offers only the software kind, then marks the start as pending.
 * The first TheDevice or DrawingDevice call runs FinishGraphicsStart, which repeats the sequence
 * with the installed factory and no boxes shown. It keeps the result only when the hardware kind
 * came up, and otherwise puts the software state back. DrawingDevice later drops kinds that cannot
 * draw, going hardware, software, reference.
 */
#include "render/DeviceSetup.h"

#include <algorithm>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/Prompts.h"
#include "render/DxMatrices.h"
#include "render/SoftwareDevice.h"
#include "scene/SceneState.h"

namespace {

// UsableModes drops every mode wider or taller than these limits.
constexpr int MaxModeWidth = 1280;
constexpr int MaxModeHeight = 1024;
// StartMode picks the last mode at most this tall; on the standard list that is 640×480.
constexpr int StartModeMaxHeight = 480;
constexpr float FieldOfView = 1.570795f;
constexpr float NearPlane = 0.01f;
constexpr float FarPlane = 1000;

// A function-local static is made on first use, so callers from any file find it constructed.
DriverFactory& Factory() {
    static DriverFactory factory;
    return factory;
}

std::function<void()>& KindChangedHook() {
    static std::function<void()> hook;
    return hook;
}

std::function<void()>& StartFinishedHook() {
    static std::function<void()> hook;
    return hook;
}

// Set by StartGraphics, cleared by FinishGraphicsStart and ResetGraphics.
bool& StartFinishPending() {
    static bool pending = false;
    return pending;
}

// The second step of the start shows no box: whatever fails there leaves the software start.
class SilentPrompts : public Prompts {
public:
    // Every question is answered Ok, and a FileDialog returns the unchanged file name, which
    // callers take as a cancel.
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest& request) override { return request.fileName; }
    void SetBusy(bool) override {}
};

// The software kind's buffers, freed when the hardware kind takes over, raised the allocator's
// threshold for mapping blocks of their own; without handing the freed heap back, the program would
// idle with more memory than one that never made them.
void ReturnFreedMemory() {
#ifdef __GLIBC__
    // Hands free heap memory back to the system; other C libraries have no such call, and nothing
    // is done there.
    malloc_trim(0);
#endif
}

// The start-up sequence with the installed factory and no box shown; true when it made
// everything with the hardware kind found there.
bool StartWithHardwareKind() {
    Prompts* shown = InstalledPrompts();
    SilentPrompts silent;
    InstallPrompts(&silent);
    // Evaluation stops at the first false. When InitDirectX picks the software kind because
    // hardware is not listed, no surfaces are made.
    const bool made = InitDirectX() && Graphics().DeviceGuid == HalDeviceGuid &&
                      CreateSurfaces(true) && InitDevice(true);
    InstallPrompts(shown);
    return made;
}

int RasterizerThreads() {
    // hardware_concurrency returns 0 when it cannot tell; 2 is used then. 16 cores give 8 because
    // of the cap.
    unsigned cores = std::thread::hardware_concurrency();
    return cores == 0 ? 2 : static_cast<int>(std::min(cores, 8u));
}

class PlatformDriver : public GraphicsDriver {
public:
    // Probes for the hardware device lazily. One probed device serves for listing, for mode limits
    // and, once, as the device itself.
    explicit PlatformDriver(DeviceMaker makeHardware) : makeHardware_(std::move(makeHardware)) {}

    std::vector<std::string> DeviceIds() override {
        Probe();
        std::vector<std::string> ids = {RgbDeviceGuid};
        // The software id is always listed; the hardware id only when the probe made a device.
        if (probe_) ids.push_back(HalDeviceGuid);
        return ids;
    }

    // The kind's size limits decide; no target is made for the asking.
    std::vector<DisplayMode> EnumDisplayModes() override {
        Probe();
        SoftwareDevice software(1);
        // With no hardware device, a one-thread software device, which makes no target, answers
        // the size questions.
        const Device& device = probe_ ? *probe_ : static_cast<const Device&>(software);
        std::vector<DisplayMode> modes;
        for (const DisplayMode& m : StandardDisplayModes())
            if (device.CanCreateTarget(m.width, m.height)) modes.push_back(m);
        return modes;
    }

    std::vector<uint32_t> ZBufferFormats(const std::string&) override {
        return {PlainZBufferFlags};  // both kinds draw with a plain depth buffer
    }

    // The last argument, system memory, is ignored. Surfaces other than the primary one are
    // limited by the software size for both kinds.
    bool CreateSurface(SurfaceKind kind, int width, int height, bool) override {
        if (kind == SurfaceKind::Primary) return true;
        return width > 0 && height > 0 && width <= SoftwareDevice::MaxTargetSize &&
               height <= SoftwareDevice::MaxTargetSize;
    }

    bool AttachZBuffer() override { return true; }

    std::unique_ptr<Device> CreateDevice(const std::string& guid, int width, int height) override {
        std::unique_ptr<Device> device;
        if (guid == HalDeviceGuid) {
            Probe();
            // The probed device is handed over only once. After that probe_ is empty while probed_
            // stays true, so a second hardware request returns null, and DeviceIds no longer lists
            // hardware until RenewDriver makes a new driver.
            device = std::move(probe_);
        } else if (guid == RgbDeviceGuid || guid == RefDeviceGuid) {
            device = std::make_unique<SoftwareDevice>(RasterizerThreads());
        }
        // A device whose target cannot be made counts as not made, which lets CreateWithFallback
        // try the next kind.
        if (device && device->CreateTarget(width, height)) return device;
        return nullptr;
    }

private:
    // Makes the hardware device once: whether it can be made tells whether the kind is there.
    void Probe() {
        // A failed probe is not tried again.
        if (probed_) return;
        probed_ = true;
        if (makeHardware_) probe_ = makeHardware_();
    }

    DeviceMaker makeHardware_;
    std::unique_ptr<Device> probe_;
    bool probed_ = false;
};

// Returns false, so that callers can return its result directly.
bool FailDirectX() {
    ThePrompts().Message(DirectXFailedMessage, MsgStyle::ErrorOk);
    ReleaseDirectX();
    return false;
}

// A failure of CreateSurfaces or InitDevice: at start the program ends, later the size is
// refused.
bool FailSetup(bool atStart, const char* startMessage) {
    // Later, only the box is shown and the driver is kept, so that another size can be tried.
    if (!atStart) {
        ThePrompts().Message(ResolutionFailedMessage, MsgStyle::ErrorOk);
        return false;
    }
    ThePrompts().Message(startMessage, MsgStyle::ErrorOk);
    ReleaseDirectX();
    return false;
}

std::vector<DisplayMode> UsableModes(const std::vector<DisplayMode>& enumerated) {
    std::vector<DisplayMode> modes;
    for (const DisplayMode& m : enumerated) {
        if (m.width > MaxModeWidth || m.height > MaxModeHeight) continue;
        // Only the first of equal modes is kept, and the order is preserved: two 640×480 entries
        // become one.
        if (std::find(modes.begin(), modes.end(), m) == modes.end()) modes.push_back(m);
    }
    return modes;
}

DisplayMode StartMode(const std::vector<DisplayMode>& modes) {
    // Walks from the end, so the first match is the largest mode that is short enough. InitDirectX
    // calls this only with a non-empty list, which front() needs.
    for (auto it = modes.rbegin(); it != modes.rend(); ++it)
        if (it->height <= StartModeMaxHeight) return *it;
    return modes.front();
}

void FillDefaults() {
    Material& mat = Scene().DefaultMat;
    mat = Material{};
    // Material colours here are on the 0..1 scale, while the light's colours below are on the
    // 0..255 scale that SetLight uses as given.
    mat.ambient = {1, 1, 1, 0};
    mat.specular = {1, 1, 1, 0};
    Light& light = Scene().DefaultLight;
    light = Light{};
    light.dltType = 1;
    light.diffuse = light.specular = light.ambient = {255, 255, 255, 0};
    light.range = 100;
    light.falloff = 1;
    light.attenuation0 = 0;
    light.attenuation1 = 1;
    light.attenuation2 = 0;
    light.theta = 1.57075f;
    light.phi = 3.1415f;
}

// One creation, then once more with the system-memory capability.
bool CreateTwice(GraphicsDriver& driver, SurfaceKind kind, const DisplayMode& size) {
    // The second call, with the system-memory flag, is made only when the first one fails.
    return driver.CreateSurface(kind, size.width, size.height, false) ||
           driver.CreateSurface(kind, size.width, size.height, true);
}

bool HasPlainZBuffer(GraphicsDriver& driver, const std::string& guid) {
    std::vector<uint32_t> formats = driver.ZBufferFormats(guid);
    // PlatformDriver always reports exactly this format.
    return std::find(formats.begin(), formats.end(), PlainZBufferFlags) != formats.end();
}

// The device of DeviceGuid, falling back hardware → software → reference; DeviceGuid keeps the
// kind that was tried last.
std::unique_ptr<Device> CreateWithFallback(GraphicsState& g) {
    // When starting from hardware, a failure goes to software and then to reference; when starting
    // from software, the hardware step is skipped; when starting from reference, nothing else is
    // tried.
    const DisplayMode size = g.CurMode;
    std::unique_ptr<Device> device = g.DDObj->CreateDevice(g.DeviceGuid, size.width, size.height);
    if (!device && g.DeviceGuid == HalDeviceGuid) {
        g.DeviceGuid = RgbDeviceGuid;
        device = g.DDObj->CreateDevice(g.DeviceGuid, size.width, size.height);
    }
    if (!device && g.DeviceGuid == RgbDeviceGuid) {
        g.DeviceGuid = RefDeviceGuid;
        device = g.DDObj->CreateDevice(g.DeviceGuid, size.width, size.height);
    }
    return device;
}

void SetFixedStates(GraphicsState& g) {
    Device& d = *g.D3DDev;
    // The viewport and the clear rectangle both cover the whole current mode.
    d.SetViewport({0, 0, g.CurMode.width, g.CurMode.height, 0, 1});
    g.ClearRect = {0, 0, g.CurMode.width, g.CurMode.height};
    d.SetTextureFilterLinear(true);
    d.SetRenderState(RenderState::ZEnable, 1);
    d.SetRenderState(RenderState::AlphaBlendEnable, 1);
    d.SetRenderState(RenderState::SpecularEnable, 1);
    // The indirect light in use (white at start, where ActIntens is 1): a device made anew for
    // another render size keeps the intensity the user chose.
    d.SetRenderState(RenderState::Ambient, CreateColorRGB(g.ActIntens, g.ActIntens, g.ActIntens));
    // SetProjection gets the device through TheDevice, so it must come after InitDevice has stored
    // D3DDev. Both start sequences run while the pending flag is false, so no nested finish starts
    // there.
    SetProjection(NearPlane, FarPlane);
}

}  // namespace

const std::vector<DisplayMode>& StandardDisplayModes() {
    // Ascending order, which EnumDisplayModes keeps and StartMode relies on when it walks from the
    // end.
    static const std::vector<DisplayMode> modes = {{320, 240},  {400, 300},  {512, 384},
                                                   {640, 480},  {800, 600},  {1024, 768},
                                                   {1152, 864}, {1280, 960}, {1280, 1024}};
    return modes;
}

std::unique_ptr<GraphicsDriver> MakePlatformDriver(DeviceMaker makeHardware) {
    return std::make_unique<PlatformDriver>(std::move(makeHardware));
}

void InstallDriverFactory(DriverFactory factory) { Factory() = std::move(factory); }

GraphicsState& Graphics() {
    static GraphicsState state;
    return state;
}

void ResetGraphics() {
    // Clears the pending start too; the factory and the hooks stay as they are.
    Graphics() = GraphicsState{};
    StartFinishPending() = false;
}

Device* TheDevice() {
    // Completes a pending start first, so the caller gets the final device.
    FinishGraphicsStart();
    return Graphics().D3DDev.get();
}

bool StartGraphics(const DriverFactory& softwareKindAlone) {
    // Swaps in the software-only factory for this sequence alone and restores the installed one
    // afterwards.
    DriverFactory installed = std::move(Factory());
    Factory() = softwareKindAlone;
    const bool started = InitDirectX() && CreateSurfaces(true) && InitDevice(true);
    Factory() = std::move(installed);
    // Without an installed factory nothing is pending, and the software kind stays in use.
    StartFinishPending() = started && Factory();
    return started;
}

void FinishGraphicsStart() {
    if (!StartFinishPending()) return;
    StartFinishPending() = false;
    GraphicsState& g = Graphics();
    // The software state is set aside, and a fresh state keeps only the user's intensity,
    // preferred mode and aspect setting, so the hardware device starts with the same ones.
    GraphicsState start = std::move(g);
    g = GraphicsState{};
    g.ActIntens = start.ActIntens;
    g.PreferredMode = start.PreferredMode;
    g.KeepAspect = start.KeepAspect;
    if (!StartWithHardwareKind()) {
        // The failed attempt's driver and device are destroyed when the software state replaces
        // them.
        g = std::move(start);
        return;
    }
    // Dropping the software device frees its buffers before the trim.
    start = GraphicsState{};
    ReturnFreedMemory();
    if (StartFinishedHook()) StartFinishedHook()();
}

void OnGraphicsStartFinished(std::function<void()> hook) { StartFinishedHook() = std::move(hook); }

bool InitDirectX() {
    GraphicsState& g = Graphics();
    // With no factory, or a factory that makes nothing, the error box is shown and false is
    // returned.
    g.DDObj = Factory() ? Factory()() : nullptr;
    if (!g.DDObj) return FailDirectX();
    std::vector<std::string> ids = g.DDObj->DeviceIds();
    bool hardware = std::find(ids.begin(), ids.end(), HalDeviceGuid) != ids.end();
    bool software = std::find(ids.begin(), ids.end(), RgbDeviceGuid) != ids.end();
    if (!hardware && !software) return FailDirectX();
    // Hardware is preferred whenever it is listed.
    g.DeviceGuid = hardware ? HalDeviceGuid : RgbDeviceGuid;
    g.DisplayModes = UsableModes(g.DDObj->EnumDisplayModes());
    if (g.DisplayModes.empty()) return FailDirectX();
    const bool offered = std::find(g.DisplayModes.begin(), g.DisplayModes.end(), g.PreferredMode) !=
                         g.DisplayModes.end();
    // The preferred mode is used only if it survived UsableModes; otherwise StartMode chooses.
    g.CurMode = offered ? g.PreferredMode : StartMode(g.DisplayModes);
    FillDefaults();
    return true;
}

bool CreateSurfaces(bool AtStart) {
    GraphicsState& g = Graphics();
    // Cleared first, so that after any failure InitDevice refuses to make a device.
    g.SurfacesMade = false;
    if (!g.DDObj) return FailSetup(AtStart, DirectDrawFailedMessage);
    GraphicsDriver& driver = *g.DDObj;
    if (!CreateTwice(driver, SurfaceKind::Primary, g.CurMode) ||
        !CreateTwice(driver, SurfaceKind::RenderTarget, g.CurMode))
        return FailSetup(AtStart, DirectDrawFailedMessage);
    if (!HasPlainZBuffer(driver, g.DeviceGuid)) {
        // Two boxes appear then: this one and the one from FailSetup.
        ThePrompts().Message(NoZBufferMessage, MsgStyle::ErrorOk);
        return FailSetup(AtStart, DirectDrawFailedMessage);
    }
    if (!CreateTwice(driver, SurfaceKind::ZBuffer, g.CurMode) || !driver.AttachZBuffer())
        return FailSetup(AtStart, DirectDrawFailedMessage);
    g.SurfacesMade = true;
    return true;
}

bool InitDevice(bool AtStart) {
    GraphicsState& g = Graphics();
    g.D3DDev.reset();  // the device of the render target being replaced
    // Without a driver and surfaces no device is made.
    if (!g.DDObj || !g.SurfacesMade) return FailSetup(AtStart, Direct3dFailedMessage);
    g.D3DDev = CreateWithFallback(g);
    if (!g.D3DDev) return FailSetup(AtStart, Direct3dFailedMessage);
    SetFixedStates(g);
    return true;
}

Device* DrawingDevice() {
    FinishGraphicsStart();
    GraphicsState& g = Graphics();
    const std::string kindBefore = g.DeviceGuid;
    // Each device that cannot draw moves DeviceGuid one step, hardware to software to reference.
    // For example, hardware fails PrepareDrawing; the software kind is made for the current mode
    // and asked again. At reference, or when InitDevice fails, the loop stops and null is
    // returned.
    while (g.D3DDev && !g.D3DDev->PrepareDrawing()) {
        // The kind cannot draw after all: it is given up as when its creation fails, and the
        // next kind is made for the render size in use.
        g.D3DDev.reset();
        if (g.DeviceGuid == RefDeviceGuid) {
            ThePrompts().Message(ResolutionFailedMessage, MsgStyle::ErrorOk);
            break;
        }
        g.DeviceGuid = g.DeviceGuid == HalDeviceGuid ? RgbDeviceGuid : RefDeviceGuid;
        if (!InitDevice(false)) break;
    }
    // The hook runs once, after the loop, even when the loop ended with no device.
    if (g.DeviceGuid != kindBefore && KindChangedHook()) KindChangedHook()();
    return g.D3DDev.get();
}

void OnDeviceKindGivenUpLate(std::function<void()> hook) { KindChangedHook() = std::move(hook); }

void SetProjection(float Near, float Far) {
    Device* d = TheDevice();
    if (!d) return;
    Matrix4 projection = ProjectionMatrix(Near, Far, FieldOfView);
    const GraphicsState& g = Graphics();
    // The field of view stays a right angle from top to bottom and widens with the picture.
    if (g.KeepAspect && g.CurMode.width > 0 && g.CurMode.height > 0)
        projection.m[0][0] *= static_cast<float>(g.CurMode.height) / g.CurMode.width;
    d->SetTransform(TransformKind::Projection, projection);
}

void ReleaseDirectX() {
    GraphicsState& g = Graphics();
    // The device is released before the driver that made it.
    g.D3DDev.reset();
    g.DDObj.reset();
    g.SurfacesMade = false;
}

void RenewDriver() {
    ReleaseDirectX();
    // A new driver from the installed factory probes the hardware again; the driver is null when
    // no factory is installed.
    Graphics().DDObj = Factory() ? Factory()() : nullptr;
}
