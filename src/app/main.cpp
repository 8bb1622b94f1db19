#include <thread>

#include <fontconfig/fontconfig.h>

#include <QApplication>
#include <QIcon>

#include "app/LaunchReport.h"
#include "app/ProgramWiring.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/KeptSettings.h"
#include "workspace/MenuRules.h"
#include "workspace/OpenFromDesktop.h"
#include "workspace/RecentScenes.h"
#include "workspace/StartUp.h"
#include "workspace/UndoHistory.h"
#include "workspace/forms/AfterFirstPaint.h"
#include "workspace/forms/AutosaveWiring.h"
#include "workspace/forms/DeferredIconStyle.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"
#include "workspace/forms/UndoWiring.h"
#ifdef NORRIK_TEST_HOOKS
#include "workspace/program/TestHooks.h"
#endif

namespace {
// What runs once the recovery offer is answered: nothing in the released program; the crash
// test's build of it loads a change there.
std::function<void()> AfterRecoveryOffer() {
#ifdef NORRIK_TEST_HOOKS
    return LoadTestChangeNamedInTheEnvironment;
#else
    return {};
#endif
}
}  // namespace

int main(int argc, char** argv) {
    // While this thread makes the application object, a second one reads fontconfig's
    // configuration (its XML files and caches: about 5 ms that the first text of the window
    // would wait for) and makes the scene's tables and the undo history's copy of them
    // (megabytes, every page of them written). The start-up resets the history again later,
    // into the memory taken here.
    std::jthread startHelper([] {
        FcInit();
        Scene();
        ResetUndoHistory();
    });
    QApplication app(argc, argv);
    startHelper.join();
    DeferredIconStyle& style = InstallDeferredIconStyle();
    // The name decides the user's data folder; the desktop file name ties the windows to the
    // launcher entry and its icon (the window icon follows the first paint, below).
    QApplication::setApplicationName("NorrikCAD");
    QGuiApplication::setDesktopFileName("org.norrikcad.NorrikCAD");
    KeepRecentScenesInUserSettings();
    KeepSettingsInUserSettings();
    QtPrompts prompts;
    InstallPrompts(&prompts);
    SetUpAppFolder(ExecutableFolder(), UserDataFolder());

    // Graphics first; a failure has shown its message and ends the program. The OpenGL kind is
    // taken once the window is painted.
    InstallPlatformGraphics();
    if (!StartPlatformGraphics()) {
        InstallPrompts(nullptr);
        return 1;
    }
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectSubsystemsToMainForm(form);
    ConnectAutosaveToMainForm(form, AfterRecoveryOffer());
    StartUpEditControls();
    LoadKeptSettings();
    UpdateMenus();
    ConnectUndoToMainForm(form);
    // Looking the icons up (in the icon themes, through the image plug-ins) takes longer than
    // painting the window.
    AfterFirstPaint(form, [&form, &style] {
        QApplication::setWindowIcon(QIcon::fromTheme("org.norrikcad.NorrikCAD"));
        style.StopDeferring(form);
    });
    ReportFirstPaintWhenAsked(form);
    form.showMaximized();
    // The scene named on the command line (Qt has taken its own options out), or at the first
    // start the House example; once the window is up, so a box shows over it.
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    QMetaObject::invokeMethod(
        &form, [arguments] { OpenStartScene(arguments); }, Qt::QueuedConnection);
    const int result = app.exec();
    InstallPrompts(nullptr);
    return result;
}
