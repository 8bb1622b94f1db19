/*
 * Lets the player walk through the map on the view Anzeige. WalkController filters the view's
 * events while Walking() is true: keys become WalkKeyDown and WalkKeyUp, and mouse moves become
 * WalkLook. Frames are asked for through a zero-interval timer; DrawFrame advances the walk,
 * repaints the view at once and times the frame for the counter in the status bar. The timer stops
 * again when WalkMoving() reports nothing moving. The walk ends by Esc (Leave) or by another view
 * menu item (Stopped); either way the timer stops, a captured pointer is let go and the counter is
 * hidden.
 */
#include "render/forms/WalkWiring.h"

#include <optional>

#include <QAction>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include "render/WalkThrough.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

// Each of the four directions has two keys, a letter and an arrow; Space, C and Shift have one key
// each. Any other key gives nothing, so KeyPressed and KeyReleased pass it by.
std::optional<WalkKey> WalkKeyFor(int key) {
    switch (key) {
        case Qt::Key_W:
        case Qt::Key_Up:
            return WalkKey::Forward;
        case Qt::Key_S:
        case Qt::Key_Down:
            return WalkKey::Back;
        case Qt::Key_A:
        case Qt::Key_Left:
            return WalkKey::Left;
        case Qt::Key_D:
        case Qt::Key_Right:
            return WalkKey::Right;
        case Qt::Key_Space:
            return WalkKey::Up;
        case Qt::Key_C:
            return WalkKey::Down;
        case Qt::Key_Shift:
            return WalkKey::Run;
        default:
            return std::nullopt;
    }
}

// Takes the view's keys and mouse while the walk is in progress. A frame is drawn for each turn
// of the event loop while a key moves the eye, and once after the mouse turned it; with nothing
// moving the timer stops, and nothing is drawn until the next key or mouse move.
class WalkController : public QObject {
public:
    explicit WalkController(MainForm& form) : QObject(&form), form_(form), view_(*form.Anzeige()) {
        view_.installEventFilter(this);
        // An interval of 0 fires the timer on each turn of the event loop once pending events are
        // handled, which gives frame after frame while it runs.
        frameTimer_.setInterval(0);
        connect(&frameTimer_, &QTimer::timeout, this, &WalkController::DrawFrame);
    }

    void Start() {
        WalkThroughClick();
        // WalkThroughClick may leave the walk off. Only a started walk gets the counter and the
        // focus, which the view needs for its key events to reach this filter.
        if (!Walking()) return;
        ShowCounter();
        view_.setFocus();
    }

    // Another view item was chosen: the walk has ended without Esc.
    void Stopped() {
        frameTimer_.stop();
        ReleasePointer();
        HideCounter();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &view_) return false;
        if (!Walking()) {
            // The walk can end without this controller hearing of it. The first event on the view
            // after that, with the counter still showing, tidies up as Stopped does.
            if (counter_ && counter_->isVisible()) Stopped();
            return false;
        }
        // While walking, key and mouse events are swallowed (true), so the view's own handling
        // never sees them, double clicks included.
        switch (event->type()) {
            case QEvent::KeyPress:
                KeyPressed(static_cast<QKeyEvent&>(*event));
                return true;
            case QEvent::KeyRelease:
                KeyReleased(static_cast<QKeyEvent&>(*event));
                return true;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
                MouseButton(static_cast<QMouseEvent&>(*event));
                return true;
            case QEvent::MouseMove:
                MouseMoved(static_cast<QMouseEvent&>(*event));
                return true;
            case QEvent::MouseButtonDblClick:
                return true;
            // A key released while the view has no focus would never arrive here. So all walk keys
            // are let go and one frame is drawn, and the event still goes on to the view (false).
            case QEvent::FocusOut:
                WalkReleaseAllKeys();
                FrameDue();
                return false;
            default:
                return false;
        }
    }

