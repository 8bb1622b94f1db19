#include "appearance/forms/LightWiring.h"

#include <QAction>

#include "appearance/LightEdit.h"
#include "appearance/forms/LightForm.h"
#include "workspace/forms/MainForm.h"

namespace {
// The dialog the completed requests show again; it lives as long as the main window.
LightForm* lightDialog = nullptr;

void ShowLightForm() {
    if (lightDialog) lightDialog->Open();
}
}  // namespace

void ConnectLightsToMainForm(MainForm& form) {
    auto* dialog = new LightForm(&form);
    lightDialog = dialog;
    QObject::connect(dialog, &QObject::destroyed, [dialog] {
        if (lightDialog == dialog) lightDialog = nullptr;
    });
    QObject::connect(form.MenuItem("BuildSzeneAddLight"), &QAction::triggered, dialog,
                     &LightForm::Open);
    InstallLightPickActions(&ShowLightForm);
}
