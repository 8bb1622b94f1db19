// The autosave in the main window, and the crash test: the real program is killed after it has
// kept a change, and the next start offers it back.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QThread>

#include "MainFormFixture.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "support/TempFolder.h"
#include "workspace/Autosave.h"
#include "workspace/FileCommands.h"
#include "workspace/Recovery.h"
#include "workspace/forms/AutosaveWiring.h"

namespace fs = std::filesystem;

namespace {
// Runs the event loop until the condition holds or the time is up; the condition's last answer.
template <typename Condition>
bool WaitFor(Condition condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    return true;
}

constexpr int PointWaitMs = 20000;  // far past the quiet spell, for a busy machine

// The description files of the points in the recovery folder.
std::vector<std::string> PointsIn(const std::string& recovery) {
    std::vector<std::string> found;
    std::error_code ignored;
    for (const auto& run : fs::directory_iterator(recovery, ignored))
        for (const auto& file : fs::directory_iterator(run.path(), ignored))
            if (file.path().extension() == ".point") found.push_back(file.path().string());
    return found;
}

class AutosaveFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        SetRecoveryFolder(data / "recovery");
        MainFormFixture::SetUp();
        Scene().Saved = true;
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        SetRecoveryFolder({});
    }

    // The window as the program starts it, with its autosave, after the offer at start.
    void StartAutosave() {
        ConnectAutosaveToMainForm(*form);
        QCoreApplication::processEvents();
    }

    TempFolder app, data;
};

TEST_F(AutosaveFlowTest, AChangeIsKeptInTheBackgroundAndTheSaveRemovesIt) {
    StartAutosave();
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);
    ASSERT_TRUE(WaitFor([&] { return PointsIn(RecoveryFolder()).size() == 1; }, PointWaitMs));
    const std::string point = PointsIn(RecoveryFolder()).front();
    AutosaveOf(*form)->WaitIdle();
    EXPECT_EQ(SceneFileText(), TempFolder::Read(point.substr(0, point.size() - 6) + ".obj"));

    const std::string path = app / "floor.obj";
    prompts.ExpectFileDialog(SaveSceneTitle, path);
    form->MenuItem("FileSave")->trigger();
    ASSERT_TRUE(Scene().Saved);
    // The next look finds the scene saved and the points go, their folder with them.
    EXPECT_TRUE(WaitFor([&] { return fs::is_empty(RecoveryFolder()); }, 5000));
}

TEST_F(AutosaveFlowTest, TheProgramKilledAfterAChangeOffersItBackAtTheNextStart) {
    // The change: a scene of two polygons and a light, loaded into the program as unsaved work.
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);
    AddPoly({1, 0, 0}, {1, 1, 0}, {2.5f, 1, 0.125f}, {2, 0, 0}, false, 2);
    Scene().Polys[1].TexNr = 3;
    Scene().Polys[1].Tri[0][1].tu = 0.75f;
    Scene().NumLights = 1;
    Scene().Lights[0].range = 9.5f;
    Scene().Lights[0].dltType = 2;
    Scene().ScenePath = app / "change.obj";
    ASSERT_TRUE(SaveScene());
    const std::string sceneText = SceneFileText(), lightText = LightFileText();
    ResetScene();
    Scene().Saved = true;

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("HOME", QString::fromStdString(data.Path()));
    env.insert("XDG_DATA_HOME", QString::fromStdString(data / "share"));
    env.insert("XDG_CONFIG_HOME", QString::fromStdString(data / "config"));
    env.insert("XDG_CACHE_HOME", QString::fromStdString(data / "cache"));
    env.insert("NORRIK_TEST_CHANGE_FROM", QString::fromStdString(app / "change.obj"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(NORRIK_EXECUTABLE, {});
    ASSERT_TRUE(program.waitForStarted(10000));
    const std::string recovery = data / "share/NorrikCAD/recovery";
    const bool kept = WaitFor([&] { return !PointsIn(recovery).empty(); }, PointWaitMs);
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    ASSERT_TRUE(program.waitForFinished(10000));
    ASSERT_TRUE(kept) << "no recovery point appeared";
    EXPECT_EQ(QProcess::CrashExit, program.exitStatus());

    // Started again: the offer, and the scene back as it was, unsaved and never saved.
    SetRecoveryFolder(recovery);
    prompts.ExpectMessage(RecoveryQuestion(ScanRecoveryFolder()), MsgStyle::YesNoCancel,
                          MsgAnswer::Yes);
    StartAutosave();
    ASSERT_EQ(1u, prompts.Shown().size());
    EXPECT_TRUE(prompts.Shown()[0].text.find("of a scene that was never saved") !=
                std::string::npos);
    EXPECT_EQ(sceneText, SceneFileText());
    EXPECT_EQ(lightText, LightFileText());
    EXPECT_FALSE(Scene().Saved);
    EXPECT_EQ("", Scene().ScenePath);
    EXPECT_EQ(QString("2"), Find<QLabel>("PolyCount")->text());
}
}  // namespace
