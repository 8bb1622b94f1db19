/*
 * Checks how recovery points of unsaved scenes are scanned, offered, loaded, set aside and
 * deleted. The fixture points the app folder and the recovery folder at temporary folders.
 * KeepPoint builds a point by filling the live scene with n squares and one light, taking a
 * snapshot and its scene text, restoring the live scene and writing the point into a run folder.
 * SaveSquares writes the same kind of scene to disk as Save does. Tests then check what
 * ScanRecoveryFolder reports and leaves on disk, and what OfferRecovery asks through the scripted
 * prompts and loads.
 */
#include "workspace/Recovery.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"

namespace fs = std::filesystem;

namespace {
class RecoveryTest : public ::testing::Test {
protected:
    // The app folder is set before EnsureAppFolders is asserted, and recovery points go under the
    // separate data folder, so each scan sees only the run folders the test itself wrote.
    void SetUp() override {
        ResetScene();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        SetRecoveryFolder(data / "recovery");
        Scene().Saved = true;
    }
    // Clearing the recovery folder keeps later fixtures from scanning this test's temporary
    // folder.
    void TearDown() override { SetRecoveryFolder({}); }

    // The tables of a scene of n squares and one light, kept for scenePath.
    static void FillSquares(int n, const std::string& scenePath, const std::string& texPath = {}) {
        SceneState& s = Scene();
        // The count is reset first, so the scene holds exactly n squares. The one light's range is
        // set to n, so a loaded point shows which n it came from, as the Yes test checks with
        // range 3.
        s.NumPolys = 0;
        for (int i = 0; i < n; ++i) {
            // Square i spans x from i + 0.25 to i + 1.25, so for n = 3 the squares lie side by
            // side from 0.25 to 3.25.
            const float x = static_cast<float>(i) + 0.25f;
            AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, false, 3);
        }
        s.NumLights = 1;
        s.Lights[0].range = static_cast<float>(n);
        s.ScenePath = scenePath;
        s.TexFilePath = texPath;
    }

    // Writes a point of a scene of n squares kept for scenePath at the given time, in the run
    // folder `run`, and returns the scene text it holds. The live scene is left as it was.
    std::string KeepPoint(const std::string& run, int seq, int n, const std::string& scenePath,
                          int64_t atMs, const std::string& texPath = {}) {
        // The whole live scene is copied first and assigned back once the snapshot and text are
        // taken, so a test can build points without losing the scene it set up.
        const auto keep = std::make_unique<SceneState>(Scene());
        FillSquares(n, scenePath, texPath);
        SceneSnapshot snapshot;
        TakeSnapshot(snapshot);
        const std::string text = SceneFileText();
        Scene() = *keep;
        // The point is written only after the live scene is restored; its file names follow from
        // the run folder and seq, which PointBase rebuilds in the tests.
        EXPECT_TRUE(WriteRecoveryPoint(RecoveryFolder() + "/" + run, seq, snapshot, atMs));
        return text;
    }

    // Saves a scene of n squares to path as Save does. The live scene is left as it was.
    static void SaveSquares(int n, const std::string& path) {
        // SaveScene writes to the ScenePath that FillSquares set, so the files on disk hold the
        // same n squares and one light that a point built with the same n holds.
        const auto keep = std::make_unique<SceneState>(Scene());
        FillSquares(n, path);
        EXPECT_TRUE(SaveScene());
        Scene() = *keep;
    }

    // Milliseconds since the epoch, the unit of the atMs times that points are written with.
    static int64_t Now() {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    }

    std::string Run(const std::string& name) { return RecoveryFolder() + "/" + name; }

    TempFolder app, data;
    RecordingViewHost host;
};

// A point is offered unless its scene's two files hold what it holds, whatever the times say.
TEST_F(RecoveryTest, OffersTheNewestPointsOfScenesNotSavedSince) {
    const int64_t now = Now();
    const std::string saved = app / "saved.obj";
    SaveSquares(3, saved);
    // Two points of one run: only the newer one, seq 2, is offered for it.
    KeepPoint("never-saved", 1, 1, "", now - 60000);
    KeepPoint("never-saved", 2, 2, "", now - 50000);
    // Though its time is later than the save, this point holds the same three squares as
    // saved.obj, so the scan deletes its run folder.
    KeepPoint("saved-since", 1, 3, saved, now + 120000);  // the files hold it
    KeepPoint("gone", 1, 4, app / "deleted.obj", now - 40000);
    // Five squares against the three saved: this one is offered, and comes first because its time
    // is the latest.
    KeepPoint("newer", 1, 5, saved, now + 60000);
    // A run folder with a scene file and a cut-off temporary file but no point description holds
    // no point, and the scan removes it.
    fs::create_directories(Run("no-point"));
    TempFolder::Write(Run("no-point") + "/000001.obj", "half");
    TempFolder::Write(Run("no-point") + "/.000001.lig.saving", "cut off");
    KeepPoint("running", 1, 6, "", now);
    // A run whose lock is held is neither offered nor removed.
    FolderLock running;
    ASSERT_TRUE(running.Take(Run("running")));

    const RecoveryScan scan = ScanRecoveryFolder();
    // Scenes come newest first: newer at now + 60 s, gone at now - 40 s, then never-saved at now -
    // 50 s. Nothing is damaged, since every point reads.
    ASSERT_EQ(3u, scan.scenes.size());
    EXPECT_EQ(Run("newer"), scan.scenes[0].folder);
    EXPECT_EQ(Run("gone"), scan.scenes[1].folder);
    EXPECT_EQ(PointBase(Run("never-saved"), 2), scan.scenes[2].base);
    EXPECT_TRUE(scan.damaged.empty());
    EXPECT_FALSE(fs::exists(Run("saved-since")));
    EXPECT_FALSE(fs::exists(Run("no-point")));
    EXPECT_TRUE(fs::exists(PointDescriptionPath(PointBase(Run("running"), 1))));
}

