// Makes the picture of the rendered preview for the README: the main window showing the small
// scene of tests/support/PreviewFixtureScene.h (a textured floor, a box with two materials, a
// fence whose texture has a transparency colour, a brick wall lit mostly by the indirect light,
// a point, a spot and a directional light) drawn by the 3D device of the platform.
// Usage: PreviewPicture <output png>; run it under a (virtual) display with OpenGL.
#include <QApplication>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "PictureWindow.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "support/PreviewFixtureScene.h"
#include "workspace/Camera.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: PreviewPicture <output png>\n");
        return 2;
    }
    QTemporaryDir folder;
    if (folder.isValid()) SetAppFolder(folder.path().toStdString());
    if (!folder.isValid() || !EnsureAppFolders() || !WritePreviewFixtureLibraries()) {
        std::fprintf(stderr, "cannot write the scene's libraries\n");
        return 1;
    }
    QtPrompts prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1280, 860);
    if (!window) return 1;
    MainForm& form = *window;
    AddPreviewFixtureScene();
    TypePreviewFixtureIndirectLight();
    ViewDGClick();  // the wireframe first, as a user would have it, which counts the scene
    ViewPreviewClick();
    Scene().CamRot = {0, -0.5f, 0};  // the camera turned down a little, as its buttons do
    UpdateMenus();
    RedrawView();
    QApplication::processEvents();
    const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]));
    std::printf("3D device: %s\n", TheDevice() ? TheDevice()->KindName().c_str() : "none");
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
