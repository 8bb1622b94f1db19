/*
 * Registers how the main window creates the texture and material library dialogs, opens them from
 * two menu items, and installs the checks that ask about unsaved libraries before leaving. Each
 * created dialog becomes the target of its library's show hook, and each hook and check is removed
 * again when the dialog or the window it belongs to is destroyed.
 */
#include "appearance/forms/LibraryWiring.h"

#include <QAction>

#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "appearance/forms/MatForm.h"
#include "appearance/forms/TexForm.h"
#include "workspace/FileCommands.h"
#include "workspace/forms/MainForm.h"

namespace {
constexpr const char* TexturesCheck = "texture library";
constexpr const char* MaterialsCheck = "material library";
}  // namespace

void ConnectLibrariesToMainForm(MainForm& form) {
    form.AddDialog("TexForm", [&form] {
        auto* dialog = new TexForm(&form);
        SetTexLibraryShowHook([dialog] { dialog->ShowLibraryAgain(); });
        // Without this reset, a later library change would call ShowLibraryAgain on a deleted
        // dialog.
        QObject::connect(dialog, &QObject::destroyed, [] { SetTexLibraryShowHook({}); });
        return dialog;
    });
    form.AddDialog("MatForm", [&form] {
        auto* dialog = new MatForm(&form);
        SetMatLibraryShowHook([dialog] { dialog->ShowLibraryAgain(); });
        QObject::connect(dialog, &QObject::destroyed, [] { SetMatLibraryShowHook({}); });
        return dialog;
    });
    QObject::connect(form.MenuItem("BuildSzeneSetTex"), &QAction::triggered, &form,
                     [&form] { form.Dialog<TexForm>("TexForm")->Open(); });
    QObject::connect(form.MenuItem("BuildSzeneSetMat"), &QAction::triggered, &form,
                     [&form] { form.Dialog<MatForm>("MatForm")->Open(); });
    SetLeavingCheck(TexturesCheck, &ConfirmDroppingTexLibrary);
    SetLeavingCheck(MaterialsCheck, &ConfirmDroppingMatLibrary);
    QObject::connect(&form, &QObject::destroyed, [] {
        SetLeavingCheck(TexturesCheck, {});
        SetLeavingCheck(MaterialsCheck, {});
    });
}
