#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>

#include <QApplication>
#include <QIcon>

#include "app/ProgramWiring.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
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

namespace {

// The launch benchmark (bench/launch-to-first-paint.sh) sets NORRIK_QUIT_AFTER_FIRST_PAINT to
// the moment it launched the program, in nanoseconds since the epoch. The program then prints
// the milliseconds from that moment to the end of the main window's first paint, and the
// processor time it used until then, and quits. Without the variable nothing of this happens.
// Besides it the program reads only the crash test's hook (see AutosaveWiring).
void ReportFirstPaint(long long launchedNs) {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const long long nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    std::printf("first paint after %.1f ms (%.1f ms of processor time)\n",
                double(nowNs - launchedNs) / 1e6, cpuMs);
    std::fflush(stdout);
    QApplication::quit();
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
    ConnectAutosaveToMainForm(form);
    StartUpEditControls();
    ConnectUndoToMainForm(form);
    // Looking the icons up (in the icon themes, through the image plug-ins) takes longer than
    // painting the window.
    AfterFirstPaint(form, [&form, &style] {
        QApplication::setWindowIcon(QIcon::fromTheme("org.norrikcad.NorrikCAD"));
        style.StopDeferring(form);
    });
    if (const char* launched = std::getenv("NORRIK_QUIT_AFTER_FIRST_PAINT"))
        AfterFirstPaint(form, [at = std::atoll(launched)] { ReportFirstPaint(at); });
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
