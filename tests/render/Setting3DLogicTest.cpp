/*
 * Tests the 3D settings dialog logic against a scripted driver and scripted prompts. They cover
 * the device label and the size list, and the values shown on opening. They also cover how Accept
 * applies the intensity and size: rebuilding the DirectDraw objects on a new size, falling back to
 * the old size when one is refused, and releasing and rebuilding an open preview. Each test starts
 * from the global state the fixture sets up, so tests can run in any order.
 */
#include "render/Setting3DLogic.h"

#include <gtest/gtest.h>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Workspace.h"

namespace {

class Setting3DLogicTest : public testing::Test {
protected:
    // Global scene, workspace, preview and dialog state are reset before the objects are made, so
    // each test starts at 640 × 480 with full intensity and an empty driver log.
    Setting3DLogicTest() {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetSetting3D();
        // The && chain stops at the first failing step, so a surface failure skips device
        // creation.
        EXPECT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        Graphics().ActIntens = 1;
        script.log.clear();
    }
    // Releasing the preview here keeps one test's textures and lights from reaching the next
    // test's device.
    ~Setting3DLogicTest() override { ResetPreview(); }

    DriverScript script;  // 320 × 240, 640 × 480, 800 × 600; the start size is 640 × 480
    ScriptedPrompts prompts;
};

// The label comes from the device GUID; for the reference device the text passed in is returned
// unchanged, whatever it is.
TEST_F(Setting3DLogicTest, LoadShowsTheKindAndTheSizes) {
    EXPECT_EQ(RenderDevLabel(""), "Render-Device: Hardware");
    Graphics().DeviceGuid = RgbDeviceGuid;
    EXPECT_EQ(RenderDevLabel(""), "Render-Device: Software");
    Graphics().DeviceGuid = RefDeviceGuid;  // the label is not set for the reference kind
    EXPECT_EQ(RenderDevLabel(""), "");
    EXPECT_EQ(RenderDevLabel("Render-Device: Hardware"), "Render-Device: Hardware");
    // The driver's sizes are written as "W x H", followed by one last entry.
    EXPECT_EQ(ResolutionEntries(), (std::vector<std::string>{"320 x 240", "640 x 480", "800 x 600",
                                                             "Size of the view"}));
}

// selectedIndex is where CurMode sits in the size list: 640 × 480 is entry 1 and 800 × 600 is
// entry 2. ModeIndexAtOpen keeps that index so Accept can tell whether the size changed.
TEST_F(Setting3DLogicTest, ActivationShowsTheValuesInUse) {
    struct Case {
        float intensity;
        const char* text;
    } cases[] = {{1, "1"}, {0.5f, "0.5"}, {0, "0"}, {0.75f, "0.75"}};
    for (const Case& k : cases) {
        Graphics().ActIntens = k.intensity;
        Setting3DShown shown = Setting3DActivated();
        EXPECT_EQ(shown.selectedIndex, 1);
        EXPECT_EQ(shown.indLight, k.text);
        EXPECT_EQ(Setting3D().ModeIndexAtOpen, 1);
    }
    Graphics().CurMode = {800, 600};
    EXPECT_EQ(Setting3DActivated().selectedIndex, 2);
    EXPECT_EQ(Setting3D().ModeIndexAtOpen, 2);
}

TEST_F(Setting3DLogicTest, IntensityIsClampedAndANonNumberIsIgnored) {
    struct Case {
        const char* text;
        float expected;
        const char* ambient;  // the ambient state set, or null for none
    } cases[] = {
        {"2", 1, "SetRenderState 139 FFFFFFFF"},
        {"-1", 0, "SetRenderState 139 FF000000"},
        {".75", 0.75f, "SetRenderState 139 FFBFBFBF"},
        {"0.5", 0.5f, "SetRenderState 139 FF808080"},
        {"abc", 0.3f, nullptr},
        {"", 0.3f, nullptr},
    };
    // Starting each case at 0.3 shows that text which is not a number leaves the intensity as it
    // was. Out-of-range numbers are clamped to 0..1.
    for (const Case& k : cases) {
        Graphics().ActIntens = 0.3f;
        Setting3DActivated();
        // This click turns painting off, and Accept must turn it back on in every case.
        Extra3DSettingsClick();
        EXPECT_FALSE(Workspace().PaintAllowed);
        // Clearing the calls means only the calls Accept makes are compared. Each grey byte is
        // intensity × 255 rounded, so 0.75 gives 191 = BF and 0.5 gives 128 = 80.
        script.lastDevice->calls.clear();
        // Entry 1 is the size in use, so no objects are rebuilt.
        Setting3DAccept(1, k.text);
        EXPECT_FLOAT_EQ(Graphics().ActIntens, k.expected) << k.text;
        std::vector<std::string> expected;
        if (k.ambient) expected.push_back(k.ambient);
        EXPECT_EQ(script.lastDevice->calls, expected) << k.text;
        EXPECT_TRUE(Workspace().PaintAllowed);
        EXPECT_TRUE(script.log.empty());  // the size was not touched
    }
}

TEST_F(Setting3DLogicTest, CancelChangesNothing) {
    Setting3DActivated();
    Extra3DSettingsClick();
    Setting3DCancel();
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{640, 480}));
    EXPECT_EQ(Graphics().ActIntens, 1);
}

