#include "interchange/forms/InterchangeWiring.h"

#include <QAction>

#include "interchange/forms/ExportModelForm.h"
#include "interchange/forms/ImportModelForm.h"
#include "workspace/FileCommands.h"
#include "workspace/forms/MainForm.h"

void ConnectInterchangeToMainForm(MainForm& form) {
    form.AddDialog("ImportModelForm", [&form] { return new ImportModelForm(&form); });
    form.AddDialog("ExportModelForm", [&form] { return new ExportModelForm(&form); });
    auto exportForm = [&form] { return form.Dialog<ExportModelForm>("ExportModelForm"); };
    QObject::connect(form.MenuItem("BuildSzeneImportModel"), &QAction::triggered, &form, [&form] {
        ChosenModel chosen;
        if (ChooseAndReadModel(chosen))
            form.Dialog<ImportModelForm>("ImportModelForm")->Open(std::move(chosen));
    });
    // File › Open on a Wavefront model offers this import instead.
    SetWavefrontImport([&form](const std::string& path) {
        ChosenModel chosen;
        if (ReadChosenModel(path, chosen))
            form.Dialog<ImportModelForm>("ImportModelForm")->Open(std::move(chosen));
    });
    QObject::connect(&form, &QObject::destroyed, [] { SetWavefrontImport({}); });
    QObject::connect(form.MenuItem("FileExportGltf"), &QAction::triggered, &form,
                     [exportForm] { exportForm()->Open(true); });
    QObject::connect(form.MenuItem("FileExportObj"), &QAction::triggered, &form,
                     [exportForm] { exportForm()->Open(false); });
}
