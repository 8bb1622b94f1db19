// Makes the picture of the light dialog showing a spot light of a small scene, in the fonts of
// the machine it runs on.
// Usage: LightPictures <output folder>; run it under a (virtual) display.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <string>

#include "PictureWindow.h"
#include "appearance/forms/LightForm.h"
#include "appearance/forms/LightWiring.h"
#include "render/DeviceSetup.h"
#include "render/forms/RenderWiring.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// setText alone does not emit textEdited, so both signals a user's typing would send are emitted
// by hand. The dialog then takes the value as if it had been typed into the box named Inp<box>.
void Type(LightForm& dialog, int box, const char* text) {
    auto* edit = dialog.findChild<QLineEdit*>(QString("Inp%1").arg(box));
    edit->setText(text);
    emit edit->textEdited(edit->text());
    emit edit->editingFinished();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: LightPictures <output folder>\n");
        return 2;
    }
    QtPrompts prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1300, 800);
    if (!window) return 1;
    MainForm& form = *window;
    // A 4 × 4 floor polygon, so the scene the light belongs to is not empty.
    AddPoly({-2, 0, -2}, {-2, 0, 2}, {2, 0, 2}, {2, 0, -2}, true, 3);
    UpdateMenus();
    RedrawView();

    form.MenuItem("BuildSzeneAddLight")->trigger();
    auto* dialog = form.Dialog<LightForm>("LightForm");
    if (!dialog) return 1;
    dialog->findChild<QPushButton*>("NewLight")->click();
    dialog->findChild<QPushButton*>("NewLight")->click();
    auto* type = dialog->findChild<QComboBox*>("LightTyp");
    type->setCurrentIndex(1);
    // setCurrentIndex does not emit activated, which Qt sends only on a user's choice, so the
    // signal is emitted explicitly.
    emit type->activated(1);
    // Each pair is a box number and its text. For example, {"7", "3"} types 3 into Inp7, and the
    // box number is converted with std::stoi.
    const char* const values[][2] = {{"1", "200"}, {"2", "180"}, {"7", "3"},  {"10", "-1"},
                                     {"12", "25"}, {"14", "60"}, {"15", "30"}};
    for (const auto& v : values) Type(*dialog, std::stoi(v[0]), v[1]);
    // Lets the dialog repaint with the typed values before it is grabbed.
    QApplication::processEvents();
    const std::string out = std::string(argv[1]) + "/lightform.png";
    const bool saved = dialog->grab().save(QString::fromStdString(out));
    // Uninstalled before the prompts object is destroyed at the end of main.
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