private:
    void KeyPressed(const QKeyEvent& event) {
        // Held keys are tracked by press and release alone; auto-repeated events would end and
        // restart a held key.
        if (event.isAutoRepeat()) return;
        const int key = event.key();
        if (key == Qt::Key_Escape) return Leave();
        if (key == Qt::Key_M) return TogglePointerCapture();
        if (key == Qt::Key_Plus || key == Qt::Key_Minus) {
            key == Qt::Key_Plus ? WalkFaster() : WalkSlower();
            return ShowCounterText();
        }
        if (const auto walkKey = WalkKeyFor(key)) {
            WalkKeyDown(*walkKey);
            FrameDue();
        }
    }

    void KeyReleased(const QKeyEvent& event) {
        if (event.isAutoRepeat()) return;
        if (const auto walkKey = WalkKeyFor(event.key())) {
            WalkKeyUp(*walkKey);
            FrameDue();
        }
    }

    void MouseButton(const QMouseEvent& event) {
        if (event.button() != Qt::RightButton) return;
        Walk().LookHeld = event.type() == QEvent::MouseButtonPress;
        // The press also sets the starting point, so the first move after it turns the eye by its
        // distance from there, not from an old position.
        lastMouse_ = event.position().toPoint();
    }

    void MouseMoved(const QMouseEvent& event) {
        const QPoint pos = event.position().toPoint();
        if (Walk().PointerCaptured) {
            const QPoint centre = view_.rect().center();
            // Putting the pointer back with QCursor::setPos produces a move to the centre itself,
            // which must not turn the eye back. Example: a move to (210, 150) with the centre at
            // (200, 150) looks by (10, 0), then the pointer returns.
            if (pos == centre) return;  // the pointer put back to the centre
            WalkLook(pos.x() - centre.x(), pos.y() - centre.y());
            QCursor::setPos(view_.mapToGlobal(centre));
            FrameDue();
            return;
        }
        if (Walk().LookHeld) {
            WalkLook(pos.x() - lastMouse_.x(), pos.y() - lastMouse_.y());
            FrameDue();
        }
        lastMouse_ = pos;
    }

    void TogglePointerCapture() {
        if (Walk().PointerCaptured) return ReleasePointer();
        Walk().PointerCaptured = true;
        // The grab with a blank cursor keeps moves coming to the view even where the pointer would
        // leave it. Starting at the centre gives the first move a true offset.
        view_.grabMouse(Qt::BlankCursor);
        QCursor::setPos(view_.mapToGlobal(view_.rect().center()));
    }

    void ReleasePointer() {
        if (!Walk().PointerCaptured) return;
        Walk().PointerCaptured = false;
        view_.releaseMouse();
    }

    void Leave() {
        frameTimer_.stop();
        ReleasePointer();
        LeaveWalk();
        HideCounter();
    }

    void FrameDue() {
        // Several keys or moves in one turn of the loop need only one frame; starting a running
        // timer again would only restart its wait.
        if (!frameTimer_.isActive()) frameTimer_.start();
    }

    // One frame: the eye moved for the time since the last one, the preview drawn and shown.
    void DrawFrame() {
        if (!Walking()) return Stopped();
        const double start = WalkNow();
        WalkAdvance();
        // repaint paints at once, unlike update, so the time between the two WalkNow calls covers
        // drawing this frame.
        view_.repaint();
        Walk().Frames.FrameDrawn(start, WalkNow());
        ShowCounterText();
        // With nothing moving, this is the last frame until FrameDue starts the timer again.
        if (!WalkMoving()) frameTimer_.stop();
    }

    void ShowCounter() {
        QStatusBar* bar = form_.statusBar();
        // The label is made once and kept in the bar; later walks only show it again.
        if (!counter_) {
            counter_ = new QLabel(bar);
            counter_->setObjectName("WalkFrameCounter");
            bar->addPermanentWidget(counter_);
        }
        // The bar's visibility before the walk, so that HideCounter hides only a bar the walk
        // showed.
        barWasVisible_ = bar->isVisible();
        bar->show();
        counter_->show();
        ShowCounterText();
    }

    void HideCounter() {
        if (!counter_) return;
        counter_->hide();
        if (!barWasVisible_) form_.statusBar()->hide();
    }

    void ShowCounterText() {
        if (counter_) counter_->setText(QString::fromStdString(WalkStatusText()));
    }

    MainForm& form_;
    ViewBox& view_;
    QTimer frameTimer_;
    QPoint lastMouse_;
    QLabel* counter_ = nullptr;
    bool barWasVisible_ = true;
};

}  // namespace

void ConnectWalkToMainForm(MainForm& form) {
    // The controller belongs to the form and lives as long as it. A menu item the form lacks is
    // passed by; choosing another view item ends the walk through Stopped.
    auto* controller = new WalkController(form);
    if (QAction* item = form.MenuItem("ViewWalk"))
        QObject::connect(item, &QAction::triggered, controller, &WalkController::Start);
    for (const char* other : {"ViewDG", "ViewEdit", "ViewPreview"})
        if (QAction* item = form.MenuItem(other))
            QObject::connect(item, &QAction::triggered, controller, &WalkController::Stopped);
}
