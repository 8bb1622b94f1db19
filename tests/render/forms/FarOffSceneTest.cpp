// Scenes whose corners lie so far off that their screen positions overflow, opened with File ›
// Open and drawn in both wireframe models and through Render with the software device: what
// cannot be drawn is left out, the rest is drawn. (The sanitizer build of the test suite turns
// any conversion of such a position to an integer into a failure.)
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QPushButton>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

// One polygon per line of values: visibility, TexNr, MatNr, then the 30 vertex values.
std::string PolygonLines(int texNr, float farX) {
    std::string text = "1\n" + std::to_string(texNr) + "\n" + std::to_string(texNr) + "\n";
    const float corners[6][3] = {{farX, 0, -1}, {-1, 0, 1}, {1, 0, 1},
                                 {farX, 0, -1}, {1, 0, 1},  {1, 0, -1}};
    for (const auto& c : corners)
        text += std::to_string(c[0]) + "\n" + std::to_string(c[1]) + "\n" + std::to_string(c[2]) +
                "\n0\n0\n";
    return text;
}

class FarOffSceneTest : public testing::Test {
protected:
    void SetUp() override {
        SetAppFolder(folder.Path());
        ASSERT_TRUE(EnsureAppFolders());
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetRotateCache();
        InstallDriverFactory([] { return MakePlatformDriver(nullptr); });  // the software kind
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        ASSERT_EQ(TheDevice()->KindName(), "Software");
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectRenderToMainForm(*form);
        StartUpEditControls();
        form->resize(900, 700);
        form->show();
    }
    void TearDown() override {
        form.reset();
        ResetPreview();
        ResetGraphics();
        InstallDriverFactory(nullptr);
    }

    // Opens the scene through File › Open; the scene names no libraries and has no lights.
    void Open(const std::string& sceneText) {
        const std::string path = JoinPath(ObjectsFolder(), "Far.obj");
        TempFolder::Write(path, sceneText);
        TempFolder::Write(JoinPath(ObjectsFolder(), "Far.lig"), "0\n");
        prompts.ExpectFileDialog("Open 3d object", path);
        prompts.ExpectMessage(MissingTextureFileMessage(JoinPath(TexturesFolder(), "")),
                              MsgStyle::Ok);
        prompts.ExpectMessage(MissingMaterialFileMessage(JoinPath(MaterialsFolder(), "")),
                              MsgStyle::Ok);
        form->MenuItem("FileOpen")->trigger();
    }

    // The view as shown, with the count of its pixels that are not white.
    int DrawnPixels() {
        const QImage shown = form->Anzeige()->grab().toImage();
        int count = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) count += shown.pixel(x, y) != 0xFFFFFFFFu;
        return count;
    }

    // Both wireframe models, each showing something, and the preview (white where nothing is
    // drawn, so only a scene with drawable polygons shows something there).
    void DrawEveryView(const char* what, bool previewDrawsSomething = true) {
        form->MenuItem("ViewDG")->trigger();
        EXPECT_GT(DrawnPixels(), 0) << what << ": polygon model";
        form->MenuItem("ViewEdit")->trigger();
        EXPECT_GT(DrawnPixels(), 0) << what << ": edit model";
        form->MenuItem("ViewPreview")->trigger();
        EXPECT_EQ(Scene().ViewMode, 2);
        EXPECT_EQ(DrawnPixels() > 0, previewDrawsSomething) << what << ": preview";
        form->MenuItem("ViewEdit")->trigger();
    }

    TempFolder folder;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
};

TEST_F(FarOffSceneTest, TheTwentyOneByteSceneOpensAndIsDrawn) {
    Open("1\n\"\"\n\"\"\n3\n-1\n-1\n1e38");
    EXPECT_EQ(Scene().NumPolys, 1);
    EXPECT_EQ(Scene().Polys[0].Tri[0][0].x, 1e38f);
    prompts.ExpectMessage(NoTextureOrMaterialMessage, MsgStyle::InfoOk);  // on Render
    DrawEveryView("one corner at 1e38", false);  // its polygon has no texture nor material
}

TEST_F(FarOffSceneTest, FarOffCornersBesideAnOrdinaryPolygonAreLeftOutAndTheRestIsDrawn) {
    const struct {
        const char* what;
        float farX;
    } cases[] = {{"a corner at 1e38", 1e38f}, {"a corner at 2e9", 2e9f}};
    for (const auto& c : cases) {
        Open("2\n\"\"\n\"\"\n" + PolygonLines(0, c.farX) + PolygonLines(0, -1));
        ASSERT_EQ(Scene().NumPolys, 2) << c.what;
        DrawEveryView(c.what);
        // The camera turned step by step, each step redrawn.
        for (int step = 0; step < 4; ++step)
            form->findChild<QPushButton*>("RotateButt" + QString::number(step % 2))->click();
        EXPECT_GT(DrawnPixels(), 0) << c.what << " after turning";
        DrawEveryView(c.what);
    }
}

}  // namespace
