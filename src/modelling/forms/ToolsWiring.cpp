/*
 * Registers RotateMirror, Stretch and ViewForm with MainForm by factory lambdas, then ties menu
 * actions to handlers. Each action's triggered signal goes either to opening the named dialog
 * through MainForm::Dialog<T> or to a free function of the modelling code. The lambdas hold form
 * by reference, so form must live as long as its dialogs and connections.
 */
#include "modelling/forms/ToolsWiring.h"

#include <QAction>

#include "modelling/CopyPaste.h"
#include "modelling/Optimize.h"
#include "modelling/Subdivide.h"
#include "modelling/Weld.h"
#include "modelling/forms/RotateMirror.h"
#include "modelling/forms/Stretch.h"
#include "modelling/forms/ViewForm.h"
#include "workspace/forms/DialogManners.h"
#include "workspace/forms/MainForm.h"

namespace {
// A name that MenuItem does not find (null) connects nothing and reports nothing. With &form as
// the context object, Qt drops the connection when form is destroyed.
template <typename Handler>
void ConnectItem(MainForm& form, const char* name, Handler handler) {
    if (QAction* item = form.MenuItem(name))
        QObject::connect(item, &QAction::triggered, &form, handler);
}
}  // namespace

void ConnectToolsToMainForm(MainForm& form) {
    form.AddDialog("RotateMirror", [&form] { return new RotateMirror(&form); });
    form.AddDialog("Stretch", [&form] { return new Stretch(&form); });
    form.AddDialog("ViewForm", [&form] {
        auto* dialog = new ViewForm(&form);
        // The ViewForm factory also makes the dialog follow selection changes while it is shown.
        FollowSelectionWhileShown(form, *dialog, [dialog] { dialog->FollowSelection(); });
        return dialog;
    });
    // The dialog is looked up by the same name it was registered under, at the time the item is
    // triggered.
    ConnectItem(form, "EditSzeneRotate",
                [&form] { form.Dialog<RotateMirror>("RotateMirror")->Open(); });
    ConnectItem(form, "EditSzeneStretch", [&form] { form.Dialog<Stretch>("Stretch")->Open(); });
    ConnectItem(form, "EditSzeneVisible", [&form] { form.Dialog<ViewForm>("ViewForm")->Open(); });
    ConnectItem(form, "EditSzenePolyDen", [] { EditSzenePolyDenClick(); });
    ConnectItem(form, "EditSzeneOptimize", [] { EditSzeneOptimizeClick(); });
    ConnectItem(form, "EditSzeneConnNearPoint", [] { EditSzeneConnNearPointClick(); });
    ConnectItem(form, "EditCopy", [] { EditCopyClick(); });
    ConnectItem(form, "EditPasteFile", [] { EditPasteFileClick(); });
    ConnectItem(form, "EditDel", [] { EditDelClick(); });
    ConnectItem(form, "EditSelectAll", [] { EditSelectAllClick(); });
    ConnectItem(form, "EditSelectAllNotReady", [] { EditSelectAllNotReadyClick(); });
}
