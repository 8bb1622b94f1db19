// Makes the pictures of the adding of objects for the README: each standard object built by size
// in the edit model, the dialog "Add object" and the dialog "Specify the size".
// Usage: ModellingPictures <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QRadioButton>
#include <cstdio>
#include <string>

#include "modelling/ObjectBuild.h"
#include "modelling/forms/AddPolyForm.h"
#include "modelling/forms/EditPosForm.h"
#include "modelling/forms/ObjectsWiring.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/Camera.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {
// The curvature's question is answered Yes (the arch upwards); no other box comes.
class YesPrompts : public Prompts {
public:
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Yes;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest&) override { return {}; }
    void SetBusy(bool) override {}
};

struct Picture {
    const char* file;
    int kind;
    SizeTexts texts;  // W, L, H, B, nW, nL, R
};

const Picture Pictures[] = {
    {"objects-single-polygon", 0, {"4", "4", "", "0", "", "", ""}},
    {"objects-floor", 1, {"4", "4", "", "0", "4", "4", ""}},
    {"objects-wall", 2, {"4", "", "3", "0", "4", "3", ""}},
    {"objects-curvature", 3, {"4", "4", "2", "0", "8", "4", ""}},
    {"objects-cuboid", 4, {"4", "3", "2", "0", "2", "2", ""}},
    {"objects-pyramid", 5, {"4", "4", "3", "0", "2", "2", ""}},
    {"objects-cylinder", 6, {"4", "4", "3", "0", "12", "3", ""}},
    {"objects-ball", 7, {"", "", "", "0", "12", "8", "2"}},
};

bool SaveWidget(QWidget& widget, const std::string& path) {
    QApplication::processEvents();
    return widget.grab().save(QString::fromStdString(path));
}

// Builds the object alone in the scene and looks down on it from the front left; it stays
// selected, so the edit model marks the side each polygon is drawn from in green.
bool ObjectPicture(MainForm& form, const Picture& picture, const std::string& out) {
    ResetScene();
    SceneState& s = Scene();
    s.EditMode = 1;
    if (!BuildObject(picture.kind, RowsForObject(picture.kind), picture.texts)) return false;
    ComputeCenter(0, 0);
    s.CamPos = {s.Pivot.x, s.Pivot.y, s.Pivot.z - 3};
    s.CamRot = {-0.5f, 0.6f, 0};
    ViewEditClick();
    return SaveWidget(*form.Anzeige(), out + "/" + picture.file + ".png");
}

bool DialogPictures(MainForm& form, const std::string& out) {
    ResetScene();
    Scene().EditMode = 1;
    AddPoly({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, true, 3);  // the by-clicking part usable
    UpdateMenus();
    auto* chooser = form.Dialog<AddPolyForm>("AddPolyForm");
    auto* sizes = form.Dialog<EditPosForm>("EditPosForm");
    chooser->Open();
    chooser->findChild<QRadioButton*>("Auswahl1")->setChecked(true);
    const bool chooserSaved = SaveWidget(*chooser, out + "/objects-add-object.png");
    chooser->hide();
    sizes->Open();
    QApplication::processEvents();  // the dialog becomes active and empties its rows first
    const char* texts[] = {"4", "3", nullptr, "0", "4", "3"};
    for (int row = 0; row < 6; ++row)
        if (texts[row])
            sizes->findChild<QLineEdit*>(QString("PositionsBox%1").arg(row))->setText(texts[row]);
    const bool sizesSaved = SaveWidget(*sizes, out + "/objects-size.png");
    sizes->hide();
    return chooserSaved && sizesSaved;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ModellingPictures <output folder>\n");
        return 2;
    }
    YesPrompts prompts;
    InstallPrompts(&prompts);
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectObjectsToMainForm(form);
    StartUpEditControls();
    form.resize(1000, 760);
    form.show();
    QApplication::processEvents();
    const std::string out = argv[1];
    bool saved = true;
    for (const Picture& picture : Pictures) saved = ObjectPicture(form, picture, out) && saved;
    saved = DialogPictures(form, out) && saved;
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
