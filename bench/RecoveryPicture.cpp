// Makes the picture of the question the program asks at start when a run that did not end cleanly
// kept unsaved changes (a scene never saved, kept in a temporary recovery folder).
// Usage: RecoveryPicture <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/Autosave.h"
#include "workspace/Recovery.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

namespace {
void KeepAFloor(const std::string& recovery) {
    ResetScene();
    for (int i = 0; i < 4; ++i) {
        const float x = static_cast<float>(i);
        AddPoly({x, 0, 0}, {x, 0, 1}, {x + 1, 0, 1}, {x + 1, 0, 0}, false, 3);
    }
    SceneSnapshot snapshot;
    TakeSnapshot(snapshot);
    // Kept at a fixed moment, so the picture does not change from run to run.
    WriteRecoveryPoint(recovery + "/1-1", 1, snapshot, 1765617000000);
    ResetScene();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: RecoveryPicture <output folder>\n");
        return 2;
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "norrik-pic-XXXXXX").string();
    const std::string folder = ::mkdtemp(pattern.data());
    SetRecoveryFolder(folder + "/recovery");
    KeepAFloor(RecoveryFolder());
    QtPrompts prompts;
    InstallPrompts(&prompts);
    app.setFont(FormFont());

    const std::string out = std::string(argv[1]) + "/recovery-question.png";
    bool saved = false;
    QTimer grab;
    QObject::connect(&grab, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        saved = box->grab().save(QString::fromStdString(out));
        box->reject();  // Cancel: keeps the points
    });
    grab.start(200);
    OfferRecovery();
    InstallPrompts(nullptr);
    std::filesystem::remove_all(folder);
    return saved ? 0 : 1;
}
