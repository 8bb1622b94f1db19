/*
 * Tests the preview view mode end to end against a recording device and a screen double. The
 * fixture resets the scene, workspace, preview and rotate cache, points the app folder at a
 * temporary folder, installs the preview hooks and screen, and brings up DirectX, surfaces and
 * device before clearing the recorded calls. Tests write texture and material libraries as text
 * files, add polygons and enter the preview with ViewPreviewClick. They then compare the recorded
 * call strings, the frames shown and the Preview() tables. Messages a test provokes must first be
 * announced through the scripted prompts.
 */
#include "render/Preview.h"

#include <cmath>

#include <gtest/gtest.h>

#include "render/DeviceSetup.h"
#include "render/DxMatrices.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/BitmapFiles.h"
#include "support/NamedPipe.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Camera.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {

// The view as the preview sees it: a size in pixels, and what was shown on it.
class ScreenDouble : public PreviewScreen {
public:
    // The view size the preview is told; frames are stretched into it.
    int width = 800, height = 600;
    // Holds every SetPersistentDrawing call in order, so tests can check both entering and
    // leaving.
    std::vector<bool> persistent;
    int framesShown = 0;
    QSize lastFrameSize;
    PixelRect lastDest;

    int ViewPixelWidth() const override { return width; }
    int ViewPixelHeight() const override { return height; }
    void SetPersistentDrawing(bool on) override { persistent.push_back(on); }
    void ShowFrame(const QImage& frame, const PixelRect& dest) override {
        ++framesShown;
        lastFrameSize = frame.size();
        lastDest = dest;
    }
};

class PreviewTest : public testing::Test {
protected:
    // InitDirectX, CreateSurfaces and InitDevice are chained with &&, so a failing step skips the
    // rest. Clearing the calls afterwards leaves only what the test itself causes.
    PreviewTest() {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetRotateCache();
        SetAppFolder(folder.Path());
        EnsureAppFolders();
        InstallPreviewHooks();
        InstallPreviewScreen(&screen);
        EXPECT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        device().calls.clear();
    }
    ~PreviewTest() override {
        // The screen is a member that dies with the fixture, so the preview's pointer to it is
        // dropped before the preview is reset.
        InstallPreviewScreen(nullptr);
        ResetPreview();
    }

    // Dereferences the device the scripted driver made last without a check; tests rely on the
    // constructor having created one.
    RecordingDevice& device() { return *script.lastDevice; }

    // A bitmap of one colour in the Textures folder.
    void WriteBitmap(const std::string& name, uint32_t color = 0xFF336699u) {
        // A 4×4 RGB32 image of one colour saved as BMP is enough for the loader, which the tests
        // compare by size and key.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString(JoinPath(TexturesFolder(), name)), "BMP"));
    }

    // A texture library naming the bitmaps, each with its transparency colour (r, g, b).
    std::string WriteTextureLibrary(const std::vector<std::pair<std::string, Color4>>& entries) {
        // Format: a count line, then for each entry a quoted name and three component lines, all
        // ended by CRLF. std::to_string writes floats with six decimals, e.g. 1 as "1.000000".
        std::string text = std::to_string(entries.size()) + "\r\n";
        for (const auto& [name, c] : entries)
            text += "\"" + name + "\"\r\n" + std::to_string(c.r) + "\r\n" + std::to_string(c.g) +
                    "\r\n" + std::to_string(c.b) + "\r\n";
        std::string path = JoinPath(TexturesFolder(), "Scene.tex");
        TempFolder::Write(path, text);
        return path;
    }

