// Makes the pictures of the main window on screens of different resolution: the floor and cuboid
// fixture scene in the edit model with the cuboid selected, the File menu with a few recently
// opened scenes, and the settings dialog, grabbed at the screen's full resolution. The screen is
// chosen by how the program is started (QT_FONT_DPI, QT_SCALE_FACTOR), as a desktop sets it. Usage:
// DpiPictures <fixture folder> <output folder> <name>; writes highdpi-<name>-mainform.png,
// highdpi-<name>-filemenu.png and highdpi-<name>-settingform.png. Run it under a (virtual) display.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "PictureWindow.h"
#include "render/DeviceSetup.h"
#include "render/forms/RenderWiring.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/RecentScenes.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"
#include "workspace/forms/SettingForm.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: DpiPictures <fixture folder> <output folder> <name>\n");
        return 2;
    }
    QtPrompts prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1000, 700);
    if (!window) return 1;
    MainForm& form = *window;
    SceneLoad load;
    if (!LoadScene(std::string(argv[1]) + "/FloorAndCuboid.obj", load)) {
        std::fprintf(stderr, "cannot read the fixture scene in %s\n", argv[1]);
        return 1;
    }
    form.MenuItem("ViewEdit")->trigger();
    // The cuboid, the last six polygons of the scene.
    for (int16_t i = Scene().NumPolys - 6; i < Scene().NumPolys; ++i) SelectPoly(i);
    UpdateMenus();
    RedrawView();

    const std::string out = std::string(argv[2]) + "/highdpi-" + argv[3];
    bool saved = SavePicture(form, out + "-mainform.png");
    // The list lives only for this run: the user's settings are not touched.
    for (const char* name : {"Tower.obj", "Bridge & Gate.obj", "FloorAndCuboid.obj"})
        NoteRecentScene(std::string("/home/user/Scenes/") + name);
    UpdateMenus();
    auto* fileMenu = form.findChild<QMenu*>("FileMain");
    fileMenu->popup(form.mapToGlobal(QPoint(0, 0)));
    saved = fileMenu && SavePicture(*fileMenu, out + "-filemenu.png") && saved;
    fileMenu->hide();

    form.MenuItem("ExtraSettings")->trigger();
    saved = SavePicture(*form.SettingsDialog(), out + "-settingform.png") && saved;
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
