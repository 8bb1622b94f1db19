/*
 * Registers the import and export dialogs with the main form, installs a progress box for the
 * model's reader, and connects the menu items and the Wavefront open hook to the dialogs. Each
 * import path first reads the model and opens the import dialog only when that read succeeds. Both
 * global hooks set here are undone when the form is destroyed.
 */
#include "interchange/forms/InterchangeWiring.h"

#include <QAction>
#include <QTimer>

#include "interchange/ImportJournal.h"
#include "interchange/forms/ExportModelForm.h"
#include "interchange/forms/ImportModelForm.h"
#include "interchange/forms/ReaderProgressDialog.h"
#include "workspace/FileCommands.h"
#include "workspace/forms/MainForm.h"

void ConnectInterchangeToMainForm(MainForm& form) {
    // What an import that never finished (a crash) left in the program's folder goes at start.
    QTimer::singleShot(0, &form, [] { RemoveUnfinishedImports(); });
    form.AddDialog("ImportModelForm", [&form] { return new ImportModelForm(&form); });
    // While the model's reader works, the window repaints and offers Cancel.
    auto* progress = new ReaderProgressDialog(&form);
    InstallReaderProgress(progress);
    QObject::connect(&form, &QObject::destroyed, [progress] {
        // Uninstalls only if this box is still the installed one, so a later replacement stays in
        // place.
        if (InstalledReaderProgress() == progress) InstallReaderProgress(nullptr);
        delete progress;
    });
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
    // Clears the hook so File › Open no longer calls into the destroyed form, which its lambda
    // captures by reference.
    QObject::connect(&form, &QObject::destroyed, [] { SetWavefrontImport({}); });
    QObject::connect(form.MenuItem("FileExportGltf"), &QAction::triggered, &form,
                     [exportForm] { exportForm()->Open(true); });
    QObject::connect(form.MenuItem("FileExportObj"), &QAction::triggered, &form,
                     [exportForm] { exportForm()->Open(false); });
}