    // A material library whose material i has power i + 1 and ambient red (i + 1) / 10.
    std::string WriteMaterialLibrary(int count, int declared = -1) {
        // A declared count other than the number of entries written makes a broken library whose
        // header promises more than it holds.
        std::string text = std::to_string(declared < 0 ? count : declared) + "\r\n";
        for (int i = 0; i < count; ++i) {
            text += "\"M" + std::to_string(i) + "\"\r\n";
            // For material 1 this gives ambient a = 0.1, r = 0.2, g = 0.2, b = 0.3 and power 2,
            // which MaterialsReadInTheLibraryOrder checks.
            float v[17] = {0.1f,
                           (i + 1) / 10.0f,
                           0.2f,
                           0.3f,  // ambient a r g b
                           0.4f,
                           0.5f,
                           0.6f,
                           0.7f,  // diffuse a r g b
                           0.8f,
                           0.9f,
                           0.15f,
                           0.25f,                      // emissive a r g b
                           static_cast<float>(i + 1),  // power
                           0.35f,
                           0.45f,
                           0.55f,
                           0.65f};  // specular a r g b
            for (float x : v) text += std::to_string(x) + "\r\n";
        }
        std::string path = JoinPath(MaterialsFolder(), "Scene.mat");
        TempFolder::Write(path, text);
        return path;
    }

    static void AddTexturedSquare(int16_t tex, int16_t mat, int32_t visibility) {
        // Offsetting each unit square by twice the polygon count keeps the squares apart. One quad
        // becomes two triangles, hence "DrawTriangleList 6" per square.
        float x = Scene().NumPolys * 2.0f;
        AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, true, visibility);
        Poly& p = Scene().Polys[Scene().NumPolys - 1];
        p.TexNr = tex;
        p.MatNr = mat;
    }

    // The device calls of the polygon walk of the last frame (between BeginScene and EndScene).
    std::vector<std::string> FrameCalls() {
        const std::vector<std::string>& c = device().calls;
        // Reverse search finds the last BeginScene, and base() points just past it. If none
        // exists, rend().base() is the start, so the whole list up to the first EndScene is
        // returned.
        auto begin = std::find(c.rbegin(), c.rend(), "BeginScene").base();
        auto end = std::find(begin, c.end(), "EndScene");
        return {begin, end};
    }

    // Members are built before the constructor body runs, so the folder path exists when
    // SetAppFolder uses it.
    TempFolder folder;
    DriverScript script;
    ScriptedPrompts prompts;
    ScreenDouble screen;
};

// As transparency colours these appear in the calls as key=FF00FF and key=000000.
const Color4 Magenta = {1, 0, 1, 0};
const Color4 Black = {0, 0, 0, 0};

