#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QIcon>

#include "app/ProgramWiring.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "workspace/OpenFromDesktop.h"
#include "workspace/RecentScenes.h"
#include "workspace/StartUp.h"
#include "workspace/forms/AutosaveWiring.h"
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
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(MainForm& form, long long launchedNs) : launchedNs_(launchedNs) {
        form.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            watched->removeEventFilter(this);
            // Queued, so that it runs once the whole window (the view included) is painted.
            QMetaObject::invokeMethod(
                this, [this] { Report(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Report() const {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        const long long nowNs = std::chrono::duration_cast<std::chrono::nanoseconds>(now).count();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const double cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                             (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
        std::printf("first paint after %.1f ms (%.1f ms of processor time)\n",
                    double(nowNs - launchedNs_) / 1e6, cpuMs);
        std::fflush(stdout);
        QApplication::quit();
    }

    long long launchedNs_;
    bool seen_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The name decides the user's data folder; the desktop file name ties the windows to the
    // launcher entry and its icon.
    QApplication::setApplicationName("NorrikCAD");
    QGuiApplication::setDesktopFileName("org.norrikcad.NorrikCAD");
    QApplication::setWindowIcon(QIcon::fromTheme("org.norrikcad.NorrikCAD"));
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
    std::unique_ptr<FirstPaintProbe> probe;
    if (const char* launched = std::getenv("NORRIK_QUIT_AFTER_FIRST_PAINT"))
        probe = std::make_unique<FirstPaintProbe>(form, std::atoll(launched));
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
