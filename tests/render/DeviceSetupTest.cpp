/*
 * Checks the graphics start-up against a scripted driver. InitDirectX picks the device kind and
 * the render sizes, CreateSurfaces makes the primary, render-target and z-buffer surfaces, and
 * InitDevice creates a device, falling back from the hardware kind to RGB and then to the
 * reference kind. The DriverScript's fields decide what the driver enumerates and which calls
 * fail, while its log and the last device's call list record what was done; every error box must
 * be announced to the prompts beforehand. Tests call InitDirectX, then CreateSurfaces, then
 * InitDevice, with ResetGraphics between cases because the results live in Graphics(). Later tests
 * cover a kind given up only when DrawingDevice first needs it to draw, the platform driver from
 * MakePlatformDriver, and the two-step start that FinishGraphicsStart completes with the hardware
 * kind.
 */
#include "render/DeviceSetup.h"

#include <cstring>
#include <functional>

#include <gtest/gtest.h>

#include "scene/SceneState.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"

namespace {

// Gives the raw bits of a float through memcpy, so theta and phi are compared exactly rather than
// within a tolerance.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// Each test gets a new DriverScript and ScriptedPrompts. The script decides what the driver
// enumerates and which calls fail, and it logs the calls made.
class DeviceSetupTest : public testing::Test {
protected:
    void SetUp() override { ResetScene(); }
    DriverScript script;
    ScriptedPrompts prompts;
};

TEST_F(DeviceSetupTest, DeviceKindFromTheEnumeratedIdentifiers) {
    struct Case {
        std::vector<std::string> ids;
        const char* expected;  // null: the start-up fails
    } cases[] = {
        {{RgbDeviceGuid, HalDeviceGuid}, HalDeviceGuid},
        {{HalDeviceGuid}, HalDeviceGuid},
        {{RgbDeviceGuid}, RgbDeviceGuid},
        {{"IID_IDirect3DRefDevice", "iid_idirect3dhaldevice"},
         nullptr},  // exact and case-sensitive
        {{}, nullptr},
    };
    for (const Case& k : cases) {
        // Reset for each case, since InitDirectX keeps its results in Graphics().
        ResetGraphics();
        script.deviceIds = k.ids;
        // The failure message is queued only for the cases that must fail.
        if (!k.expected) prompts.ExpectMessage(DirectXFailedMessage, MsgStyle::ErrorOk);
        EXPECT_EQ(InitDirectX(), k.expected != nullptr);
        if (k.expected) {
            EXPECT_EQ(Graphics().DeviceGuid, k.expected);
        } else {
            EXPECT_EQ(Graphics().DDObj, nullptr);  // released
        }
    }
}

TEST_F(DeviceSetupTest, NoDriverObjectEndsTheStart) {
    // The driver's root object cannot be made, so InitDirectX fails with the same message as a
    // failed kind lookup.
    script.rootFails = true;
    prompts.ExpectMessage(DirectXFailedMessage, MsgStyle::ErrorOk);
    EXPECT_FALSE(InitDirectX());
}

TEST_F(DeviceSetupTest, RenderSizesAndTheStartSize) {
    struct Case {
        std::vector<DisplayMode> enumerated;
        std::vector<DisplayMode> list;
        DisplayMode start;
    } cases[] = {
        // 640 × 480 in three colour depths gives one entry.
        {{{640, 480}, {640, 480}, {800, 600}, {640, 480}}, {{640, 480}, {800, 600}}, {640, 480}},
        // Wider than 1280 or taller than 1024 is dropped; the start is the last up to 480 high.
        {{{320, 240}, {640, 480}, {800, 600}, {1600, 1200}},
         {{320, 240}, {640, 480}, {800, 600}},
         {640, 480}},
        {{{1280, 1024}, {1280, 1200}, {1440, 900}}, {{1280, 1024}}, {1280, 1024}},
        // The driver's order is kept: the last one up to 480 high, not the largest.
        {{{640, 480}, {320, 240}, {1024, 768}}, {{640, 480}, {320, 240}, {1024, 768}}, {320, 240}},
        // None up to 480 high: the first.
        {{{1024, 768}, {800, 600}}, {{1024, 768}, {800, 600}}, {1024, 768}},
    };
    // In the third case, 1280 × 1200 is too tall and 1440 × 900 too wide, leaving only 1280 ×
    // 1024. That size is also the start, since nothing is 480 high or less.
    for (const Case& k : cases) {
        ResetGraphics();
        script.modes = k.enumerated;
        ASSERT_TRUE(InitDirectX());
        EXPECT_EQ(Graphics().DisplayModes, k.list);
        EXPECT_EQ(Graphics().CurMode, k.start);
    }
    // A driver whose only size is dropped leaves no size at all, and the start fails.
    ResetGraphics();
    script.modes = {{1600, 1200}};
    prompts.ExpectMessage(DirectXFailedMessage, MsgStyle::ErrorOk);
    EXPECT_FALSE(InitDirectX());
}

TEST_F(DeviceSetupTest, DefaultMaterialAndLight) {
    ASSERT_TRUE(InitDirectX());
    const Material& m = Scene().DefaultMat;
    EXPECT_EQ(m.diffuse, (Color4{0, 0, 0, 0}));
    EXPECT_EQ(m.ambient, (Color4{1, 1, 1, 0}));
    EXPECT_EQ(m.specular, (Color4{1, 1, 1, 0}));
    EXPECT_EQ(m.emissive, (Color4{0, 0, 0, 0}));
    EXPECT_EQ(m.power, 0);
    const Light& l = Scene().DefaultLight;
    EXPECT_EQ(l.dltType, 1);
    for (const Color4& c : {l.diffuse, l.specular, l.ambient})
        EXPECT_EQ(c, (Color4{255, 255, 255, 0}));
    EXPECT_EQ(l.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(l.direction, (Vec3{0, 0, 0}));
    EXPECT_EQ(l.range, 100);
    EXPECT_EQ(l.falloff, 1);
    EXPECT_EQ(l.attenuation0, 0);
    EXPECT_EQ(l.attenuation1, 1);
    EXPECT_EQ(l.attenuation2, 0);
    // Compared by bit pattern, so a float that differs only in its last bit fails.
    EXPECT_EQ(Bits(l.theta), 0x3FC90E56u);
    EXPECT_EQ(Bits(l.phi), 0x40490E56u);
}

TEST_F(DeviceSetupTest, SurfacesAreRetriedInSystemMemory) {
    ASSERT_TRUE(InitDirectX());
    // Primary and ZBuffer fail in video memory and succeed in system memory. The render target
    // succeeds at once, so it has only one line.
    script.surfacesFailingFirstTry = {SurfaceKind::Primary, SurfaceKind::ZBuffer};
    // The log is cleared after InitDirectX so that only the surface calls remain, all at the 640 ×
    // 480 size in use.
    script.log.clear();
    ASSERT_TRUE(CreateSurfaces(true));
    EXPECT_EQ(script.log, (std::vector<std::string>{
                              "CreateSurface Primary 640x480 video",
                              "CreateSurface Primary 640x480 system",
                              "CreateSurface RenderTarget 640x480 video",
                              "CreateSurface ZBuffer 640x480 video",
                              "CreateSurface ZBuffer 640x480 system",
                              "AttachZBuffer",
                          }));
}

TEST_F(DeviceSetupTest, SurfaceFailuresAtStartAndOnASizeChange) {
    struct Case {
        SurfaceKind failing;
        bool attach;
    } cases[] = {{SurfaceKind::Primary, false},
                 {SurfaceKind::RenderTarget, false},
                 {SurfaceKind::ZBuffer, false},
                 {SurfaceKind::Primary, true}};
    // When attach is true, every surface is made but attaching the z-buffer fails.
    for (const Case& k : cases) {
        for (bool atStart : {true, false}) {
            ResetGraphics();
            // script is a fixture member that lasts across iterations, so the previous case's
            // failing surface is cleared first.
            script.surfacesFailing.clear();
            script.attachFails = k.attach;
            if (!k.attach) script.surfacesFailing = {k.failing};
            ASSERT_TRUE(InitDirectX());
            // The message depends on the moment: DirectDrawFailedMessage at start,
            // ResolutionFailedMessage on a later size change.
            prompts.ExpectMessage(atStart ? DirectDrawFailedMessage : ResolutionFailedMessage,
                                  MsgStyle::ErrorOk);
            EXPECT_FALSE(CreateSurfaces(atStart));
            // At start everything is released (the program ends); later the driver stays.
            EXPECT_EQ(Graphics().DDObj == nullptr, atStart);
        }
    }
}

TEST_F(DeviceSetupTest, OnlyAPlainZBufferFormatIsTaken) {
    struct Case {
        std::vector<uint32_t> formats;
        bool ok;
    } cases[] = {{{0x4400, 0x400}, true},  // a stencil format first, then a plain one
                 {{0x4400, 0x20400}, false},
                 {{}, false}};
    for (const Case& k : cases) {
        for (bool atStart : {true, false}) {
            ResetGraphics();
            script.zFormats = k.formats;
            ASSERT_TRUE(InitDirectX());
            if (!k.ok) {
                // For each failing list, the z-buffer message is expected as well as the start or
                // resolution message.
                prompts.ExpectMessage(NoZBufferMessage, MsgStyle::ErrorOk);
                prompts.ExpectMessage(atStart ? DirectDrawFailedMessage : ResolutionFailedMessage,
                                      MsgStyle::ErrorOk);
            }
            EXPECT_EQ(CreateSurfaces(atStart), k.ok);
        }
    }
}

TEST_F(DeviceSetupTest, DeviceFallsBackHardwareSoftwareReference) {
    struct Case {
        std::vector<std::string> ids;
        // failing holds the kinds whose CreateDevice fails; tried holds the kinds CreateDevice was
        // called for, in order.
        std::set<std::string> failing;
        const char* kindAfter;
        bool ok;
        std::vector<std::string> tried;
    } cases[] = {
        {{RgbDeviceGuid, HalDeviceGuid}, {}, HalDeviceGuid, true, {HalDeviceGuid}},
        {{RgbDeviceGuid, HalDeviceGuid},
         {HalDeviceGuid},
         RgbDeviceGuid,
         true,
         {HalDeviceGuid, RgbDeviceGuid}},
        {{RgbDeviceGuid, HalDeviceGuid},
         {HalDeviceGuid, RgbDeviceGuid},
         RefDeviceGuid,
         true,
         {HalDeviceGuid, RgbDeviceGuid, RefDeviceGuid}},
        {{RgbDeviceGuid}, {RgbDeviceGuid}, RefDeviceGuid, true, {RgbDeviceGuid, RefDeviceGuid}},
        {{RgbDeviceGuid, HalDeviceGuid},
         {HalDeviceGuid, RgbDeviceGuid, RefDeviceGuid},
         RefDeviceGuid,
         false,
         {HalDeviceGuid, RgbDeviceGuid, RefDeviceGuid}},
    };
    for (const Case& k : cases) {
        ResetGraphics();
        script.deviceIds = k.ids;
        script.failingDevices = k.failing;
        ASSERT_TRUE(InitDirectX());
        ASSERT_TRUE(CreateSurfaces(true));
        script.log.clear();
        if (!k.ok) prompts.ExpectMessage(Direct3dFailedMessage, MsgStyle::ErrorOk);
        // In the fourth case only RGB is enumerated, yet the reference kind is still tried after
        // RGB fails.
        EXPECT_EQ(InitDevice(true), k.ok);
        std::vector<std::string> tried;
        // substr(13) cuts the 13 characters of "CreateDevice ", leaving only the kind.
        for (const std::string& line : script.log) tried.push_back(line.substr(13));
        EXPECT_EQ(tried, k.tried);
        if (k.ok) {
            EXPECT_EQ(Graphics().DeviceGuid, k.kindAfter);
        }
        EXPECT_EQ(TheDevice() != nullptr, k.ok);
    }
}

TEST_F(DeviceSetupTest, AGivenUpKindIsNotTriedAgain) {
    // Hardware fails during start-up and is given up, so even once it would work, the next
    // InitDevice goes straight to RGB.
    script.failingDevices = {HalDeviceGuid};
    ASSERT_TRUE(InitDirectX());
    ASSERT_TRUE(CreateSurfaces(true));
    ASSERT_TRUE(InitDevice(true));
    script.failingDevices.clear();
    script.log.clear();
    ASSERT_TRUE(InitDevice(false));
    EXPECT_EQ(script.log, (std::vector<std::string>{std::string("CreateDevice ") + RgbDeviceGuid}));
}

TEST_F(DeviceSetupTest, DeviceFailureOnASizeChangeKeepsTheDriver) {
    ASSERT_TRUE(InitDirectX());
    // false here means a size change rather than the start, as in the atStart loops above.
    ASSERT_TRUE(CreateSurfaces(false));
    script.failingDevices = {HalDeviceGuid, RgbDeviceGuid, RefDeviceGuid};
    prompts.ExpectMessage(ResolutionFailedMessage, MsgStyle::ErrorOk);
    // Every kind fails outside the start: ResolutionFailedMessage is shown, and the driver object
    // stays.
    EXPECT_FALSE(InitDevice(false));
    EXPECT_NE(Graphics().DDObj, nullptr);
    EXPECT_EQ(TheDevice(), nullptr);
}

TEST_F(DeviceSetupTest, FixedStatesInOrder) {
    // Of 800 × 600 and 400 × 300, the last one up to 480 high is 400 × 300, so the target,
    // viewport and clear rectangle all use it.
    script.modes = {{800, 600}, {400, 300}};
    ASSERT_TRUE(InitDirectX());
    ASSERT_TRUE(CreateSurfaces(true));
    ASSERT_TRUE(InitDevice(true));
    EXPECT_EQ(script.lastDevice->calls, (std::vector<std::string>{
                                            "CreateTarget 400x300",
                                            "SetViewport 0 0 400 300 0 1",
                                            "SetTextureFilterLinear on",
                                            "SetRenderState 7 1",
                                            "SetRenderState 27 1",
                                            "SetRenderState 29 1",
                                            "SetRenderState 139 FFFFFFFF",
                                            "SetTransform 3",
                                        }));
    const ClearRectangle& r = Graphics().ClearRect;
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(r.right, 400);
    EXPECT_EQ(r.bottom, 300);
    // The projection: field of view 1.570795, near 0.01, far 1000, no aspect ratio.
    const Matrix4& p = script.lastDevice->projection;
    EXPECT_FLOAT_EQ(p.m[0][0], p.m[1][1]);
    EXPECT_NEAR(p.m[0][0], 1, 1e-5f);
    EXPECT_FLOAT_EQ(p.m[2][3], 1);
    // With near 0.01 and far 1000, m[3][2] is −far × near / (far − near). m[0][0] is the cotangent
    // of half the field of view, cot(0.785…) ≈ 1.
    EXPECT_FLOAT_EQ(p.m[3][2], -1000 / (1000 - 0.01f) * 0.01f);
}

// The hardware kind learns that it cannot draw only when a frame first needs its shaders; it is
// then given up the way start-up gives up a kind it cannot create.
TEST_F(DeviceSetupTest, AKindThatCannotDrawIsGivenUpWhenFirstDrawing) {
    struct Case {
        // unableToDraw holds kinds that are created but cannot draw, and failingCreation holds
        // kinds whose creation fails after start-up. madeAfterStart lists the kinds created while
        // DrawingDevice searches.
        std::set<std::string> unableToDraw, failingCreation;
        const char* kindAfter;  // null: no device is left
        std::vector<std::string> madeAfterStart;
    } cases[] = {
        {{}, {}, HalDeviceGuid, {}},
        {{HalDeviceGuid}, {}, RgbDeviceGuid, {RgbDeviceGuid}},
        {{HalDeviceGuid, RgbDeviceGuid}, {}, RefDeviceGuid, {RgbDeviceGuid, RefDeviceGuid}},
        {{HalDeviceGuid}, {RgbDeviceGuid}, RefDeviceGuid, {RgbDeviceGuid, RefDeviceGuid}},
        {{HalDeviceGuid, RgbDeviceGuid, RefDeviceGuid},
         {},
         nullptr,
         {RgbDeviceGuid, RefDeviceGuid}},
        {{HalDeviceGuid}, {RgbDeviceGuid, RefDeviceGuid}, nullptr, {RgbDeviceGuid, RefDeviceGuid}},
    };
    for (const Case& k : cases) {
        ResetGraphics();
        script.devicesUnableToDraw = k.unableToDraw;
        script.failingDevices.clear();
        // The two sizes make 400 × 300 the render size, which a replacement device must reuse.
        script.modes = {{800, 600}, {400, 300}};
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        // The indirect light is changed to 0 after start-up, so a replacement device must show
        // SetRenderState 139 FF000000 rather than the FFFFFFFF set at start.
        Graphics().ActIntens = 0;
        // Creation failures apply only from here on, to the kinds tried after start-up.
        script.failingDevices = k.failingCreation;
        script.log.clear();
        int kindChanges = 0;
        // Counts late give-ups; the table expects a single call even when two kinds are dropped in
        // one search.
        OnDeviceKindGivenUpLate([&] { ++kindChanges; });
        if (!k.kindAfter) prompts.ExpectMessage(ResolutionFailedMessage, MsgStyle::ErrorOk);

        Device* device = DrawingDevice();

        // Cleared before the next case, since the callback refers to this iteration's counter.
        OnDeviceKindGivenUpLate(nullptr);
        std::vector<std::string> made;
        for (const std::string& line : script.log) made.push_back(line.substr(13));
        EXPECT_EQ(made, k.madeAfterStart);
        EXPECT_EQ(device, TheDevice());
        EXPECT_EQ(kindChanges, k.unableToDraw.empty() ? 0 : 1);
        if (!k.kindAfter) {
            EXPECT_EQ(device, nullptr);
            continue;
        }
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(Graphics().DeviceGuid, k.kindAfter);
        EXPECT_GT(script.lastDevice->drawingPrepared, 0);
        if (!made.empty()) {
            // The device that took over has the render size in use and the fixed states, with
            // the indirect light the user chose.
            EXPECT_EQ(script.lastDevice->calls.front(), "CreateTarget 400x300");
            EXPECT_EQ(script.lastDevice->CallsStartingWith("SetRenderState 139"),
                      (std::vector<std::string>{"SetRenderState 139 FF000000"}));
            EXPECT_EQ(script.lastDevice->CallsStartingWith("SetTransform 3").size(), 1u);
        }
        // Asked again, the device in use is kept.
        script.log.clear();
        EXPECT_EQ(DrawingDevice(), device);
        EXPECT_TRUE(script.log.empty());
    }
}

TEST_F(DeviceSetupTest, ReleaseDropsDriverAndDevice) {
    ASSERT_TRUE(InitDirectX());
    ASSERT_TRUE(CreateSurfaces(true));
    ASSERT_TRUE(InitDevice(true));
    ReleaseDirectX();
    EXPECT_EQ(Graphics().DDObj, nullptr);
    EXPECT_EQ(TheDevice(), nullptr);
}

// A hardware device whose limits allow targets up to 1024 pixels wide; its calls go to `log`.
class SmallHardware : public RecordingDevice {
public:
    // alsoLogTo sends this device's recorded calls into log as well.
    explicit SmallHardware(std::vector<std::string>& log) { alsoLogTo = &log; }
    std::string KindName() const override { return "Hardware"; }
    bool CanCreateTarget(int w, int h) const override {
        // A width over 1024 is refused before the base limits are consulted.
        return w <= 1024 && RecordingDevice::CanCreateTarget(w, h);
    }
    bool CreateTarget(int w, int h) override {
        // CreateTarget refuses whatever CanCreateTarget refuses, so both honour the same limit.
        return CanCreateTarget(w, h) && RecordingDevice::CreateTarget(w, h);
    }
};

TEST(PlatformDriverTest, OffersTheKindsItCanMake) {
    // Without a hardware maker, the driver offers only the RGB kind and the full standard sizes,
    // and it refuses Hal.
    auto none = MakePlatformDriver(nullptr);
    EXPECT_EQ(none->DeviceIds(), (std::vector<std::string>{RgbDeviceGuid}));
    EXPECT_EQ(none->EnumDisplayModes(), StandardDisplayModes());
    EXPECT_EQ(none->CreateDevice(HalDeviceGuid, 640, 480), nullptr);
    // Both RGB and the reference kind give a software device with a frame of the requested size.
    for (const char* kind : {RgbDeviceGuid, RefDeviceGuid}) {
        auto software = none->CreateDevice(kind, 640, 480);
        ASSERT_NE(software, nullptr);
        EXPECT_EQ(software->KindName(), "Software");
        EXPECT_EQ(software->Frame().size(), QSize(640, 480));
    }

    // A maker that returns no device counts as no hardware, so RGB alone is offered.
    auto failing = MakePlatformDriver([] { return std::unique_ptr<Device>(); });
    EXPECT_EQ(failing->DeviceIds(), (std::vector<std::string>{RgbDeviceGuid}));

    std::vector<std::string> hardwareCalls;
    auto small = MakePlatformDriver([&] { return std::make_unique<SmallHardware>(hardwareCalls); });
    EXPECT_EQ(small->DeviceIds(), (std::vector<std::string>{RgbDeviceGuid, HalDeviceGuid}));
    // The hardware limits cut the size list down to widths up to 1024.
    std::vector<DisplayMode> upTo1024;
    for (const DisplayMode& m : StandardDisplayModes())
        if (m.width <= 1024) upTo1024.push_back(m);
    EXPECT_EQ(small->EnumDisplayModes(), upTo1024);
    EXPECT_TRUE(hardwareCalls.empty());  // the sizes come from the limits, no target is made
    auto hardware = small->CreateDevice(HalDeviceGuid, 640, 480);
    ASSERT_NE(hardware, nullptr);
    EXPECT_EQ(hardware->KindName(), "Hardware");
    // 1280 × 1024 is over the width limit, so no hardware device is made for it.
    EXPECT_EQ(small->CreateDevice(HalDeviceGuid, 1280, 1024), nullptr);
}

// A hardware device whose limits allow no standard size.
class TinyHardware : public RecordingDevice {
public:
    std::string KindName() const override { return "Hardware"; }
    // Every size is refused, so no standard size suits this kind.
    bool CanCreateTarget(int, int) const override { return false; }
};

// The program starts with the software kind, so that its window shows without waiting for the
// hardware kind's driver; once the window is painted the start finishes with the hardware kind.
class TwoStepStartTest : public testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetGraphics();
        // Counts how often the start is reported finished.
        OnGraphicsStartFinished([this] { ++finished; });
    }
    void TearDown() override {
        // The callback and the driver factory capture this, so both are cleared before the fixture
        // goes away.
        OnGraphicsStartFinished(nullptr);
        InstallDriverFactory(nullptr);
        ResetGraphics();
    }
    void InstallHardware(std::function<std::unique_ptr<Device>()> maker) {
        // The factory builds a platform driver whose hardware maker counts each call in made and
        // then calls maker.
        InstallDriverFactory([this, maker] {
            return MakePlatformDriver([this, maker] {
                ++made;
                return maker();
            });
        });
    }
    static bool StartWithSoftware() {
        // A driver without a hardware maker, so the first step only ever gets the software kind.
        return StartGraphics([] { return MakePlatformDriver(nullptr); });
    }

