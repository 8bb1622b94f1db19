// Makes the pictures of the two wireframe views for the README: the main window with the floor
// and cuboid fixture scene, two cuboid faces selected, two picked corners and a point light.
// Usage: ViewPictures <fixture folder> <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/Camera.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// The fixture holds a floor of 16 polygons and then the six faces of a cuboid.
constexpr int16_t FirstCuboidFace = 16;

bool LoadFixture(const std::string& folder) {
    SceneLoad load;
    if (!LoadScene(folder + "/FloorAndCuboid.obj", load)) return false;
    SceneState& s = Scene();
    SelectPoly(FirstCuboidFace);      // the front face
    SelectPoly(FirstCuboidFace + 4);  // the top face
    s.PickedPoints[0] = {5, 0, 1};    // corners of two floor polygons
    s.PickedPoints[1] = {10, 1, 1};
    s.NumPicked = 2;
    s.CamRot = {-0.4f, -0.5f, 0};
    s.CamPos = {0, 0.3f, 1.2f};
    return true;
}

bool Save(MainForm& form, const std::string& path) {
    QApplication::processEvents();
    return form.grab().save(QString::fromStdString(path));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ViewPictures <fixture folder> <output folder>\n");
        return 2;
    }
    QtPrompts prompts;
    InstallPrompts(&prompts);
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    StartUpEditControls();
    form.resize(1280, 860);
    form.show();
    QApplication::processEvents();
    if (!LoadFixture(argv[1])) {
        std::fprintf(stderr, "cannot read the fixture scene in %s\n", argv[1]);
        return 1;
    }
    const std::string out = argv[2];
    ViewDGClick();
    const bool polygonModel = Save(form, out + "/views-polygon-model.png");
    ViewEditClick();
    const bool editModel = Save(form, out + "/views-edit-model.png");
    InstallPrompts(nullptr);
    return polygonModel && editModel ? 0 : 1;
}
