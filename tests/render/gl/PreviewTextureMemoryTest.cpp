// The rendered preview on the OpenGL kind gives the device's texture memory back: leaving the
// preview frees every copy of the scene's bitmaps, and choosing Render again replaces them
// instead of piling new ones on top.
#include <gtest/gtest.h>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/gl/GlDevice.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "support/PreviewFixtureScene.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Camera.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {

class PreviewTextureMemoryTest : public testing::Test {
protected:
    PreviewTextureMemoryTest() {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetGraphics();
        SetAppFolder(folder.Path());
        EnsureAppFolders();
        InstallPreviewHooks();
        EXPECT_TRUE(WritePreviewFixtureLibraries());
        AddPreviewFixtureScene();
        InstallDriverFactory([] { return MakePlatformDriver(CreateGlDevice); });
    }
    ~PreviewTextureMemoryTest() override {
        ResetPreview();
        ReleaseDirectX();
        ResetGraphics();
    }

    TempFolder folder;
    ScriptedPrompts prompts;  // no box may come up
};

TEST_F(PreviewTextureMemoryTest, LeavingAndEveryPreparationGiveTheTexturesBack) {
    ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
    auto* gl = dynamic_cast<GlDevice*>(TheDevice());
    ASSERT_NE(gl, nullptr) << "no OpenGL context could be made";

    ViewPreviewClick();
    const size_t oneScene = gl->TextureStorageBytes();
    ASSERT_GT(oneScene, 0u);
    for (int round = 0; round < 20; ++round) {
        ViewDGClick();
        ASSERT_EQ(gl->TextureStorageBytes(), 0u) << "left, round " << round;
        ViewPreviewClick();
        ViewPreviewClick();  // Render chosen again in the preview prepares it anew
        ASSERT_EQ(gl->TextureStorageBytes(), oneScene) << "rendered, round " << round;
    }
}

}  // namespace
