/*
 * Runs a job once after a window's first paint, through a child object of the window that filters
 * its events.
 */
#include "workspace/forms/AfterFirstPaint.h"

#include <QEvent>
#include <QWidget>

namespace {
class FirstPaintWatch : public QObject {
public:
    FirstPaintWatch(QWidget& window, std::function<void()> job)
        : QObject(&window), job_(std::move(job)) {
        window.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            // Removed at the first paint, so later paints queue nothing.
            watched->removeEventFilter(this);
            // Queued, so that it runs once the whole window has been painted.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    job_();
                    // Being a child of the window, the watcher is also destroyed with the window
                    // if the job never runs.
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        // The paint still goes on to the window.
        return false;
    }

private:
    std::function<void()> job_;
};
}  // namespace

void AfterFirstPaint(QWidget& window, std::function<void()> job) {
    new FirstPaintWatch(window, std::move(job));
}
