#include "workspace/forms/AutosaveWiring.h"

#include <QApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>

#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/Autosave.h"
#include "workspace/MenuRules.h"
#include "workspace/Recovery.h"
#include "workspace/Views.h"
#include "workspace/forms/MainForm.h"

namespace {
int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void LoadTestChange(const char* path) {
    SceneLoad load;
    if (!LoadScene(path, load)) return;
    SceneState& s = Scene();
    s.ScenePath.clear();
    s.Saved = false;
    UpdateMenus();
    RedrawView();
}

class AutosaveWiring : public QObject {
public:
    explicit AutosaveWiring(MainForm& form) : QObject(&form) {
        setObjectName("Autosave");
        timer_.setInterval(AutosaveLookInterval);
        connect(&timer_, &QTimer::timeout, this, [this] { autosaver_.Look(SteadyMs()); });
        connect(qApp, &QCoreApplication::aboutToQuit, this, [this] {
            timer_.stop();
            autosaver_.Finish();
        });
        QTimer::singleShot(0, this, [this] { Start(); });
    }

    Autosaver& Saver() { return autosaver_; }

private:
    void Start() {
        const std::string recovered = OfferRecovery();
        if (!recovered.empty()) autosaver_.Adopt(recovered);
        if (const char* change = std::getenv("NORRIK_TEST_CHANGE_FROM")) LoadTestChange(change);
        timer_.start();
    }

    Autosaver autosaver_;
    QTimer timer_;
};
}  // namespace

void ConnectAutosaveToMainForm(MainForm& form) { new AutosaveWiring(form); }

Autosaver* AutosaveOf(const MainForm& form) {
    auto* wiring = dynamic_cast<AutosaveWiring*>(
        form.findChild<QObject*>("Autosave", Qt::FindDirectChildrenOnly));
    return wiring ? &wiring->Saver() : nullptr;
}
