// Makes the README's pictures of the main window's everyday manners: the status line while a
// floor is built by clicking (two of its four corners picked), the About box, and the preview
// drawn at "Size of the view" (run it with QT_SCALE_FACTOR=2 for the sharp picture of a 2× screen).
// Usage: MannersPictures <examples folder> <output folder> status|about|sharp; run it under a
// (virtual) display.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <cstdio>
#include <string>

#include "PictureWindow.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/ViewEvents.h"
#include "workspace/Views.h"
#include "workspace/forms/ViewBox.h"

namespace {

// Answers the open dialog with the example and every notice with OK.
class Answers : public Prompts {
public:
    std::string path;
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string& defaultText) override {
        return defaultText;
    }
    std::string FileDialog(const FileDialogRequest&) override { return path; }
    void SetBusy(bool) override {}
};

// A corner as the last drawing of the view left it, clicked.
void ClickCorner(int16_t poly, int corner) {
    const ScreenQuad& q = Scene().ScreenCorners[poly];
    ViewMouseDown(q.x[corner], q.y[corner]);
    ViewMouseUp(q.x[corner], q.y[corner]);
}

bool StatusLinePicture(MainForm& form, const std::string& out) {
    form.MenuItem("BuildSzeneAddObj")->trigger();
    auto* chooser = form.Dialog("AddPolyForm");
    chooser->findChild<QRadioButton*>("Auswahl9")->click();  // a floor by clicking
    chooser->findChild<QPushButton*>("OK")->click();
    ClickCorner(0, 0);
    ClickCorner(0, 1);
    return SavePicture(form, out + "/status-line-pick.png");
}

bool AboutPicture(MainForm& form, const std::string& out) {
    form.MenuItem("ExtraInfo")->trigger();
    QWidget* about = form.Dialog("AboutBox");
    return about && SavePicture(*about, out + "/about-box.png");
}

bool SharpPreviewPicture(MainForm& form, const std::string& out) {
    form.MenuItem("ViewPreview")->trigger();
    form.MenuItem("Extra3DSettings")->trigger();
    auto* dialog = form.Dialog("Setting3DForm");
    auto* list = dialog->findChild<QComboBox*>("Resolut");
    list->setCurrentIndex(list->findText("Size of the view"));
    dialog->findChild<QPushButton*>("Accept")->click();
    Scene().CamRot = {0, -0.3f, 0};
    RedrawView();
    QApplication::processEvents();
    return SavePicture(*form.Anzeige(), out + "/preview-size-of-view-scale-2.png");
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: MannersPictures <examples folder> <output folder> "
                     "status|about|sharp\n");
        return 2;
    }
    const std::string examples = argv[1], out = argv[2], which = argv[3];
    SetAppFolder(examples);
    Answers prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1000, 720);
    if (!window) return 1;
    prompts.path = JoinPath(ObjectsFolder(), "House.obj");
    FileOpen();
    bool saved = false;
    if (which == "status") saved = StatusLinePicture(*window, out);
    if (which == "about") saved = AboutPicture(*window, out);
    if (which == "sharp") saved = SharpPreviewPicture(*window, out);
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