    ScriptedPrompts prompts;  // no box may show
    std::vector<std::string> calls;
    int made = 0, finished = 0;
};

TEST_F(TwoStepStartTest, StartsWithTheSoftwareKindAndFinishesWithTheHardwareKind) {
    InstallHardware([this] { return std::make_unique<SmallHardware>(calls); });
    ASSERT_TRUE(StartWithSoftware());
    GraphicsState& g = Graphics();
    EXPECT_EQ(made, 0) << "no hardware driver before the window shows";
    EXPECT_EQ(g.DeviceGuid, RgbDeviceGuid);
    ASSERT_NE(g.D3DDev, nullptr);
    EXPECT_EQ(g.D3DDev->KindName(), "Software");
    EXPECT_EQ(g.DisplayModes, StandardDisplayModes());
    // Set before the second step to check that it carries over to the hardware device.
    g.ActIntens = 0.5f;

    FinishGraphicsStart();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(g.DeviceGuid, HalDeviceGuid);
    ASSERT_NE(g.D3DDev, nullptr);
    EXPECT_EQ(g.D3DDev->KindName(), "Hardware");
    std::vector<DisplayMode> upTo1024;
    for (const DisplayMode& m : StandardDisplayModes())
        if (m.width <= 1024) upTo1024.push_back(m);
    // The size list now follows the hardware limits, and the size in use is 640 × 480.
    EXPECT_EQ(g.DisplayModes, upTo1024);
    EXPECT_EQ(g.CurMode, (DisplayMode{640, 480}));
    EXPECT_EQ(g.ActIntens, 0.5f);
    EXPECT_FALSE(calls.empty()) << "the fixed states went to the hardware device";

    FinishGraphicsStart();  // only once
    EXPECT_EQ(made, 1);
    EXPECT_EQ(finished, 1);
}

