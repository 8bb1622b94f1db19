#pragma once
// The progress shown while the model's reader works: the window keeps repainting, and after a
// moment a small box with the step ("Reading the model...") and Cancel comes up; Cancel ends the
// reader at once.
#include <QElapsedTimer>
#include <QPointer>

#include "interchange/GuardedRead.h"

class QProgressDialog;
class QWidget;

class ReaderProgressDialog : public ReaderProgress {
public:
    explicit ReaderProgressDialog(QWidget* owner) : owner_(owner) {}
    ~ReaderProgressDialog() override;
    void Begin(const std::string& what) override;
    bool KeepWaiting() override;
    void End() override;

private:
    QPointer<QWidget> owner_;
    QPointer<QProgressDialog> dialog_;
    QElapsedTimer shownAfter_;
    std::string what_;
    bool cancelled_ = false;
};
