// Makes the pictures of the main window and of the settings dialog in docs/: the main window
// (1300 × 800) showing the floor and cuboid fixture scene in the polygon model from the start
// camera, and the settings dialog as it opens.
// Usage: FormPictures <fixture folder> <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <string>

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
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    StartUpEditControls();
    form.resize(1300, 800);
    form.show();
    QApplication::processEvents();
    SceneLoad load;
    if (!LoadScene(std::string(argv[1]) + "/FloorAndCuboid.obj", load)) {
        std::fprintf(stderr, "cannot read the fixture scene in %s\n", argv[1]);
        return 1;
    }
    const std::string out = argv[2];
    ViewDGClick();
    const bool mainWindow = Save(form, out + "/mainform.png");
    SettingForm& settings = *form.SettingsDialog();
    settings.Open();
    const bool settingsDialog = Save(settings, out + "/settingform.png");
    InstallPrompts(nullptr);
    return mainWindow && settingsDialog ? 0 : 1;
}
