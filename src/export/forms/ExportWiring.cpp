#include "export/forms/ExportWiring.h"

#include <QAction>

#include "export/MapExport.h"
#include "export/forms/RestoreZT.h"
#include "export/forms/SaveAsZT.h"
#include "workspace/forms/MainForm.h"

void ConnectExportToMainForm(MainForm& form) {
    auto* exportDialog = new SaveAsZT(&form);
    auto* restoreDialog = new RestoreZT(&form);
    QObject::connect(form.MenuItem("ZTSaveAsZantorMap"), &QAction::triggered, exportDialog,
                     [exportDialog] {
                         if (ZTSaveAsZantorMapClick()) exportDialog->Open();
                     });
    QObject::connect(form.MenuItem("ZTRestoreOriginalMap"), &QAction::triggered, restoreDialog,
                     &RestoreZT::Open);
    InstallExportPickActions();
}
