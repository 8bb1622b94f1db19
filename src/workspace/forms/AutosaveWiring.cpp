/*
 * Attaches to the main form a child object that owns an Autosaver and its timer. On the first turn
 * of the event loop it offers recovery, adopts any recovered scene, runs afterOffer and only then
 * starts the timer. Each tick passes steady-clock milliseconds to Look; at quit the timer stops
 * before Finish. AutosaveOf finds the object by name among the form's direct children.
 */
#include "workspace/forms/AutosaveWiring.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <utility>

#include "workspace/Autosave.h"
#include "workspace/Recovery.h"
#include "workspace/forms/MainForm.h"

namespace {
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class AutosaveWiring : public QObject {
public:
    AutosaveWiring(MainForm& form, std::function<void()> afterOffer)
        : QObject(&form), afterOffer_(std::move(afterOffer)) {
        // This name is what AutosaveOf searches for.
        setObjectName("Autosave");
        timer_.setInterval(AutosaveLookInterval);
        connect(&timer_, &QTimer::timeout, this, [this] { autosaver_.Look(SteadyMs()); });
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            timer_.stop();
            autosaver_.Finish();
        });
        // Deferred so that the offer comes after construction, once the event loop runs.
        QTimer::singleShot(0, this, [this] { Start(); });
    }

    Autosaver& Saver() { return autosaver_; }

private:
    void Start() {
        const std::string recovered = OfferRecovery();
        // An empty string means nothing was recovered.
        if (!recovered.empty()) autosaver_.Adopt(recovered);
        if (afterOffer_) afterOffer_();
        timer_.start();
    }

    std::function<void()> afterOffer_;
    Autosaver autosaver_;
    QTimer timer_;
};
}  // namespace

void ConnectAutosaveToMainForm(MainForm& form, std::function<void()> afterOffer) {
    new AutosaveWiring(form, std::move(afterOffer));
}

Autosaver* AutosaveOf(const MainForm& form) {
    auto* wiring = dynamic_cast<AutosaveWiring*>(
        form.findChild<QObject*>("Autosave", Qt::FindDirectChildrenOnly));
    return wiring ? &wiring->Saver() : nullptr;
}
