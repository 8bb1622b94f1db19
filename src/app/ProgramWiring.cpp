/*
 * Hooks every editing subsystem into the main window by handing the same form to each subsystem's
 * connect function, one after another, and adds the tool tips once all of them have run.
 */
#include "app/ProgramWiring.h"

#include "appearance/forms/AssignWiring.h"
#include "appearance/forms/LibraryWiring.h"
#include "appearance/forms/LightWiring.h"
#include "export/forms/ExportWiring.h"
#include "interchange/forms/InterchangeWiring.h"
#include "modelling/forms/ObjectsWiring.h"
#include "modelling/forms/ToolsWiring.h"
#include "render/forms/RenderWiring.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ToolTips.h"

void ConnectSubsystemsToMainForm(MainForm& form) {
    ConnectRenderToMainForm(form);
    ConnectObjectsToMainForm(form);
    ConnectToolsToMainForm(form);
    ConnectLightsToMainForm(form);
    ConnectAssignToMainForm(form);
    ConnectExportToMainForm(form);
    ConnectLibrariesToMainForm(form);
    ConnectInterchangeToMainForm(form);
    AddToolTips(form);  // the controls added above; each dialog gets its tips when it is made
}
