#include "workspace/forms/UndoWiring.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/UndoHistory.h"
#include "workspace/forms/MainForm.h"

namespace {
// A caption as a step's name: without its access key mark and its trailing dots.
QString StepNameOf(QString caption) {
    caption.remove('&');
    while (caption.endsWith('.')) caption.chop(1);
    return caption.trimmed();
}

bool IsTextBox(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget);
}

// Records the scene's changes once the command that made them has returned to the main event
// loop: never inside a message box's own loop, and not while a point-pick request collects
// corners (the request and its completion are one step).
class UndoRecorder : public QObject {
public:
    explicit UndoRecorder(MainForm& form) : QObject(&form), form_(form) {
        retry_.setSingleShot(true);
        retry_.setInterval(50);
        connect(&retry_, &QTimer::timeout, this, &UndoRecorder::Check);
    }

    void Due() {
        if (refreshing_ || queued_) return;
        queued_ = true;
        QMetaObject::invokeMethod(this, &UndoRecorder::Check, Qt::QueuedConnection);
    }

    void Check() {
        queued_ = false;
        if (QThread::currentThread()->loopLevel() > 1) {
            retry_.start();
            return;
        }
        if (Scene().EditMode == 3) return;
        if (RecordSceneChanges(Source())) RefreshMenus();
        lastName_.clear();
    }

    void Named(const QString& caption) {
        lastName_ = StepNameOf(caption);
        Due();
    }

    // Not every dialog ends its commands with a redraw (the light dialog stores its boxes
    // without one), so every key and click is a point to look for changes too.
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
            case QEvent::MouseButtonRelease:
                Due();
                break;
            default:
                break;
        }
        return QObject::eventFilter(watched, event);
    }

    // The buttons of the main window and of the dialogs made so far; a dialog made later is
    // passed in when it is made.
    void TrackButtons(QWidget& window) {
        for (QAbstractButton* button : window.findChildren<QAbstractButton*>())
            connect(button, &QAbstractButton::clicked, this, [this, button] {
                if (button->window() == &form_)
                    lastName_ = MainWindowButtonName(button->objectName());
                else
                    lastName_ = StepNameOf(button->window()->windowTitle());
                Due();
            });
    }

    void Undo() {
        Check();
        EditUndoClick();
    }
    void Redo() {
        Check();
        EditRedoClick();
    }

    // The open step of a text box closes when the box loses the keyboard.
    void FocusMoved(QWidget* old) {
        if (old && old == typingIn_) {
            EndTyping();
            typingIn_ = nullptr;
        }
    }

private:
    static QString MainWindowButtonName(const QString& objectName) {
        if (objectName.startsWith("MoveButt")) return "Move";
        if (objectName.startsWith("RotateButt")) return "Rotate";
        return {};
    }

    // A change that no menu item or button made comes from typing when a dialog's text box has
    // the keyboard (the light dialog stores its boxes on every key).
    StepSource Source() {
        StepSource source;
        QWidget* focus = QApplication::focusWidget();
        if (lastName_.isEmpty() && focus && IsTextBox(focus) && focus->window() != &form_) {
            source.editor = focus;
            typingIn_ = focus;
            lastName_ = StepNameOf(focus->window()->windowTitle());
        }
        source.name = lastName_.toStdString();
        return source;
    }

    void RefreshMenus() {
        refreshing_ = true;
        UpdateMenus();
        refreshing_ = false;
    }

    MainForm& form_;
    QTimer retry_;
    QString lastName_;
    QPointer<QWidget> typingIn_;
    bool queued_ = false;
    bool refreshing_ = false;
};

UndoRecorder* recorder = nullptr;

void CheckDue() {
    if (recorder) recorder->Due();
}
}  // namespace

void ConnectUndoToMainForm(MainForm& form) {
    auto* undo = new UndoRecorder(form);
    recorder = undo;
    QObject::connect(undo, &QObject::destroyed, [undo] {
        if (recorder == undo) {
            recorder = nullptr;
            SetUndoCheckHook(nullptr);
        }
    });
    SetUndoCheckHook(&CheckDue);
    for (QAction* item : form.findChildren<QAction*>()) {
        const QString name = item->objectName();
        if (name == "EditUndo" || name == "EditRedo") continue;
        QObject::connect(item, &QAction::triggered, undo,
                         [undo, item] { undo->Named(item->text()); });
    }
    QObject::connect(form.MenuItem("EditUndo"), &QAction::triggered, undo, &UndoRecorder::Undo);
    QObject::connect(form.MenuItem("EditRedo"), &QAction::triggered, undo, &UndoRecorder::Redo);
    undo->TrackButtons(form);
    QObject::connect(&form, &MainForm::dialogMade, undo,
                     [undo](QWidget* dialog) { undo->TrackButtons(*dialog); });
    qApp->installEventFilter(undo);
    QObject::connect(qApp, &QApplication::focusChanged, undo,
                     [undo](QWidget* old, QWidget*) { undo->FocusMoved(old); });
    ResetUndoHistory();
    UpdateMenus();
}
