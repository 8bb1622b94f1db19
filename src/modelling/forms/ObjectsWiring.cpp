#include "modelling/forms/ObjectsWiring.h"

#include <QAction>
#include <QPointer>

#include "modelling/ObjectBuild.h"
#include "modelling/forms/AddPolyForm.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "modelling/forms/EditPosForm.h"
#include "workspace/forms/MainForm.h"

namespace {
// The window the completed requests open the size dialog of.
QPointer<MainForm> owner;

AddPolyForm* Chooser(MainForm& form) { return form.Dialog<AddPolyForm>("AddPolyForm"); }
EditPosForm* Sizes(MainForm& form) { return form.Dialog<EditPosForm>("EditPosForm"); }

void ShowSizeDialog() {
    if (owner) Sizes(*owner)->Open();
}
}  // namespace

// Each dialog is made when first needed; the size dialog reads the chooser's option, so making it
// makes the chooser first.
void ConnectObjectsToMainForm(MainForm& form) {
    owner = &form;
    form.AddDialog("AddPolyForm", [&form] {
        auto* chooser = new AddPolyForm(&form);
        QObject::connect(chooser, &AddPolyForm::sizeDialogRequested, &form,
                         [&form] { Sizes(form)->Open(); });
        QObject::connect(chooser, &AddPolyForm::directCreatorRequested, &form, &ShowDirectCreator);
        return chooser;
    });
    form.AddDialog("EditPosForm", [&form] {
        auto* sizes = new EditPosForm(&form, *Chooser(form));
        QObject::connect(sizes, &EditPosForm::cancelled, &form, [&form] { Chooser(form)->Open(); });
        return sizes;
    });
    QObject::connect(form.MenuItem("BuildSzeneAddObj"), &QAction::triggered, &form,
                     [&form] { Chooser(form)->Open(); });
    InstallObjectPickActions(&ShowSizeDialog);
}
