#pragma once
// A graphics driver double: what it offers and which creations fail come from a script that the
// test fills; every creation is logged. Installing the script makes it the driver factory, so
// every DirectDraw object created (at start and on a size change) reads the same script.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "RecordingDevice.h"
#include "render/DeviceSetup.h"

struct DriverScript {
    bool rootFails = false;  // the root object makes no driver
    std::vector<std::string> deviceIds = {RgbDeviceGuid, HalDeviceGuid};
    std::vector<DisplayMode> modes = {{320, 240}, {640, 480}, {800, 600}};
    std::vector<uint32_t> zFormats = {PlainZBufferFlags};
    std::set<std::string> failingDevices;           // CreateDevice answers null for these
    std::set<std::string> devicesUnableToDraw;      // made, but PrepareDrawing answers false
    std::set<SurfaceKind> surfacesFailingFirstTry;  // fail in video memory only
    std::set<SurfaceKind> surfacesFailing;          // fail on both tries
    std::set<std::pair<int, int>> failingSizes;     // render targets of these sizes fail
    bool attachFails = false;
    bool logDeviceCalls = false;  // the devices' calls go into the log too, as "device: …"

    // "DirectDrawCreate", "CreateSurface RenderTarget 640x480 system", "CreateDevice IID_…"…
    std::vector<std::string> log;
    int driversMade = 0;
    RecordingDevice* lastDevice = nullptr;  // owned by the graphics state

    DriverScript();   // installs itself as the driver factory
    ~DriverScript();  // removes the factory and resets the graphics state
};
