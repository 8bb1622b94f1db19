// The floor of the launch benchmark (bench/launch-to-first-paint.sh): the smallest Qt Widgets
// program that opens a maximised window and paints it. It measures itself as the editor does:
// NORRIK_QUIT_AFTER_FIRST_PAINT holds the launch moment (nanoseconds since the epoch); once the
// window is painted the program prints "first paint after <ms> ms (<ms> ms of processor time)"
// and quits.
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace {
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QWidget& window, long long launchedNs) : launchedNs_(launchedNs) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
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
};
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle("Minimal");
    const char* launched = std::getenv("NORRIK_QUIT_AFTER_FIRST_PAINT");
    FirstPaintProbe probe(window, launched ? std::atoll(launched) : 0);
    window.showMaximized();
    return app.exec();
}
