#include "modelling/forms/ToolsWiring.h"

#include <QAction>

#include "modelling/CopyPaste.h"
#include "modelling/Optimize.h"
#include "modelling/Subdivide.h"
#include "modelling/Weld.h"
#include "modelling/forms/RotateMirror.h"
#include "modelling/forms/Stretch.h"
#include "modelling/forms/ViewForm.h"
#include "workspace/forms/MainForm.h"

namespace {
template <typename Receiver, typename Handler>
void ConnectItem(MainForm& form, const char* name, Receiver* receiver, Handler handler) {
    if (QAction* item = form.MenuItem(name))
        QObject::connect(item, &QAction::triggered, receiver, handler);
}
}  // namespace

void ConnectToolsToMainForm(MainForm& form) {
    auto* rotate = new RotateMirror(&form);
    auto* stretch = new Stretch(&form);
    auto* visibility = new ViewForm(&form);
    ConnectItem(form, "EditSzeneRotate", rotate, [rotate] { rotate->Open(); });
    ConnectItem(form, "EditSzeneStretch", stretch, [stretch] { stretch->Open(); });
    ConnectItem(form, "EditSzeneVisible", visibility, &ViewForm::OpenCentred);
    ConnectItem(form, "EditSzenePolyDen", &form, [] { EditSzenePolyDenClick(); });
    ConnectItem(form, "EditSzeneOptimize", &form, [] { EditSzeneOptimizeClick(); });
    ConnectItem(form, "EditSzeneConnNearPoint", &form, [] { EditSzeneConnNearPointClick(); });
    ConnectItem(form, "EditCopy", &form, [] { EditCopyClick(); });
    ConnectItem(form, "EditPasteFile", &form, [] { EditPasteFileClick(); });
    ConnectItem(form, "EditDel", &form, [] { EditDelClick(); });
    ConnectItem(form, "EditSelectAll", &form, [] { EditSelectAllClick(); });
    ConnectItem(form, "EditSelectAllNotReady", &form, [] { EditSelectAllNotReadyClick(); });
}
