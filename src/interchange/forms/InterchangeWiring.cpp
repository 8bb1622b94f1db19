#include "interchange/forms/InterchangeWiring.h"

#include <QAction>

#include "interchange/forms/ExportModelForm.h"
#include "interchange/forms/ImportModelForm.h"
#include "workspace/forms/MainForm.h"

void ConnectInterchangeToMainForm(MainForm& form) {
    auto* importForm = new ImportModelForm(&form);
    auto* exportForm = new ExportModelForm(&form);
    QObject::connect(form.MenuItem("BuildSzeneImportModel"), &QAction::triggered, importForm,
                     [importForm] {
                         ChosenModel chosen;
                         if (ChooseAndReadModel(chosen)) importForm->Open(std::move(chosen));
                     });
    QObject::connect(form.MenuItem("FileExportGltf"), &QAction::triggered, exportForm,
                     [exportForm] { exportForm->Open(true); });
    QObject::connect(form.MenuItem("FileExportObj"), &QAction::triggered, exportForm,
                     [exportForm] { exportForm->Open(false); });
}
