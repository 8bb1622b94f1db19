#include <QApplication>

#include "appearance/forms/LibraryWiring.h"
#include "modelling/forms/ObjectsWiring.h"
#include "render/DeviceSetup.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QtPrompts prompts;
    InstallPrompts(&prompts);
    EnsureAppFolders();

    // Graphics first; a failure has shown its message and ends the program.
    InstallPlatformGraphics();
    if (!InitDirectX() || !CreateSurfaces(true) || !InitDevice(true)) {
        InstallPrompts(nullptr);
        return 1;
    }
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectRenderToMainForm(form);
    ConnectObjectsToMainForm(form);
    ConnectLibrariesToMainForm(form);
    StartUpEditControls();
    form.showMaximized();
    const int result = app.exec();
    InstallPrompts(nullptr);
    return result;
}