// A crash between the two renames of a save: the new scene file beside the old light file. The
// scene file is newer than the point, but the lights on disk are not those of the point.
TEST_F(RecoveryTest, APointIsOfferedWhenOnlyTheLightFileOnDiskDiffers) {
    const std::string path = app / "house.obj";
    // The point is an hour old and holds two squares and one light. The save below writes the same
    // scene file, and then the light file is replaced by one with no lights.
    KeepPoint("cut", 1, 2, path, Now() - 3600000);
    SaveSquares(2, path);
    TempFolder::Write(app / "house.lig", "0\r\n");
    const RecoveryScan scan = ScanRecoveryFolder();
    ASSERT_EQ(1u, scan.scenes.size());
    EXPECT_EQ(Run("cut"), scan.scenes[0].folder);

    SaveSquares(2, path);  // now both files hold the point
    // Once both files match the point, the scan removes the run instead of offering it.
    EXPECT_TRUE(ScanRecoveryFolder().scenes.empty());
    EXPECT_FALSE(fs::exists(Run("cut")));
}

TEST_F(RecoveryTest, ADamagedPointIsSetAsideAndTheOlderOneOffered) {
    const int64_t now = Now();
    // Three points of one run. Point 3 gets one changed figure in its scene file and point 2 a
    // cut-off description, so both fail to read.
    KeepPoint("run", 1, 1, "", now - 2000);
    KeepPoint("run", 2, 2, "", now - 1000);
    KeepPoint("run", 3, 3, "", now);
    const std::string base2 = PointBase(Run("run"), 2), base3 = PointBase(Run("run"), 3);
    std::string text = TempFolder::Read(PointScenePath(base3));
    text[text.size() - 3] = '7';  // one figure changed
    TempFolder::Write(PointScenePath(base3), text);
    TempFolder::Write(PointDescriptionPath(base2), "NorrikCAD recovery point 1\nscene ");

    const RecoveryScan scan = ScanRecoveryFolder();
    // Only point 1 is offered. The damaged list names the descriptions newest first, 3 before 2,
    // and point 3's files are kept under base3 + ".damaged".
    ASSERT_EQ(1u, scan.scenes.size());
    EXPECT_EQ(PointBase(Run("run"), 1), scan.scenes[0].base);
    const std::vector<std::string> damaged = {PointDescriptionPath(base3),
                                              PointDescriptionPath(base2)};
    EXPECT_EQ(damaged, scan.damaged);
    EXPECT_TRUE(fs::exists(base3 + ".damaged"));
    // Reported once: the next look finds nothing damaged. With the good point gone too, the
    // damaged ones stay for a look until the kept changes are deleted.
    fs::remove(PointDescriptionPath(PointBase(Run("run"), 1)));
    EXPECT_TRUE(ScanRecoveryFolder().damaged.empty());
    EXPECT_TRUE(fs::exists(base3 + ".damaged"));
    // RemoveRecoveryFolder deletes the whole run, including the damaged files kept beside the
    // points.
    RemoveRecoveryFolder(Run("run"));
    EXPECT_FALSE(fs::exists(Run("run")));
}

