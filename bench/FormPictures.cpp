// Makes the pictures of the main window (with the floor and cuboid fixture scene) and of the two
// settings dialogs, in the fonts of the machine it runs on.
// Usage: FormPictures <fixture folder> <output folder>; run it under a (virtual) display.
#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "PictureWindow.h"
#include "render/DeviceSetup.h"
#include "render/forms/RenderWiring.h"
#include "render/forms/Setting3DForm.h"
#include "scene/SceneFiles.h"
#include "workspace/Camera.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"
#include "workspace/forms/SettingForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: FormPictures <fixture folder> <output folder>\n");
        return 2;
    }
    QtPrompts prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1300, 800);
    if (!window) return 1;
    MainForm& form = *window;
    SceneLoad load;
    if (!LoadScene(std::string(argv[1]) + "/FloorAndCuboid.obj", load)) {
        std::fprintf(stderr, "cannot read the fixture scene in %s\n", argv[1]);
        return 1;
    }
    ViewDGClick();
    const std::string out = argv[2];
    bool saved = SavePicture(form, out + "/mainform.png");

    form.MenuItem("ExtraSettings")->trigger();
    saved = SavePicture(*form.SettingsDialog(), out + "/settingform.png") && saved;
    form.SettingsDialog()->hide();

    form.MenuItem("Extra3DSettings")->trigger();
    auto* settings3D = form.findChild<Setting3DForm*>("Setting3DForm");
    saved = settings3D && SavePicture(*settings3D, out + "/setting3dform.png") && saved;

    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