TEST_F(TwoStepStartTest, TheDeviceAskedForBeforeThePaintFinishesTheStartFirst) {
    InstallHardware([this] { return std::make_unique<SmallHardware>(calls); });
    ASSERT_TRUE(StartWithSoftware());
    // TheDevice, asked for before FinishGraphicsStart, runs the second step itself, so the
    // hardware device is already in use and was made once.
    ASSERT_NE(TheDevice(), nullptr);
    EXPECT_EQ(TheDevice()->KindName(), "Hardware");
    EXPECT_EQ(made, 1);
}

// Whatever keeps the hardware kind from starting leaves the software start as it was, silently,
// as InitDevice falls back from a hardware kind it cannot make.
TEST_F(TwoStepStartTest, WithoutAUsableHardwareKindTheSoftwareStartStays) {
    const std::function<std::unique_ptr<Device>()> makers[] = {
        [] { return std::unique_ptr<Device>(); },         // no OpenGL context
        [] { return std::make_unique<TinyHardware>(); },  // no render size it can take
    };
    for (const auto& maker : makers) {
        ResetGraphics();
        // finished is reset for each maker and must stay 0, since the start never finishes with
        // hardware.
        finished = 0;
        InstallHardware(maker);
        ASSERT_TRUE(StartWithSoftware());
        const Device* software = Graphics().D3DDev.get();
        FinishGraphicsStart();
        // The same software device object is kept, not a new one.
        EXPECT_EQ(Graphics().D3DDev.get(), software);
        EXPECT_EQ(Graphics().DeviceGuid, RgbDeviceGuid);
        EXPECT_EQ(Graphics().DisplayModes, StandardDisplayModes());
        EXPECT_NE(Graphics().DDObj, nullptr);
        EXPECT_EQ(finished, 0);
    }
}

TEST(PlatformDriverTest, StandardSizesAscendUpTo1280By1024) {
    const std::vector<DisplayMode>& modes = StandardDisplayModes();
    // Each size has a strictly larger area than the one before it.
    for (size_t i = 1; i < modes.size(); ++i)
        EXPECT_TRUE(modes[i - 1].width * modes[i - 1].height < modes[i].width * modes[i].height);
    EXPECT_EQ(modes.back(), (DisplayMode{1280, 1024}));
}

}  // namespace
