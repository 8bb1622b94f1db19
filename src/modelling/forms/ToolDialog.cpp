/*
 * Base of the modeless transform dialogs: a Qt::Dialog window owned by owner, whose subclasses
 * refill their controls in Activate on every show and on activation, unless a modal box took the
 * focus away.
 */
#include "modelling/forms/ToolDialog.h"

#include <QApplication>
#include <QEvent>

#include "workspace/forms/DialogParts.h"

ToolDialog::ToolDialog(QWidget* owner, const char* name, const char* caption, float widthTwips,
                       float heightTwips)
    : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, name, caption, widthTwips, heightTwips);
}

// Raising and activating also brings a dialog that is already shown to the front.
void ToolDialog::Open() {
    show();
    raise();
    activateWindow();
}

void ToolDialog::showEvent(QShowEvent* event) {
    // A show refills in any case; the activation that follows may call Activate once more.
    Activate();
    QWidget::showEvent(event);
}

void ToolDialog::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            if (refillOnActivation_) Activate();
            refillOnActivation_ = true;
        } else {
            // Losing the focus to a modal box (activeModalWidget not null) clears the flag, so the
            // next activation keeps what was typed; losing it to any other window sets the flag
            // again.
            refillOnActivation_ = QApplication::activeModalWidget() == nullptr;
        }
    }
    QWidget::changeEvent(event);
}
