/*
 * Registers the light dialog's factory and opens the dialog from the menu and from completed pick
 * requests, both through ShowLightForm.
 */
#include "appearance/forms/LightWiring.h"

#include <QAction>
#include <QPointer>

#include "appearance/LightEdit.h"
#include "appearance/forms/LightForm.h"
#include "workspace/forms/MainForm.h"

namespace {
// The window whose light dialog the completed requests show again.
QPointer<MainForm> owner;

void ShowLightForm() {
    // owner is null once the window is destroyed, so a late completion does nothing.
    if (owner) owner->Dialog<LightForm>("LightForm")->Open();
}
}  // namespace

void ConnectLightsToMainForm(MainForm& form) {
    owner = &form;
    form.AddDialog("LightForm", [&form] { return new LightForm(&form); });
    QObject::connect(form.MenuItem("BuildSzeneAddLight"), &QAction::triggered, &form,
                     &ShowLightForm);
    InstallLightPickActions(&ShowLightForm);
}
