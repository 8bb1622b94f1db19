#pragma once
// What the picture programs of docs/ share: the main window started as the program starts it
// (the graphics, the settings for this screen, every editing subsystem hooked in, the edit
// controls set), shown at a given size; and a widget saved as a picture once its events are done.
#include <QApplication>
#include <QPixmap>
#include <memory>
#include <string>

#include "app/ProgramWiring.h"
#include "render/DeviceSetup.h"
#include "render/forms/RenderWiring.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"

// Null when the graphics cannot start (their message has been shown). Prompts must be installed.
inline std::unique_ptr<MainForm> StartPictureWindow(int width, int height) {
    InstallPlatformGraphics();
    if (!InitDirectX() || !CreateSurfaces(true) || !InitDevice(true)) return nullptr;
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    auto form = std::make_unique<MainForm>();
    ConnectSubsystemsToMainForm(*form);
    StartUpEditControls();
    form->resize(width, height);
    form->show();
    QApplication::processEvents();
    return form;
}

inline bool SavePicture(QWidget& widget, const std::string& path) {
    QApplication::processEvents();
    return widget.grab().save(QString::fromStdString(path));
}
