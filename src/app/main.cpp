#include <QApplication>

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

    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    StartUpEditControls();
    form.showMaximized();
    const int result = app.exec();
    InstallPrompts(nullptr);
    return result;
}