// Entering stores the edit camera in the workspace, puts the camera at (0, 5, −5) with no
// rotation, drops the selection and pick state, turns persistent drawing off once and draws one
// frame.
TEST_F(PreviewTest, EnteringSetsTheFixedCameraAndTheModes) {
    Scene().CamPos = {1, 2, 3};
    Scene().CamRot = {0.1f, 0.2f, 0.3f};
    AddTexturedSquare(0, 0, 3);
    SelectPoly(0);
    Scene().EditMode = 3;
    Scene().PickAction = 11;
    Scene().NumPicked = 1;
    Scene().SelKind = 1;
    ViewPreviewClick();
    const SceneState& s = Scene();
    EXPECT_EQ(s.ViewMode, 2);
    EXPECT_EQ(s.CamPos, (Vec3{0, 5, -5}));
    EXPECT_EQ(s.CamRot, (Vec3{0, 0, 0}));
    EXPECT_EQ(s.EditMode, 1);
    EXPECT_EQ(s.SelKind, 0);
    EXPECT_EQ(s.PickAction, 0);
    EXPECT_EQ(s.NumPicked, 0);
    EXPECT_EQ(s.NumSelPolys, 0);
    EXPECT_EQ(s.Polys[0].Sel, 0);
    EXPECT_EQ(Workspace().EditCamPos, (Vec3{1, 2, 3}));
    EXPECT_EQ(Workspace().EditCamRot, (Vec3{0.1f, 0.2f, 0.3f}));
    EXPECT_EQ(screen.persistent, std::vector<bool>{false});
    // One frame drawn from (0, 5, −5) looking along +z.
    EXPECT_EQ(screen.framesShown, 1);
    // The expected view looks one unit ahead along +z from the fixed eye.
    Matrix4 expected = ViewMatrix({0, 5, -5}, {0, 5, -4}, {0, 1, 0}, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(device().view.m[i][j], expected.m[i][j]);
}

TEST_F(PreviewTest, LeavingRestoresTheWireframeCameraAlsoAfterRenderTwice) {
    Scene().CamPos = {1, 2, 3};
    Scene().CamRot = {0.1f, 0.2f, 0.3f};
    // The second click happens while the preview is already shown. Had it stored the camera again,
    // (7, 7, 7) would be restored on leaving instead of (1, 2, 3).
    ViewPreviewClick();
    Scene().CamPos = {7, 7, 7};  // moved by the buttons in the preview
    ViewPreviewClick();
    EXPECT_EQ(Scene().CamPos, (Vec3{0, 5, -5}));
    ViewDGClick();
    EXPECT_EQ(Scene().ViewMode, 0);
    EXPECT_EQ(Scene().CamPos, (Vec3{1, 2, 3}));
    EXPECT_EQ(Scene().CamRot, (Vec3{0.1f, 0.2f, 0.3f}));
    // Two entries switch persistent drawing off and leaving switches it back on.
    EXPECT_EQ(screen.persistent, (std::vector<bool>{false, false, true}));
    ViewEditClick();
    EXPECT_EQ(Scene().CamPos, (Vec3{1, 2, 3}));
}

// Polygons 1 and 2 each lack a texture or a material. The message appears once for both, and
// neither is drawn.
TEST_F(PreviewTest, UnassignedPolygonsAreReportedOnceAndLeftOut) {
    WriteBitmap("a.bmp");
    Scene().TexFilePath = WriteTextureLibrary({{"a.bmp", Black}});
    Scene().MatFilePath = WriteMaterialLibrary(1);
    AddTexturedSquare(0, 0, 3);
    AddTexturedSquare(0, -1, 3);
    AddTexturedSquare(-1, 0, 3);
    AddTexturedSquare(0, 0, 3);
    prompts.ExpectMessage(NoTextureOrMaterialMessage, MsgStyle::InfoOk);
    ViewPreviewClick();
    EXPECT_EQ(FrameCalls(), (std::vector<std::string>{
                                "SetTexture key=000000",
                                "SetMaterial power=1",
                                "SetRenderState 22 3",
                                "DrawTriangleList 6",
                                "DrawTriangleList 6",
                            }));
    // The two drawn are polygons 0 and 3, vertices copied as stored.
    ASSERT_EQ(device().drawn.size(), 12u);
    // Each draw adds 6 vertices, so index 6 is the first vertex of the second polygon drawn,
    // polygon 3.
    EXPECT_EQ(device().drawn[6].x, Scene().Polys[3].Tri[0][0].x);
}

TEST_F(PreviewTest, StatesAreSetOnlyWhenTheyDiffer) {
    WriteBitmap("a.bmp");
    WriteBitmap("b.bmp");
    Scene().TexFilePath = WriteTextureLibrary({{"a.bmp", Magenta}, {"b.bmp", Black}});
    Scene().MatFilePath = WriteMaterialLibrary(2);
    AddTexturedSquare(0, 0, 3);
    AddTexturedSquare(0, 0, 1);   // same texture and material: only the cull mode changes
    AddTexturedSquare(1, -1, 1);  // texture remembered although the polygon is not drawn
    AddTexturedSquare(1, 1, 1);
    AddTexturedSquare(7, 0, 2);  // a texture number with nothing loaded: the empty slot
    AddTexturedSquare(7, 5, 2);  // a material number past the library: an empty material
    prompts.ExpectMessage(NoTextureOrMaterialMessage, MsgStyle::InfoOk);
    ViewPreviewClick();
    // Trace: the second square only changes render state 22 from 3 to 1. The unassigned one
    // changes nothing, yet the texture it names is remembered, so the fourth only sets its
    // material. Texture 7 has no slot and binds none, and material 5 falls back to power 0.
    EXPECT_EQ(FrameCalls(), (std::vector<std::string>{
                                "SetTexture key=FF00FF",
                                "SetMaterial power=1",
                                "SetRenderState 22 3",
                                "DrawTriangleList 6",
                                "SetRenderState 22 1",
                                "DrawTriangleList 6",
                                "SetTexture key=000000",
                                "SetMaterial power=2",
                                "DrawTriangleList 6",
                                "SetTexture none",
                                "SetMaterial power=1",
                                "SetRenderState 22 2",
                                "DrawTriangleList 6",
                                "SetMaterial power=0",
                                "DrawTriangleList 6",
                            }));
    // Every frame starts again from nothing remembered.
    RedrawView();
    // A fresh frame sets the texture again although it was already bound, so remembered states do
    // not carry over between frames.
    EXPECT_EQ(FrameCalls().front(), "SetTexture key=FF00FF");
}

TEST_F(PreviewTest, FrameIsClearedWhiteAndStretchedTwoPixelsIn) {
    ViewPreviewClick();
    const std::vector<std::string>& c = device().calls;
    auto begin = std::find(c.begin(), c.end(), "BeginScene");
    ASSERT_NE(begin, c.end());
    // The frame is cleared to white right after the transform is set and just before the scene
    // begins.
    EXPECT_EQ(*(begin - 1), "Clear FFFFFFFF 1");
    EXPECT_EQ(*(begin - 2), "SetTransform 2");
    // The frame is always 640×480 and is stretched into the 800×600 view inset by 2 pixels on each
    // side: right = 800 − 2, bottom = 600 − 2.
    EXPECT_EQ(screen.lastFrameSize, QSize(640, 480));
    EXPECT_EQ(screen.lastDest, (PixelRect{2, 2, 798, 598}));  // 796 × 596
    // Same rule for a 100×50 view: {2, 2, 98, 48}.
    EXPECT_EQ(PreviewDestination(100, 50), (PixelRect{2, 2, 98, 48}));
}

TEST_F(PreviewTest, CameraAnglesTurnTheLookDirection) {
    ViewPreviewClick();
    const float quarter = 1.5707963f;
    struct Case {
        Vec3 rot;
        Vec3 ahead;  // a point one metre straight ahead of the eye
    } cases[] = {
        {{quarter, 0, 0}, {-1, 0, 0}},  // the x angle turns about the y axis
        {{0, quarter, 0}, {0, 1, 0}},   // the y angle turns about the x axis
        {{0, 0, quarter}, {0, 0, 1}},   // the z angle is not used
    };
    for (const Case& k : cases) {
        Scene().CamPos = {0, 0, 0};
        Scene().CamRot = k.rot;
        RedrawView();
        const auto& m = device().view.m;
        const Vec3& p = k.ahead;
        // The third column of the view matrix gives view-space depth, so a depth of 1 means the
        // point lies one metre straight ahead.
        float z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        EXPECT_NEAR(z, 1, 1e-5f) << k.rot.x << " " << k.rot.y << " " << k.rot.z;
    }
}

TEST_F(PreviewTest, CameraButtonsMoveThePreviewCameraAndRedraw) {
    ViewPreviewClick();
    int frames = screen.framesShown;
    // Each button press redraws exactly once, and the new view again looks one unit ahead along +z
    // from the moved eye.
    MoveButtClick(4);  // "z +": one step of MoveDiff (0.25 m) forward
    EXPECT_EQ(Scene().CamPos, (Vec3{0, 5, -4.75f}));
    EXPECT_EQ(screen.framesShown, frames + 1);
    Matrix4 expected = ViewMatrix({0, 5, -4.75f}, {0, 5, -3.75f}, {0, 1, 0}, 0);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(device().view.m[i][j], expected.m[i][j]);
    RotateButtClick(2);  // "y +": the camera's y angle, which the preview turns about the x axis
    EXPECT_EQ(screen.framesShown, frames + 2);
    // After a turn about the x axis the first diagonal entry stays 1 while the y–z block rotates.
    EXPECT_FLOAT_EQ(device().view.m[0][0], 1);  // x stays x
    EXPECT_LT(device().view.m[1][1], 1);        // y and z turn
}

TEST_F(PreviewTest, TexturesLoadInOrderUntilOneFails) {
    WriteBitmap("a.bmp");
    WriteBitmap("c.bmp");
    // Loading stops at the missing file, so c.bmp is never loaded although it exists, and one
    // texture remains.
    Scene().TexFilePath =
        WriteTextureLibrary({{"a.bmp", Magenta}, {"missing.bmp", Black}, {"c.bmp", Black}});
    prompts.ExpectMessage(TextureLoadFailedMessage, MsgStyle::ErrorOk);
    ViewPreviewClick();
    ASSERT_EQ(Preview().NumTexSurfs(), 1);
    // Only the low 24 bits carry the key colour, so magenta compares as FF00FF.
    EXPECT_EQ(Preview().TexSurfs[0]->colorKey & 0xFFFFFF, 0xFF00FFu);
    EXPECT_TRUE(Preview().TexSurfs[0]->hasColorKey);
    EXPECT_EQ(Preview().TexSurfs[0]->image.size(), QSize(4, 4));
}

// Libraries made where letter case does not count still find their bitmaps and are read whole.
TEST_F(PreviewTest, BitmapNamesAreFoundIgnoringCaseAndBrokenLibrariesAreNotReadInPart) {
    WriteBitmap("Wall.bmp");
    // The name in the library differs from the file only in letter case and is still found.
    Scene().TexFilePath = WriteTextureLibrary({{"WALL.BMP", Magenta}});
    ViewPreviewClick();
    ASSERT_EQ(Preview().NumTexSurfs(), 1);

    Scene().TexFilePath = JoinPath(TexturesFolder(), "half.tex");
    // This library declares two entries but holds one, and the material library declares three but
    // holds two. Both count as missing, and nothing from either is kept.
    TempFolder::Write(Scene().TexFilePath, "2\r\n\"Wall.bmp\"\r\n0\r\n0\r\n0\r\n");
    Scene().MatFilePath = WriteMaterialLibrary(2, 3);
    prompts.ExpectMessage(TextureLibraryMissingText + Scene().TexFilePath + ".", MsgStyle::InfoOk);
    prompts.ExpectMessage(MaterialLibraryMissingText + Scene().MatFilePath + ".", MsgStyle::InfoOk);
    ViewPreviewClick();
    EXPECT_EQ(Preview().NumTexSurfs(), 0);
    EXPECT_EQ(Preview().NumRenderMats, 0);
}

TEST_F(PreviewTest, TextureNamesLeadingOutOfTheTexturesFolderAreRefused) {
    WriteBitmap("a.bmp");
    TempFolder::Write(folder / "outside.bmp",
                      TempFolder::Read(JoinPath(TexturesFolder(), "a.bmp")));
    // The second name climbs out of the Textures folder to a real copy of the bitmap and is
    // refused. Only the first texture loads.
    Scene().TexFilePath = WriteTextureLibrary({{"a.bmp", Black}, {"../outside.bmp", Black}});
    prompts.ExpectMessage(TextureLoadFailedMessage, MsgStyle::ErrorOk);
    ViewPreviewClick();
    EXPECT_EQ(Preview().NumTexSurfs(), 1);
}

// A texture is read from a regular file holding a BMP only: a named pipe is refused at once
// instead of waiting for a writer, and a PNG named .bmp is refused too.
TEST_F(PreviewTest, TexturesComeFromRegularBmpFilesOnly) {
    const NamedPipe pipe(JoinPath(TexturesFolder(), "pipe.bmp"));
    ASSERT_TRUE(pipe.Made());
    ASSERT_TRUE(WritePng(JoinPath(TexturesFolder(), "png.bmp"), 4, 4, 0xFF102030u));
    bool loaded = true;
    prompts.ExpectMessage(TextureLoadFailedMessage, MsgStyle::ErrorOk);
    // FinishesWithoutWaiting runs the load and reports whether it returned without blocking on the
    // pipe.
    EXPECT_TRUE(pipe.FinishesWithoutWaiting([&] { loaded = LoadTexture(pipe.Path(), 0); }));
    EXPECT_FALSE(loaded);
    prompts.ExpectMessage(TextureLoadFailedMessage, MsgStyle::ErrorOk);
    // A PNG with a .bmp name is refused by content, not by name.
    EXPECT_FALSE(LoadTexture(JoinPath(TexturesFolder(), "png.bmp"), 0));
    EXPECT_EQ(Preview().NumTexSurfs(), 0);
}

TEST_F(PreviewTest, AtMostAThousandTexturesWithoutAMessage) {
    WriteBitmap("a.bmp");
    // 1003 entries of the same file: loading stops at MaxTexSurfs with no message, and any later
    // LoadTexture fails.
    std::vector<std::pair<std::string, Color4>> entries(1003, {"a.bmp", Black});
    Scene().TexFilePath = WriteTextureLibrary(entries);
    ViewPreviewClick();
    EXPECT_EQ(Preview().NumTexSurfs(), MaxTexSurfs);
    EXPECT_FALSE(LoadTexture(JoinPath(TexturesFolder(), "a.bmp"), 0));
}

// Both libraries are missing, so each is named in one message and the view mode still switches.
// The square is drawn with no texture and an empty material of power 0.
TEST_F(PreviewTest, UnopenableLibrariesAreNamedOnceAndThePreviewIsEntered) {
    Scene().TexFilePath = JoinPath(TexturesFolder(), "gone.tex");
    Scene().MatFilePath = JoinPath(MaterialsFolder(), "gone.mat");
    AddTexturedSquare(0, 0, 3);
    prompts.ExpectMessage(TextureLibraryMissingText + Scene().TexFilePath + ".", MsgStyle::InfoOk);
    prompts.ExpectMessage(MaterialLibraryMissingText + Scene().MatFilePath + ".", MsgStyle::InfoOk);
    ViewPreviewClick();
    EXPECT_EQ(Scene().ViewMode, 2);
    EXPECT_EQ(FrameCalls(), (std::vector<std::string>{
                                "SetTexture none",
                                "SetMaterial power=0",
                                "SetRenderState 22 3",
                                "DrawTriangleList 6",
                            }));
}

TEST_F(PreviewTest, MaterialsReadInTheLibraryOrder) {
    Scene().MatFilePath = WriteMaterialLibrary(2);
    ViewPreviewClick();
    ASSERT_EQ(Preview().NumRenderMats, 2);
    const Material& m = Preview().RenderMats[1];
    // The file lists a, r, g, b, while Color4 holds r, g, b, a, so the alpha read first ends up
    // last.
    EXPECT_EQ(m.ambient, (Color4{0.2f, 0.2f, 0.3f, 0.1f}));
    EXPECT_EQ(m.diffuse, (Color4{0.5f, 0.6f, 0.7f, 0.4f}));
    EXPECT_EQ(m.emissive, (Color4{0.9f, 0.15f, 0.25f, 0.8f}));
    EXPECT_EQ(m.power, 2);
    EXPECT_EQ(m.specular, (Color4{0.45f, 0.55f, 0.65f, 0.35f}));
}

TEST_F(PreviewTest, MaterialCountNeverWritesPastTheTable) {
    // The header claims 30000 materials and 101 are written, yet the table fills only to
    // MaxRenderMats; material 99 keeps power 100.
    Scene().MatFilePath = WriteMaterialLibrary(101, 30000);
    ViewPreviewClick();
    EXPECT_EQ(Preview().NumRenderMats, MaxRenderMats);
    EXPECT_EQ(Preview().RenderMats[99].power, 100);
}

TEST_F(PreviewTest, LightsMirrorTheTableAndARefusedOneIsLeftOut) {
    SceneState& s = Scene();
    s.NumLights = 3;
    for (int i = 0; i < 3; ++i) {
        s.Lights[i] = Light{};
        s.Lights[i].range = 10;
        s.Lights[i].attenuation0 = 1;
        s.LightOn[i] = true;
    }
    // A light that is switched off is still handed to the device and is then disabled. The refused
    // one is set, fails and is disabled too.
    s.LightOn[1] = false;    // switched off: defined but disabled
    s.Lights[2].range = -1;  // the device refuses it
    ViewPreviewClick();
    EXPECT_EQ(device().CallsStartingWith("SetLight"),
              (std::vector<std::string>{"SetLight 0", "SetLight 1", "SetLight 2 refused"}));
    EXPECT_EQ(
        device().CallsStartingWith("LightEnable"),
        (std::vector<std::string>{"LightEnable 0 on", "LightEnable 1 off", "LightEnable 2 off"}));
}

TEST_F(PreviewTest, ReleaseEmptiesTheSlotsAndSwitchesTheLightsOff) {
    WriteBitmap("a.bmp");
    Scene().TexFilePath = WriteTextureLibrary({{"a.bmp", Black}, {"a.bmp", Magenta}});
    Scene().MatFilePath = WriteMaterialLibrary(3);
    Scene().NumLights = 2;
    Scene().LightOn[0] = Scene().LightOn[1] = true;
    Scene().Lights[0].range = Scene().Lights[1].range = 5;
    ViewPreviewClick();
    ASSERT_EQ(Preview().NumTexSurfs(), 2);
    device().calls.clear();
    ReleasePreview();
    EXPECT_EQ(Preview().NumTexSurfs(), 0);
    EXPECT_EQ(Preview().NumRenderMats, 0);
    // Release gives textures back in load order, then disables every scene light.
    EXPECT_EQ(device().calls,
              (std::vector<std::string>{"ReleaseTexture key=000000", "ReleaseTexture key=FF00FF",
                                        "LightEnable 0 off", "LightEnable 1 off"}));
}

TEST_F(PreviewTest, RenderAgainGivesTheLastTexturesBackBeforeLoadingThem) {
    WriteBitmap("a.bmp");
    Scene().TexFilePath = WriteTextureLibrary({{"a.bmp", Black}, {"a.bmp", Magenta}});
    ViewPreviewClick();
    device().calls.clear();
    // Entering again first releases both textures from the last entry, then loads them anew, so
    // the count stays 2.
    ViewPreviewClick();
    EXPECT_EQ(device().CallsStartingWith("ReleaseTexture"),
              (std::vector<std::string>{"ReleaseTexture key=000000", "ReleaseTexture key=FF00FF"}));
    EXPECT_EQ(Preview().NumTexSurfs(), 2);
}

TEST_F(PreviewTest, RemoveTextureClosesTheGap) {
    WriteBitmap("a.bmp");
    for (uint32_t key : {1u, 2u, 3u})
        ASSERT_TRUE(LoadTexture(JoinPath(TexturesFolder(), "a.bmp"), key));
    // Removing index 1 (key 2) shifts key 3 down to index 1.
    RemoveTexture(1);
    ASSERT_EQ(Preview().NumTexSurfs(), 2);
    EXPECT_EQ(Preview().TexSurfs[0]->colorKey, 1u);
    EXPECT_EQ(Preview().TexSurfs[1]->colorKey, 3u);
}

TEST_F(PreviewTest, LaterEditsReachThePreviewOnlyWhenEnteredAgain) {
    AddTexturedSquare(0, 0, 3);
    ViewPreviewClick();
    // The preview draws a copy of the geometry taken on entering, so later edits appear only after
    // entering again.
    Scene().Polys[0].Tri[0][0].x = 42;
    RedrawView();
    EXPECT_NE(device().drawn.back().x, 42);
    ViewPreviewClick();
    device().drawn.clear();
    RedrawView();
    EXPECT_EQ(device().drawn[0].x, 42);
}

TEST_F(PreviewTest, NoDeviceDrawsNothingAndDoesNotFail) {
    // Without DirectX the view still switches but shows no frame, and ReleasePreview must cope
    // with nothing loaded.
    ReleaseDirectX();
    AddTexturedSquare(0, 0, 3);
    ViewPreviewClick();
    EXPECT_EQ(Scene().ViewMode, 2);
    EXPECT_EQ(screen.framesShown, 0);
    ReleasePreview();
}

}  // namespace
