#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <QApplication>
#include <QEvent>

#include "render/DeviceSetup.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

namespace {

// The launch benchmark (bench/launch-to-first-paint.sh) sets NORRIK_QUIT_AFTER_FIRST_PAINT to
// the moment it launched the program, in nanoseconds since the epoch. The program then prints
// the milliseconds from that moment to the end of the main window's first paint and quits.
// Without the variable the program behaves exactly the same; it reads no other environment.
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
        std::printf("first paint after %.1f ms\n", double(nowNs - launchedNs_) / 1e6);
        std::fflush(stdout);
        QApplication::quit();
    }

    long long launchedNs_;
    bool seen_ = false;
};

}  // namespace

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
    StartUpEditControls();
    std::unique_ptr<FirstPaintProbe> probe;
    if (const char* launched = std::getenv("NORRIK_QUIT_AFTER_FIRST_PAINT"))
        probe = std::make_unique<FirstPaintProbe>(form, std::atoll(launched));
    form.showMaximized();
    const int result = app.exec();
    InstallPrompts(nullptr);
    return result;
}
