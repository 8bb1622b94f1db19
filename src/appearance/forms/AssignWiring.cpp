#include "appearance/forms/AssignWiring.h"

#include <QAction>

#include "appearance/TextureProjection.h"
#include "appearance/forms/EditPolyForm.h"
#include "workspace/forms/MainForm.h"

namespace {
// The dialog the completed texture sheet shows again; it lives as long as the main window.
EditPolyForm* assignDialog = nullptr;

void ShowAssignDialog() {
    if (assignDialog) assignDialog->Open();
}
}  // namespace

void ConnectAssignToMainForm(MainForm& form) {
    auto* dialog = new EditPolyForm(&form);
    assignDialog = dialog;
    QObject::connect(dialog, &QObject::destroyed, [dialog] {
        if (assignDialog == dialog) assignDialog = nullptr;
    });
    QObject::connect(form.MenuItem("EditSzeneSetPoly"), &QAction::triggered, dialog,
                     &EditPolyForm::Open);
    InstallTextureSheetAction(&ShowAssignDialog);
}
