/*
 * Registers the save and restore dialogs with the main form by name, each made by its factory, and
 * opens them from the two menu items; the save item opens its dialog only when
 * ZTSaveAsZantorMapClick returns true.
 */
#include "export/forms/ExportWiring.h"

#include <QAction>

#include "export/MapExport.h"
#include "export/forms/RestoreZT.h"
#include "export/forms/SaveAsZT.h"
#include "workspace/forms/MainForm.h"

void ConnectExportToMainForm(MainForm& form) {
    form.AddDialog("SaveAsZT", [&form] { return new SaveAsZT(&form); });
    form.AddDialog("RestoreZT", [&form] { return new RestoreZT(&form); });
    QObject::connect(form.MenuItem("ZTSaveAsZantorMap"), &QAction::triggered, &form, [&form] {
        if (ZTSaveAsZantorMapClick()) form.Dialog<SaveAsZT>("SaveAsZT")->Open();
    });
    QObject::connect(form.MenuItem("ZTRestoreOriginalMap"), &QAction::triggered, &form,
                     [&form] { form.Dialog<RestoreZT>("RestoreZT")->Open(); });
    InstallExportPickActions();
}
