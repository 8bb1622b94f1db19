/*
 * Tests the recovery points written while a scene has unsaved changes. AutosaveSchedule decides,
 * from each Look call's time in milliseconds and the saved and changed flags, whether to write a
 * point, remove the points or do nothing. The snapshot and point-file functions turn the scene
 * into files on disk. Autosaver puts both together over a recovery folder that the fixture sets
 * before each test and clears afterwards. Its writes run in the background, so each test calls
 * WaitIdle before checking the disk.
 */
#include "workspace/Autosave.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {
using Action = AutosaveSchedule::Action;

// One Look call: the time in milliseconds, whether the scene counts as saved, whether it changed
// since the last look, and the action expected back.
struct LookStep {
    int64_t now;
    bool saved;
    bool changed;
    Action expected;
};

struct ScheduleCase {
    const char* name;
    std::vector<LookStep> steps;
};

// The numbers show a 3000 ms quiet spell and a 30000 ms longest wait. In the third case the first
// change comes at 0, so the write is forced at 30000 even though changes go on. The change seen at
// 31000 starts the next wait, which ends at 61000.
TEST(AutosaveScheduleTest, WritesAfterAQuietSpellOrTheLongestWait) {
    constexpr auto N = Action::Nothing, W = Action::WritePoint, R = Action::RemovePoints;
    const ScheduleCase cases[] = {
        {"a quiet spell after one change",
         {{0, false, true, N},
          {2999, false, false, N},
          {3000, false, false, W},
          {9000, false, false, N}}},
        {"each change starts the quiet spell again",
         {{0, false, true, N},
          {2000, false, true, N},
          {4999, false, false, N},
          {5000, false, false, W}}},
        {"changes that never stop are written after the longest wait",
         {{0, false, true, N},
          {10000, false, true, N},
          {20000, false, true, N},
          {29999, false, true, N},
          {30000, false, true, W},
          {31000, false, true, N},
          {60999, false, true, N},
          {61000, false, true, W}}},
        {"a save removes the points once",
         {{0, false, true, N},
          {3000, false, false, W},
          {4000, true, false, R},
          {5000, true, false, N}}},
        {"a save before any point removes nothing and drops what was pending",
         {{0, false, true, N}, {1000, true, false, N}, {9000, false, false, N}}},
    };
    for (const ScheduleCase& c : cases) {
        // Each case gets a new schedule so that no pending change or written point carries over
        // from the previous case.
        AutosaveSchedule schedule;
        for (const LookStep& step : c.steps) {
            EXPECT_EQ(step.expected, schedule.Look(step.now, step.saved, step.changed))
                << c.name << " at " << step.now;
        }
    }
}

TEST(AutosaveScheduleTest, ThePointsOfARecoveredSceneGoWithItsSave) {
    AutosaveSchedule schedule;
    // Reports points that this schedule never wrote, so the first saved look still answers
    // RemovePoints.
    schedule.PointsExist();
    EXPECT_EQ(Action::RemovePoints, schedule.Look(0, true, false));
}

class AutosaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        // Autosaver writes under this folder; pointing it into the test's own temp folder keeps
        // each test's points apart.
        SetRecoveryFolder(folder / "recovery");
        // Starting as saved lets AddSquare be the change that makes the scene unsaved.
        Scene().Saved = true;
    }
    // Clearing the folder keeps later tests from using a path that is about to be deleted.
    void TearDown() override { SetRecoveryFolder({}); }

    static void AddSquare(float x) {
        AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, false, 3);
    }

    // Returns the stems of the .point files in sorted order. A folder that is missing or cannot be
    // read gives an empty list, because errors are ignored.
    static std::vector<std::string> Points(const std::string& dir) {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& e : fs::directory_iterator(dir, ignored))
            if (e.path().extension() == ".point") names.push_back(e.path().stem().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder folder;
};

TEST_F(AutosaveTest, TheSnapshotSeesWhatTheFilesHoldButNotTheSelection) {
    AddSquare(0);
    SceneState& s = Scene();
    s.NumLights = 1;
    SceneSnapshot snapshot;
    // Kept on the heap because SceneState holds large tables; it is copied back before each
    // change.
    const auto keep = std::make_unique<SceneState>(s);
    struct Change {
        const char* name;
        void (*apply)(SceneState&);
        bool differs;
    };
    const Change changes[] = {
        {"selection", [](SceneState& t) { t.Polys[0].Sel = 0; }, false},
        {"a corner", [](SceneState& t) { t.Polys[0].Tri[1][1].y = 2; }, true},
        {"a texture", [](SceneState& t) { t.Polys[0].TexNr = 4; }, true},
        {"visibility", [](SceneState& t) { t.Polys[0].Visibility = 2; }, true},
        {"a light", [](SceneState& t) { t.Lights[0].range = 7; }, true},
        {"a light removed", [](SceneState& t) { t.NumLights = 0; }, true},
        {"the library", [](SceneState& t) { t.MatFilePath = "/m/a.mat"; }, true},
        {"the scene path", [](SceneState& t) { t.ScenePath = "/s/a.obj"; }, true},
    };
    for (const Change& c : changes) {
        // Restoring the scene and taking a new snapshot tests each change on its own, and first
        // checks that an untouched scene matches its snapshot.
        s = *keep;
        TakeSnapshot(snapshot);
        EXPECT_FALSE(SceneDiffersFrom(snapshot)) << c.name;
        c.apply(s);
        EXPECT_EQ(c.differs, SceneDiffersFrom(snapshot)) << c.name;
    }
}

