/*
 * Registers the assignment dialog with the main window and opens it from the menu item. The same
 * opener is handed to the texture-sheet completion, so the dialog comes back after the corners are
 * picked.
 */
#include "appearance/forms/AssignWiring.h"

#include <QAction>
#include <QPointer>

#include "appearance/TextureProjection.h"
#include "appearance/forms/EditPolyForm.h"
#include "workspace/forms/DialogManners.h"
#include "workspace/forms/MainForm.h"

namespace {
// The window whose assignment dialog the completed texture sheet shows again.
QPointer<MainForm> owner;

// Does nothing once the window is gone, because the QPointer clears itself when its MainForm is
// destroyed.
void ShowAssignDialog() {
    if (owner) owner->Dialog<EditPolyForm>("EditPolyForm")->Open();
}
}  // namespace

void ConnectAssignToMainForm(MainForm& form) {
    owner = &form;
    form.AddDialog("EditPolyForm", [&form] {
        auto* dialog = new EditPolyForm(&form);
        FollowSelectionWhileShown(form, *dialog, [dialog] { dialog->FollowSelection(); });
        return dialog;
    });
    QObject::connect(form.MenuItem("EditSzeneSetPoly"), &QAction::triggered, &form,
                     &ShowAssignDialog);
    InstallTextureSheetAction(&ShowAssignDialog);
}
