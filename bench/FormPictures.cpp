// Makes the pictures of the main window (with the floor and cuboid fixture scene) and of the two
// settings dialogs, in the fonts of the machine it runs on.
// Usage: FormPictures <fixture folder> <output folder>; run it under a (virtual) display.
#include <QAction>
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <string>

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

namespace {
bool Save(QWidget& widget, const std::string& path) {
    QApplication::processEvents();
    return widget.grab().save(QString::fromStdString(path));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: FormPictures <fixture folder> <output folder>\n");
        return 2;
    }
    QtPrompts prompts;
    InstallPrompts(&prompts);
    InstallPlatformGraphics();
    if (!InitDirectX() || !CreateSurfaces(true) || !InitDevice(true)) return 1;
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectRenderToMainForm(form);
    StartUpEditControls();
    form.resize(1300, 800);
    form.show();
    QApplication::processEvents();
    SceneLoad load;
    if (!LoadScene(std::string(argv[1]) + "/FloorAndCuboid.obj", load)) {
        std::fprintf(stderr, "cannot read the fixture scene in %s\n", argv[1]);
        return 1;
    }
    ViewDGClick();
    const std::string out = argv[2];
    bool saved = Save(form, out + "/mainform.png");

    form.MenuItem("ExtraSettings")->trigger();
    saved = Save(*form.SettingsDialog(), out + "/settingform.png") && saved;
    form.SettingsDialog()->hide();

    form.MenuItem("Extra3DSettings")->trigger();
    auto* settings3D = form.findChild<Setting3DForm*>("Setting3DForm");
    saved = settings3D && Save(*settings3D, out + "/setting3dform.png") && saved;

    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
