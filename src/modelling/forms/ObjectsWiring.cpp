#include "modelling/forms/ObjectsWiring.h"

#include <QAction>

#include "modelling/ObjectBuild.h"
#include "modelling/forms/AddPolyForm.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "modelling/forms/EditPosForm.h"
#include "workspace/forms/MainForm.h"

namespace {
// The size dialog the completed requests open; the dialogs live as long as the main window.
EditPosForm* sizeDialog = nullptr;

void ShowSizeDialog() {
    if (sizeDialog) sizeDialog->Open();
}
}  // namespace

void ConnectObjectsToMainForm(MainForm& form) {
    auto* chooser = new AddPolyForm(&form);
    auto* sizes = new EditPosForm(&form, *chooser);
    sizeDialog = sizes;
    QObject::connect(sizes, &QObject::destroyed, [sizes] {
        if (sizeDialog == sizes) sizeDialog = nullptr;
    });
    QObject::connect(form.MenuItem("BuildSzeneAddObj"), &QAction::triggered, chooser,
                     &AddPolyForm::Open);
    QObject::connect(chooser, &AddPolyForm::sizeDialogRequested, sizes, &EditPosForm::Open);
    QObject::connect(sizes, &EditPosForm::cancelled, chooser, &AddPolyForm::Open);
    QObject::connect(chooser, &AddPolyForm::directCreatorRequested, &form, &ShowDirectCreator);
    InstallObjectPickActions(&ShowSizeDialog);
}
