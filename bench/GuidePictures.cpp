// Makes the user guide's pictures that no other picture program draws, on the shipped example
// house: the view in "Edit points extended" with a corner picked, the Insert menu while polygons
// are selected (Add object greyed), and the glTF export dialog.
// Usage: GuidePictures <examples folder> <output folder>; run it under a (virtual) display.
// Writes guide-edit-points.png, guide-insert-menu.png and guide-export-gltf.png.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QMenu>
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

void ChooseEditMode(MainForm& form, int index) {
    auto* list = form.findChild<QComboBox*>("Wahlmodus");
    list->setCurrentIndex(index);
    emit list->activated(index);
}

bool EditPointsPicture(MainForm& form, const std::string& out) {
    form.MenuItem("ViewEdit")->trigger();
    ChooseEditMode(form, 2);
    ClickCorner(0, 2);
    const bool saved = SavePicture(form, out + "/guide-edit-points.png");
    ChooseEditMode(form, 0);
    return saved;
}

bool InsertMenuPicture(MainForm& form, const std::string& out) {
    form.MenuItem("EditSelectAll")->trigger();
    auto* menu = form.findChild<QMenu*>("BuildSzeneMain");
    if (!menu) return false;
    menu->popup(form.mapToGlobal(QPoint(0, 0)));
    const bool saved = SavePicture(*menu, out + "/guide-insert-menu.png");
    menu->hide();
    return saved;
}

bool ExportDialogPicture(MainForm& form, const std::string& out) {
    form.MenuItem("FileExportGltf")->trigger();
    QWidget* dialog = form.Dialog("ExportModelForm");
    const bool saved = dialog && SavePicture(*dialog, out + "/guide-export-gltf.png");
    if (dialog) dialog->hide();
    return saved;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: GuidePictures <examples folder> <output folder>\n");
        return 2;
    }
    const std::string examples = argv[1], out = argv[2];
    SetAppFolder(examples);
    Answers prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1000, 720);
    if (!window) return 1;
    prompts.path = JoinPath(ObjectsFolder(), "House.obj");
    FileOpen();
    bool saved = EditPointsPicture(*window, out);
    saved = InsertMenuPicture(*window, out) && saved;
    saved = ExportDialogPicture(*window, out) && saved;
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