TEST_F(AutosaveTest, APointHoldsTheFilesSaveWritesAndItsDescription) {
    AddSquare(0);
    AddSquare(2);
    SceneState& s = Scene();
    s.NumLights = 1;
    s.Lights[0].range = 12.5f;
    s.TexFilePath = "/app/Textures/bricks.tex";
    s.ScenePath = "/home/u/Objects/house.obj";
    SceneSnapshot snapshot;
    TakeSnapshot(snapshot);
    const std::string dir = folder / "run";
    // The sequence number picks the point's file names and the time is stored as given. The
    // assertions below read it back exactly.
    ASSERT_TRUE(WriteRecoveryPoint(dir, 1, snapshot, 1700000000123));

    const std::string base = PointBase(dir, 1);
    const std::string sceneText = TempFolder::Read(PointScenePath(base));
    const std::string lightText = TempFolder::Read(PointLightPath(base));
    EXPECT_EQ(SceneFileText(), sceneText);
    EXPECT_EQ(LightFileText(), lightText);
    // The scene file begins with the polygon count (2 squares) and then only the texture library's
    // file name, "bricks.tex", with its folder dropped; the empty material name is written as "".
    EXPECT_TRUE(sceneText.starts_with("2\r\n\"bricks.tex\"\r\n\"\"\r\n3\r\n-1\r\n-1\r\n0\r\n"));

    RecoveryPointInfo info;
    ASSERT_TRUE(ParseRecoveryPoint(TempFolder::Read(PointDescriptionPath(base)), info));
    EXPECT_EQ(s.ScenePath, info.scenePath);
    EXPECT_EQ(s.TexFilePath, info.texFilePath);
    EXPECT_EQ("", info.matFilePath);
    EXPECT_EQ(1700000000123, info.savedAtMs);
    EXPECT_EQ(sceneText.size(), info.sceneSize);
    EXPECT_EQ(RecoverySum(lightText), info.lightSum);
    // Nothing is left of the temporary files.
    EXPECT_EQ(3, std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST_F(AutosaveTest, TheDescriptionIsPlainTextThatCarriesAnyPath) {
    RecoveryPointInfo info;
    info.scenePath = "/home/u/100%\nnew\r\"x\".obj";
    info.matFilePath = "/app/Materials/m.mat";
    info.savedAtMs = 42;
    info.sceneSize = 10;
    info.sceneSum = 0xabcdef;
    info.lightSize = 3;
    info.lightSum = 1;
    const std::string text = RecoveryPointText(info);
    // Only "%", line feed and carriage return are escaped (as %25, %0A and %0D), and quotes pass
    // through unchanged, so any path fits on one line. The scene sum is written in hex.
    EXPECT_EQ(
        "NorrikCAD recovery point 1\n"
        "scene /home/u/100%25%0Anew%0D\"x\".obj\n"
        "textures \n"
        "materials /app/Materials/m.mat\n"
        "time 42\n"
        "objects 10 abcdef\n"
        "lights 3 1\n",
        text);
    RecoveryPointInfo back;
    ASSERT_TRUE(ParseRecoveryPoint(text, back));
    EXPECT_EQ(info.scenePath, back.scenePath);
    EXPECT_EQ(info.sceneSum, back.sceneSum);

    // The header line is 26 characters, so substr(26) keeps everything after it. Characters 33 to
    // 35 are the first three of the scene path, and replacing them with "%4" leaves an escape that
    // is too short.
    const std::string damaged[] = {
        "",
        text.substr(0, text.size() - 1),                 // cut short
        "NorrikCAD recovery point 2" + text.substr(26),  // another kind
        text.substr(0, 33) + "%4" + text.substr(36),     // a broken escape
        text + "more\n",                                 // something after the end
    };
    for (const std::string& bad : damaged) EXPECT_FALSE(ParseRecoveryPoint(bad, back)) << bad;
}

TEST_F(AutosaveTest, OnlyTheLastTenPointsAreKept) {
    AddSquare(0);
    SceneSnapshot snapshot;
    TakeSnapshot(snapshot);
    const std::string dir = folder / "run";
    // Twelve points are written and only sequences 3 to 12 remain, named with six digits. The
    // check below shows that point 2's scene file went too, not just its .point file.
    for (int seq = 1; seq <= 12; ++seq) ASSERT_TRUE(WriteRecoveryPoint(dir, seq, snapshot, seq));
    const std::vector<std::string> expected = {"000003", "000004", "000005", "000006", "000007",
                                               "000008", "000009", "000010", "000011", "000012"};
    EXPECT_EQ(expected, Points(dir));
    EXPECT_FALSE(fs::exists(PointScenePath(PointBase(dir, 2))));
}

TEST_F(AutosaveTest, AFolderThatCannotBeWrittenWritesNoPoint) {
    AddSquare(0);
    SceneSnapshot snapshot;
    TakeSnapshot(snapshot);
    TempFolder::Write(folder / "file", "x");
    // A plain file stands where the folder should be, so the write reports failure instead of
    // creating anything.
    EXPECT_FALSE(WriteRecoveryPoint(folder / "file", 1, snapshot, 1));
}

TEST_F(AutosaveTest, TheAutosaverWritesUnsavedChangesAndASaveRemovesThem) {
    Autosaver saver;
    AddSquare(0);  // unsaved now
    // The change is recorded at 0 but nothing is written yet. The folder is created only by the
    // first point, at 3000 after the quiet spell.
    saver.Look(0);
    saver.WaitIdle();
    EXPECT_FALSE(fs::exists(saver.Folder()));
    saver.Look(3000);
    saver.WaitIdle();
    ASSERT_EQ(std::vector<std::string>{"000001"}, Points(saver.Folder()));
    EXPECT_EQ(SceneFileText(), TempFolder::Read(PointScenePath(PointBase(saver.Folder(), 1))));
    EXPECT_TRUE(FolderIsHeld(saver.Folder()));

    // A selection alone is no change: nothing more is written.
    DeselectAll();
    // A selection change does not count, so neither the look at 4000 nor the one at 10000 finds
    // anything to write.
    saver.Look(4000);
    saver.Look(10000);
    saver.WaitIdle();
    EXPECT_EQ(1, saver.PointsWritten());

    AddSquare(2);
    saver.Look(11000);
    saver.Look(14000);
    saver.WaitIdle();
    EXPECT_EQ(2, saver.PointsWritten());
    EXPECT_EQ(SceneFileText(), TempFolder::Read(PointScenePath(PointBase(saver.Folder(), 2))));

    // Once the scene is saved, the next look removes the run's folder with its points.
    Scene().Saved = true;
    saver.Look(15000);
    saver.WaitIdle();
    EXPECT_FALSE(fs::exists(saver.Folder()));

    // The next unsaved change starts new points in a folder held again.
    AddSquare(4);
    saver.Look(16000);
    saver.Look(19000);
    saver.WaitIdle();
    // The sequence carries on after the removal, so the new point is 000003 and not 000001.
    EXPECT_EQ(std::vector<std::string>{"000003"}, Points(saver.Folder()));
    EXPECT_TRUE(FolderIsHeld(saver.Folder()));
}

TEST_F(AutosaveTest, APointThatCannotBeWrittenIsReportedOnceARun) {
    // A file named like the recovery folder makes every point write fail.
    TempFolder::Write(folder / "recovery", "not a folder");
    Autosaver saver;
    ScriptedPrompts prompts;
    // The writer may fail before the look that started it has returned, so that look may report.
    prompts.ExpectMessage(AutosaveFailedMessage(saver.Folder()), MsgStyle::ErrorOk);
    for (int64_t start : {0, 10000}) {
        AddSquare(static_cast<float>(start));
        saver.Look(start);
        saver.Look(start + 3000);
        saver.WaitIdle();
        // The look after WaitIdle gives a failure finished in the background a chance to be
        // reported. The shown count stays 1 through both loops, including the second failure at
        // 10000.
        saver.Look(start + 3500);
        EXPECT_EQ(1u, prompts.Shown().size()) << start;
    }
}

TEST_F(AutosaveTest, FinishRemovesThePointsOfTheRunAndThoseAdopted) {
    AddSquare(0);
    SceneSnapshot snapshot;
    TakeSnapshot(snapshot);
    // A folder from an earlier run, written directly into the recovery folder, so that Adopt can
    // take it over.
    const std::string older = RecoveryFolder() + "/1-1";
    ASSERT_TRUE(WriteRecoveryPoint(older, 1, snapshot, 1));
    Autosaver saver;
    saver.Adopt(older);
    EXPECT_TRUE(FolderIsHeld(older));
    saver.Look(0);
    saver.Look(3000);
    saver.WaitIdle();
    ASSERT_TRUE(fs::exists(saver.Folder()));
    EXPECT_TRUE(FolderIsHeld(saver.Folder()));
    EXPECT_TRUE(FolderIsHeld(older));
    // Finish removes the folder of this run and the adopted one together.
    saver.Finish();
    EXPECT_FALSE(fs::exists(saver.Folder()));
    EXPECT_FALSE(fs::exists(older));
}
}  // namespace