// Entry 2 differs from the index at opening, so Accept rebuilds the surfaces and the device at 800
// × 600, in the order checked below.
TEST_F(Setting3DLogicTest, NewSizeRecreatesTheObjects) {
    Setting3DActivated();
    Graphics().ActIntens = 0.5f;
    Setting3DAccept(2, "abc");
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{800, 600}));
    EXPECT_EQ(script.log, (std::vector<std::string>{
                              "DirectDrawCreate",
                              "CreateSurface Primary 800x600 video",
                              "CreateSurface RenderTarget 800x600 video",
                              "CreateSurface ZBuffer 800x600 video",
                              "AttachZBuffer",
                              std::string("CreateDevice ") + HalDeviceGuid,
                          }));
    EXPECT_EQ(script.lastDevice->width, 800);
    // The new device keeps the intensity in use, although the text was not a number.
    EXPECT_EQ(script.lastDevice->CallsStartingWith("SetRenderState 139"),
              std::vector<std::string>{"SetRenderState 139 FF808080"});
    // The clear rectangle follows the new size.
    EXPECT_EQ(Graphics().ClearRect.right, 800);
    EXPECT_EQ(Graphics().ClearRect.bottom, 600);
}

TEST_F(Setting3DLogicTest, RefusedSizeFallsBackToTheSizeInUse) {
    // A refused 800 × 600 brings one error message, and the objects are then rebuilt at the old
    // size.
    script.failingSizes = {{800, 600}};
    Setting3DActivated();
    prompts.ExpectMessage(ResolutionFailedMessage, MsgStyle::ErrorOk);
    Setting3DAccept(2, "1");
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{640, 480}));
    ASSERT_NE(TheDevice(), nullptr);
    EXPECT_EQ(script.lastDevice->width, 640);
    EXPECT_EQ(script.driversMade, 3);  // the first, the refused size's, the fallback's
}

TEST_F(Setting3DLogicTest, FallbackThatFailsTooShowsTheMessageAgain) {
    // The render target fails at every size, so the fallback fails too. The size still reverts and
    // painting is allowed again, but no device is left.
    script.surfacesFailing = {SurfaceKind::RenderTarget};
    Setting3DActivated();
    for (int i = 0; i < 3; ++i)  // the new size; the old size's surfaces and its device
        prompts.ExpectMessage(ResolutionFailedMessage, MsgStyle::ErrorOk);
    Setting3DAccept(0, "1");
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{640, 480}));
    EXPECT_EQ(TheDevice(), nullptr);
    EXPECT_TRUE(Workspace().PaintAllowed);
}

TEST_F(Setting3DLogicTest, SizeChangeDuringThePreviewPreparesItAgain) {
    TempFolder folder;
    SetAppFolder(folder.Path());
    EnsureAppFolders();
    // One 2 × 2 bitmap in a texture library, plus one lit light, give the preview exactly one
    // texture surface and one light to release and rebuild.
    QImage bitmap(2, 2, QImage::Format_RGB32);
    bitmap.fill(0xFF102030u);
    ASSERT_TRUE(bitmap.save(QString::fromStdString(JoinPath(TexturesFolder(), "t.bmp")), "BMP"));
    std::string lib = JoinPath(TexturesFolder(), "s.tex");
    TempFolder::Write(lib, "1\r\n\"t.bmp\"\r\n0\r\n0\r\n0\r\n");
    SceneState& s = Scene();
    s.TexFilePath = lib;
    s.NumLights = 1;
    s.Lights[0].range = 10;
    s.LightOn[0] = true;
    ViewPreviewClick();
    ASSERT_EQ(Preview().NumTexSurfs(), 1);
    // Device calls are also written to the driver log, so their order against DirectDrawCreate can
    // be checked in one list.
    script.logDeviceCalls = true;
    script.lastDevice->alsoLogTo = &script.log;
    script.log.clear();
    Setting3DActivated();
    Setting3DAccept(0, "1");
    // The preview is released on the old device before the new objects are made.
    ASSERT_GE(script.log.size(), 3u);
    EXPECT_EQ(script.log[0], "device: ReleaseTexture key=000000");
    EXPECT_EQ(script.log[1], "device: LightEnable 0 off");
    EXPECT_EQ(script.log[2], "DirectDrawCreate");
    // Entry 0 is 320 × 240. The preview's light is set and enabled once on the new device, and its
    // texture surface is made again.
    EXPECT_EQ(script.lastDevice->width, 320);
    EXPECT_EQ(script.lastDevice->CallsStartingWith("SetLight"),
              std::vector<std::string>{"SetLight 0"});
    EXPECT_EQ(script.lastDevice->CallsStartingWith("LightEnable"),
              std::vector<std::string>{"LightEnable 0 on"});
    EXPECT_EQ(Preview().NumTexSurfs(), 1);
}

// Index −1 means no entry is selected, so both the size and the intensity text are ignored.
TEST_F(Setting3DLogicTest, NoEntrySelectedSkipsSizeAndIntensity) {
    Setting3DActivated();
    Extra3DSettingsClick();
    Setting3DAccept(-1, "0.2");
    EXPECT_EQ(Graphics().ActIntens, 1);
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{640, 480}));
    EXPECT_TRUE(Workspace().PaintAllowed);
}

}  // namespace
