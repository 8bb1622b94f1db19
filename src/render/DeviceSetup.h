#pragma once
// The graphics start-up and shut-down: the display driver object, the kind of 3D device, the
// list of render sizes, the render target with its z-buffer, the device with its fixed states,
// and the default material and light that new materials and lights start from.
//
// A start-up failure shows its message, releases everything and answers false; the caller then
// ends the program (main returns non-zero).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "render/Device.h"

inline constexpr const char* HalDeviceGuid = "IID_IDirect3DHALDevice";
inline constexpr const char* RgbDeviceGuid = "IID_IDirect3DRGBDevice";
inline constexpr const char* RefDeviceGuid = "IID_IDirect3DREFDevice";

inline constexpr const char* DirectXFailedMessage =
    "There was an error while loading DirectX. You need DirectX 7 or higher. Wasn't able to init "
    "NorrikCAD.";
inline constexpr const char* NoZBufferMessage = "Your graphics card doesn't support a Z-buffer.";
inline constexpr const char* DirectDrawFailedMessage =
    "There was an error while loading DirectDraw. Wasn't able to init NorrikCAD.";
inline constexpr const char* Direct3dFailedMessage =
    "There was an error while loading Direct3d. Wasn't able to init NorrikCAD.";
inline constexpr const char* ResolutionFailedMessage = "Wasn't able to use this resolution.";

// The pixel-format flag of a plain z-buffer (no stencil, nothing else).
inline constexpr uint32_t PlainZBufferFlags = 0x400;

struct DisplayMode {
    int16_t width = 0, height = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct ClearRectangle {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
};

enum class SurfaceKind { Primary, RenderTarget, ZBuffer };

// The display driver object and its 3D object: what the platform offers for drawing.
class GraphicsDriver {
public:
    virtual ~GraphicsDriver() = default;
    // The identifier strings of the 3D devices, in the driver's order.
    virtual std::vector<std::string> DeviceIds() = 0;
    // Every display mode the driver offers, in its order (doubles possible).
    virtual std::vector<DisplayMode> EnumDisplayModes() = 0;
    // The flags of each z-buffer pixel format of a device kind, in the driver's order.
    virtual std::vector<uint32_t> ZBufferFormats(const std::string& deviceGuid) = 0;
    // One surface of width × height (ignored for the primary one); `systemMemory` on the retry.
    virtual bool CreateSurface(SurfaceKind kind, int width, int height, bool systemMemory) = 0;
    virtual bool AttachZBuffer() = 0;
    // The device of that kind drawing into the render target, or null.
    virtual std::unique_ptr<Device> CreateDevice(const std::string& deviceGuid, int width,
                                                 int height) = 0;
};

// The root object's DirectDrawCreate: a driver object for the default display, or null.
using DriverFactory = std::function<std::unique_ptr<GraphicsDriver>()>;
void InstallDriverFactory(DriverFactory factory);

// The driver of this platform: the hardware kind from `makeHardware` (null, or a maker that
// answers null, when there is none), the software kind from our rasterizer, which also stands
// in for the reference kind. Its display modes are the standard sizes up to 1280 × 1024 that the
// limits of the device kind offered first allow, in ascending order.
using DeviceMaker = std::function<std::unique_ptr<Device>()>;
std::unique_ptr<GraphicsDriver> MakePlatformDriver(DeviceMaker makeHardware);

// The standard render sizes, ascending.
const std::vector<DisplayMode>& StandardDisplayModes();

struct GraphicsState {
    std::unique_ptr<GraphicsDriver> DDObj;  // with its 3D object
    std::unique_ptr<Device> D3DDev;
    bool SurfacesMade = false;  // the primary surface and the render target with its z-buffer
    std::string DeviceGuid;
    std::vector<DisplayMode> DisplayModes;
    DisplayMode CurMode;
    ClearRectangle ClearRect;
    float ActIntens = 1;  // intensity of the indirect light, 0..1
    // The render size follows the view ("Size of the view" in the 3D settings): the projection
    // then keeps the picture's proportions instead of drawing a square field stretched onto it.
    bool KeepAspect = false;
    // The render size chosen in an earlier run: the start takes it where the kind offers it.
    DisplayMode PreferredMode;
};

GraphicsState& Graphics();
// Everything back to its start (no driver, no device, empty lists), for tests.
void ResetGraphics();

// The start-up in two steps, so that the window is painted without waiting for the hardware
// kind's driver to load (with OpenGL most of the start's time). StartGraphics runs the start-up
// sequence (InitDirectX, CreateSurfaces(true), InitDevice(true)) with the drivers of
// `softwareKindAlone`: false after its message when the program must end, before any window
// shows. FinishGraphicsStart, called once the window is painted and at the latest when the
// device or the kind is first needed, runs the sequence again with the installed factory and
// takes what it makes when the hardware kind is there; anything that fails on the way leaves the
// software start as it is, without a message, as InitDevice falls back silently from a hardware
// kind it cannot make. Only its first call after StartGraphics does anything.
bool StartGraphics(const DriverFactory& softwareKindAlone);
void FinishGraphicsStart();
// Called when FinishGraphicsStart took the hardware kind, so that what names the kind and the
// render sizes can show them as if the start had chosen them.
void OnGraphicsStartFinished(std::function<void()> hook);

// Start-up step 1. False after its message when the program must end.
bool InitDirectX();
// The render target and its z-buffer for CurMode. AtStart: a failure shows its message,
// releases everything and answers false (the program ends); otherwise "Wasn't able to use this
// resolution." and false.
bool CreateSurfaces(bool AtStart);
// The device on the render target with its fixed states, falling back from the hardware kind
// to the software kind and then the reference kind; failures as for CreateSurfaces.
bool InitDevice(bool AtStart);
void SetProjection(float Near, float Far);
void ReleaseDirectX();
// A new driver object in place of the old one, which is released with its device and surfaces
// (the first step of a render-size change).
void RenewDriver();

// The device in use, or null (after a failure, or before start-up). Finishes the start first.
Device* TheDevice();

// The device in use, made ready to draw (the hardware kind compiles its shaders when first
// asked). A kind that cannot draw is given up the way InitDevice gives up a kind it cannot
// create: the next kind is made for CurMode with the fixed states, without a message. When no
// kind is left, "Wasn't able to use this resolution." is shown and the answer is null; the
// program goes on without a picture. The states a caller gave the old device are not carried
// over.
Device* DrawingDevice();
// Called after DrawingDevice gave a kind up, so that a label naming the kind can follow.
void OnDeviceKindGivenUpLate(std::function<void()> hook);
