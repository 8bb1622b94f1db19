#include "interchange/forms/ReaderProgressDialog.h"

#include <QCoreApplication>
#include <QProgressDialog>
#include <QPushButton>

namespace {
// A short read shows no box at all.
constexpr qint64 ShowAfterMs = 250;
}  // namespace

ReaderProgressDialog::~ReaderProgressDialog() { End(); }

void ReaderProgressDialog::Begin(const std::string& what) {
    what_ = what;
    cancelled_ = false;
    shownAfter_.start();
}

bool ReaderProgressDialog::KeepWaiting() {
    if (!dialog_ && !cancelled_ && shownAfter_.elapsed() >= ShowAfterMs) {
        dialog_ = new QProgressDialog(QString::fromStdString(what_), QString(), 0, 0, owner_);
        dialog_->setObjectName("ReaderProgressDialog");
        dialog_->setWindowTitle("Import 3D model");
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setMinimumDuration(0);
        auto* cancel = new QPushButton("Cancel", dialog_);
        cancel->setObjectName("CancelButton");
        dialog_->setCancelButton(cancel);
        QObject::connect(dialog_, &QProgressDialog::canceled, dialog_,
                         [this] { cancelled_ = true; });
        dialog_->show();
    }
    // Until the box (modal) is up, the window repaints but takes no clicks or keys: nothing may
    // start another command while this one waits.
    QCoreApplication::processEvents(
        dialog_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents, 20);
    return !cancelled_;
}

void ReaderProgressDialog::End() {
    // Called after the wait, never from inside the box's own handlers: it can go at once.
    delete dialog_.data();
    dialog_ = nullptr;
}