TEST_F(RecoveryTest, YesOpensTheNewestAsAnUnsavedSceneUnderItsOwnPath) {
    const std::string user = app / "house.obj";
    // The user's file holds a scene with no polygons, and it must read back unchanged after
    // recovery.
    TempFolder::Write(user, "0\r\n\"\"\r\n\"\"\r\n");
    const std::string userBefore = TempFolder::Read(user);
    const std::string tex = JoinPath(TexturesFolder(), "bricks.tex");
    TempFolder::Write(tex, "0\r\n");
    // The other run's point is 5 s older, so run holds the newest point and other is the one
    // further scene the message counts.
    const int64_t later = Now() + 60000;
    KeepPoint("other", 1, 1, "", later - 5000);
    const std::string kept = KeepPoint("run", 1, 3, user, later, tex);
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);  // whatever was there before

    ScriptedPrompts prompts;
    // The question names the newest scene's path and kept time and counts the scenes left; Yes is
    // scripted as the answer.
    prompts.ExpectMessage(
        "NorrikCAD did not end properly last time. Unsaved changes of the scene " + user +
            " were kept at " + RecoveryTimeText(later) +
            ". Changes of 1 further scene were kept too; they stay for the next start.\n\n"
            "Do you wish to open them now? Yes opens them as an unsaved scene, No deletes all "
            "kept changes, Cancel keeps them for the next start.",
        MsgStyle::YesNoCancel, MsgAnswer::Yes);
    // OfferRecovery returns the run folder of the point it opened.
    EXPECT_EQ(Run("run"), OfferRecovery());

    const SceneState& s = Scene();
    // The loaded scene gives the same text as the point held. Its selection is cleared, its light
    // is on, its path and texture library are those of the point, and Saved is false.
    EXPECT_EQ(kept, SceneFileText());
    EXPECT_EQ(3, s.NumPolys);
    EXPECT_EQ(0, s.NumSelPolys);
    EXPECT_EQ(1, s.NumLights);
    EXPECT_EQ(3.0f, s.Lights[0].range);
    EXPECT_TRUE(s.LightOn[0]);
    EXPECT_EQ(user, s.ScenePath);
    EXPECT_EQ(tex, s.TexFilePath);
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(1, host.redraws);
    EXPECT_EQ(userBefore, TempFolder::Read(user));  // only Save writes it
    EXPECT_TRUE(fs::exists(Run("other")));
}

TEST_F(RecoveryTest, ALibraryNoLongerInItsFolderIsLeftOutWithTheMessage) {
    // The library lies in the app folder itself rather than in TexturesFolder, so loading the
    // point drops it and shows the missing-file message after the question.
    const std::string outside = app / "bricks.tex";
    TempFolder::Write(outside, "0\r\n");
    KeepPoint("run", 1, 1, "", Now(), outside);
    ScriptedPrompts prompts;
    // The expected question is built from a fresh scan, which keeps this one unsaved point in
    // place.
    prompts.ExpectMessage(RecoveryQuestion(ScanRecoveryFolder()), MsgStyle::YesNoCancel,
                          MsgAnswer::Yes);
    prompts.ExpectMessage(MissingTextureFileMessage(outside), MsgStyle::Ok);
    OfferRecovery();
    EXPECT_EQ("", Scene().TexFilePath);
    EXPECT_EQ(1, Scene().NumPolys);
}

TEST_F(RecoveryTest, NoDeletesAfterAskingAgainAndCancelKeeps) {
    struct Case {
        MsgAnswer answer;
        bool asksToDelete;
        MsgAnswer confirm;
        bool kept;
    };
    // No asks again and deletes only on a second Yes. Cancel asks nothing more, so its confirm
    // value is never used. kept tells whether both runs remain.
    const Case cases[] = {
        {MsgAnswer::No, true, MsgAnswer::Yes, false},
        {MsgAnswer::No, true, MsgAnswer::No, true},
        {MsgAnswer::Cancel, false, MsgAnswer::Ok, true},
    };
    // Each case writes both runs again, so a case that deleted them leaves nothing missing for the
    // next.
    for (const Case& c : cases) {
        KeepPoint("a", 1, 1, "", Now());
        KeepPoint("b", 1, 2, "", Now());
        {
            ScriptedPrompts prompts;
            prompts.ExpectMessage(RecoveryQuestion(ScanRecoveryFolder()), MsgStyle::YesNoCancel,
                                  c.answer);
            if (c.asksToDelete)
                prompts.ExpectMessage(DeleteRecoveryQuestion, MsgStyle::YesNo, c.confirm);
            // Whatever the answers, nothing is opened: the result is empty and the scene stays
            // without polygons.
            EXPECT_EQ("", OfferRecovery());
        }
        EXPECT_EQ(c.kept, fs::exists(Run("a")));
        EXPECT_EQ(c.kept, fs::exists(Run("b")));
        EXPECT_EQ(0, Scene().NumPolys);
    }
}

TEST_F(RecoveryTest, DamagedPointsAreReportedAndNothingIsAskedWithoutAPoint) {
    KeepPoint("run", 1, 1, "", Now());
    const std::string base = PointBase(Run("run"), 1);
    // An empty light file makes the only point unreadable. With no good point left, OfferRecovery
    // shows the error alone and asks no question.
    TempFolder::Write(PointLightPath(base), "");
    ScriptedPrompts prompts;
    prompts.ExpectMessage(
        "A recovery point could not be read and was skipped: " + PointDescriptionPath(base) + ".",
        MsgStyle::ErrorOk);
    EXPECT_EQ("", OfferRecovery());
    EXPECT_EQ(0, Scene().NumPolys);

    // With two damaged points, the message gives their count and the recovery folder instead of a
    // path.
    EXPECT_EQ("2 recovery points could not be read and were skipped. They are kept in " +
                  RecoveryFolder() + ".",
              DamagedRecoveryMessage({"a", "b"}));
}

TEST_F(RecoveryTest, NoRecoveryFolderAsksNothing) {
    // No messages are scripted, since nothing was written to the recovery folder, and the result
    // is empty.
    ScriptedPrompts prompts;
    EXPECT_EQ("", OfferRecovery());
}
}  // namespace
