// Pictures of the transform dialogs for the README: "Rotate / mirror", "Stretch / compress" and
// "Set visibility", opened from their menu items over a scene with a selection, with a few values
// typed in. Usage: ToolPictures <output folder> (under a display, e.g. xvfb-run).
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "modelling/forms/ToolsWiring.h"
#include "scene/PolyOps.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// Three 1 × 1 squares in the plane z = 0 at x = 0, 2 and 4, then the menus and the view are
// refreshed so the window shows them before any dialog opens.
void AddSelectedSquares() {
    for (int k = 0; k < 3; ++k) {
        const auto x = static_cast<float>(2 * k);
        AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, false, 3);
    }
    UpdateMenus();
    RedrawView();
}

// Triggers the menu action and lets the event loop open the dialog, then looks the dialog up by
// its object name.
QWidget* OpenDialog(MainForm& form, const char* item, const char* dialog) {
    form.MenuItem(item)->trigger();
    QApplication::processEvents();
    return form.findChild<QWidget*>(dialog);
}

// The widget kind is picked by type; for a check box, "1" checks it and any other text unchecks
// it.
template <typename T>
void Set(QWidget* dialog, const char* name, const QString& text) {
    if constexpr (std::is_same_v<T, QCheckBox>) {
        dialog->findChild<QCheckBox*>(name)->setChecked(text == "1");
    } else {
        dialog->findChild<QLineEdit*>(name)->setText(text);
    }
}

// Events are processed first so the typed values are painted into the picture; hiding the dialog
// keeps it out of the next picture.
bool Save(QWidget* dialog, const std::string& path) {
    QApplication::processEvents();
    const bool saved = dialog->grab().save(QString::fromStdString(path));
    dialog->hide();
    return saved;
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ToolPictures <output folder>\n");
        return 2;
    }
    QtPrompts prompts;
    InstallPrompts(&prompts);
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectToolsToMainForm(form);
    StartUpEditControls();
    form.resize(1280, 860);
    form.show();
    AddSelectedSquares();
    const std::string out = argv[1];

    QWidget* rotate = OpenDialog(form, "EditSzeneRotate", "RotateMirror");
    Set<QCheckBox>(rotate, "RotCheck1", "1");
    Set<QLineEdit>(rotate, "Dreh1", "45");
    Set<QCheckBox>(rotate, "MirrCheck0", "1");
    bool saved = Save(rotate, out + "/tools-rotate-mirror.png");

    QWidget* stretch = OpenDialog(form, "EditSzeneStretch", "Stretch");
    Set<QLineEdit>(stretch, "Stret0", "2");
    Set<QCheckBox>(stretch, "Check2", "0");
    // Save comes before && so every picture is still taken after an earlier one fails, while any
    // failure still makes the exit code 1.
    saved = Save(stretch, out + "/tools-stretch.png") && saved;

    // Saved with the dialog's own values; nothing is typed into it.
    QWidget* visibility = OpenDialog(form, "EditSzeneVisible", "ViewForm");
    saved = Save(visibility, out + "/tools-set-visibility.png") && saved;
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
