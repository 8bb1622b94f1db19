// Makes the picture of a scene dressed in the editor: the steps of the dressed-scene flow test
// (tests/support/DressedScene.h: two libraries built and saved, a floor added, the paving stones
// and a material given to it, a point light placed by clicking a corner) through the real
// dialogs, then Render with the camera turned down a little, as its buttons turn it.
// Usage: DressedScenePicture <output png>; run it under a (virtual) display.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "PictureWindow.h"
#include "appearance/forms/AssignWiring.h"
#include "appearance/forms/LibraryWiring.h"
#include "appearance/forms/LightWiring.h"
#include "modelling/forms/ObjectsWiring.h"
#include "render/DeviceSetup.h"
#include "render/forms/RenderWiring.h"
#include "support/DressedScene.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/forms/FormUnits.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: DressedScenePicture <output png>\n");
        return 2;
    }
    QTemporaryDir folder;
    if (folder.isValid()) SetAppFolder(folder.path().toStdString());
    if (!folder.isValid() || !EnsureAppFolders() || !DressedScene::WriteBitmaps()) {
        std::fprintf(stderr, "cannot write the bitmaps\n");
        return 1;
    }
    // Every box the steps bring up is answered as they script it; any other is reported.
    auto prompts = std::make_unique<ScriptedPrompts>();
    const std::unique_ptr<MainForm> window = StartPictureWindow(1280, 860);
    if (!window) return 1;
    MainForm& form = *window;

    DressedScene scene(form, *prompts);
    scene.BuildTextureLibrary();
    scene.BuildMaterialLibrary();
    scene.AddFloor();
    scene.AssignTextureAndMaterial(0);
    scene.PlacePointLight(3, 2, "1");
    scene.Render();
    Scene().CamRot = {0, -0.5f, 0};
    RedrawView();
    QApplication::processEvents();
    const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]));
    std::printf("3D device: %s\n", TheDevice() ? TheDevice()->KindName().c_str() : "none");
    prompts.reset();
    if (testing::UnitTest::GetInstance()->ad_hoc_test_result().Failed()) {
        std::fprintf(stderr, "a step of the dressed scene failed\n");
        return 1;
    }
    return saved ? 0 : 1;
}
