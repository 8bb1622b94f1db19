/*
 * Checks the recent-scenes list. NoteRecentScene puts a path first and drops its earlier copy, the
 * list keeps eight entries, and ForgetRecentScene removes one. The storage behind the list
 * switches between memory, a given INI file and the user settings. The fixture resets the scene,
 * keeps the list in memory and points the app folder at a temporary folder holding a.tex and
 * a.mat. WriteScene can then write scene files that load. Opening, saving as, and opening from the
 * list or by dropping are each checked for what they do to the list and for the unsaved-changes
 * question.
 */
#include "workspace/RecentScenes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QSettings>

#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"
#include "workspace/OpenFromDesktop.h"

namespace {
using Paths = std::vector<std::string>;

class RecentScenesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene and in-memory storage start fresh, so nothing from an earlier test carries
        // over.
        ResetScene();
        KeepRecentScenesInMemory();
        SetAppFolder(app.Path());
        // Stops here if the app folders cannot be made, since the libraries below go into them.
        ASSERT_TRUE(EnsureAppFolders());
        // The libraries named by every scene that WriteScene writes.
        TempFolder::Write(JoinPath(TexturesFolder(), "a.tex"), "0\r\n");
        TempFolder::Write(JoinPath(MaterialsFolder(), "a.mat"), "0\r\n");
    }
    // Leaves the storage in memory, as the next SetUp expects.
    void TearDown() override { KeepRecentScenesInMemory(); }

    // A scene of `polys` polygons using the libraries a.tex and a.mat, with its light file.
    std::string WriteScene(const std::string& name, int polys = 1) {
        // The polygon count comes first, then the two quoted library names.
        std::string text = std::to_string(polys) + "\r\n\"a.tex\"\r\n\"a.mat\"\r\n";
        for (int p = 0; p < polys; ++p) {
            // Each polygon is 3, -1, -1, then 30 values cycling through 0..4.
            text += "3\r\n-1\r\n-1\r\n";
            for (int v = 0; v < 30; ++v) text += std::to_string(v % 5) + "\r\n";
        }
        const std::string path = dir / name;
        TempFolder::Write(path, text);
        // Cuts the last three characters, so the name must end in a three-letter extension such as
        // obj.
        TempFolder::Write(path.substr(0, path.size() - 3) + "lig", "0\r\n");
        return path;
    }

    TempFolder app;
    // app holds the libraries; dir holds scenes and settings files.
    TempFolder dir;
    RecordingViewHost host;
    ScriptedPrompts prompts;
};

TEST_F(RecentScenesTest, NewestFirstWithoutDuplicatesAndAtMostEight) {
    for (const char* path : {"/s/a.obj", "/s/b.obj", "/s/c.obj", "/s/a.obj"}) NoteRecentScene(path);
    // a.obj, noted again, moves to the front instead of appearing twice.
    EXPECT_EQ(RecentScenes(), (Paths{"/s/a.obj", "/s/c.obj", "/s/b.obj"}));

    for (int i = 0; i < 10; ++i) NoteRecentScene("/s/" + std::to_string(i) + ".obj");
    ASSERT_EQ(RecentScenes().size(), 8u);
    EXPECT_EQ(RecentScenes().front(), "/s/9.obj");
    // After ten more notes only 9 down to 2 remain; the oldest fall off.
    EXPECT_EQ(RecentScenes().back(), "/s/2.obj");

    ForgetRecentScene("/s/5.obj");
    ForgetRecentScene("/s/not-listed.obj");
    EXPECT_EQ(RecentScenes().size(), 7u);
    // Removing 5 leaves 9, 8, 7, 6, 4, 3, 2, so 4 sits at index 4. The unlisted path changes
    // nothing.
    EXPECT_EQ(RecentScenes()[4], "/s/4.obj");
}

TEST_F(RecentScenesTest, TheListOutlivesTheRunInItsSettings) {
    const std::string settings = dir / "settings.ini";
    KeepRecentScenesInFile(settings);
    // A settings file that does not exist yet gives an empty list.
    EXPECT_TRUE(RecentScenes().empty());
    NoteRecentScene("/s/old.obj");
    // A path with spaces and an ampersand must survive the file.
    NoteRecentScene("/s/new & better.obj");
    ForgetRecentScene("/s/old.obj");
    NoteRecentScene("/s/last.obj");

    KeepRecentScenesInMemory();  // the program ends
    EXPECT_TRUE(RecentScenes().empty());
    KeepRecentScenesInFile(settings);  // and starts again
    // old.obj, forgotten before the restart, stays gone.
    EXPECT_EQ(RecentScenes(), (Paths{"/s/last.obj", "/s/new & better.obj"}));
}

// The file the README names: NorrikCAD.ini in the user's configuration folder.
TEST_F(RecentScenesTest, TheUserSettingsAreTheIniFileOfTheProgram) {
    // Points the user-scope INI files at dir, so the user's real settings are not touched.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QString::fromStdString(dir.Path()));
    KeepRecentScenesInUserSettings();
    NoteRecentScene("/x/house.obj");
    KeepRecentScenesInMemory();
    // The program's INI file under the redirected path now holds the noted scene.
    EXPECT_NE(TempFolder::Read(dir / "NorrikCAD/NorrikCAD.ini").find("house.obj"),
              std::string::npos);
}

TEST_F(RecentScenesTest, ASettingsFileEditedByHandIsCleanedOnReading) {
    const std::string settings = dir / "settings.ini";
    // A duplicate and an empty quoted entry come before twelve more paths.
    std::string list = "/s/a.obj,/s/a.obj,\"\"";
    for (int i = 0; i < 12; ++i) list += ",/s/" + std::to_string(i) + ".obj";
    TempFolder::Write(settings, "[General]\nRecentScenes=" + list + "\n");
    KeepRecentScenesInFile(settings);
    ASSERT_EQ(RecentScenes().size(), 8u);
    EXPECT_EQ(RecentScenes()[0], "/s/a.obj");
    // Reading drops the duplicate and the empty entry, then cuts the list to eight: a.obj and 0 to
    // 6.
    EXPECT_EQ(RecentScenes()[1], "/s/0.obj");
}

TEST_F(RecentScenesTest, CaptionsNumberTheFileNames) {
    // The menu number is index + 1 after '&'.
    EXPECT_EQ(RecentSceneCaption(0, "/home/u/house.obj"), "&1 house.obj");
    // A '&' in the file name is doubled so it shows as text.
    EXPECT_EQ(RecentSceneCaption(7, "/x/Salt & Pepper.obj"), "&8 Salt && Pepper.obj");
    EXPECT_EQ(RecentSceneCaption(1, "bare.obj"), "&2 bare.obj");
}

TEST_F(RecentScenesTest, SceneFileNames) {
    struct Case {
        const char* path;
        bool scene;
    };
    const Case cases[] = {{"/x/house.obj", true},  {"/x/HOUSE.OBJ", true},
                          {"/x/house.lig", false}, {"/x/house.obj.txt", false},
                          {"/x/obj", false},       {".obj", false}};
    // The extension must be obj in any case and must follow a name; a bare .obj is not a scene.
    for (const Case& c : cases) EXPECT_EQ(IsSceneFileName(c.path), c.scene) << c.path;
}

TEST_F(RecentScenesTest, OpeningAndSavingAsListTheScene) {
    const std::string house = WriteScene("house.obj");
    EXPECT_TRUE(OpenScenePath(house));
    EXPECT_EQ(Scene().ScenePath, house);
    // Opening sets ScenePath and loads the one polygon.
    EXPECT_EQ(Scene().NumPolys, 1);

    const std::string copy = dir / "copy.obj";
    prompts.ExpectFileDialog(SaveSceneTitle, copy);
    EXPECT_TRUE(FileSaveAs());
    // The copy saved as goes in front of the opened scene.
    EXPECT_EQ(RecentScenes(), (Paths{copy, house}));
}

TEST_F(RecentScenesTest, AFileThatCannotBeReadIsNotListedAndLeavesTheScene) {
    const std::string house = WriteScene("house.obj", 2);
    ASSERT_TRUE(OpenScenePath(house));
    const std::string gone = dir / "gone.obj";
    prompts.ExpectMessage(CouldNotOpenMessage(gone), MsgStyle::ErrorOk);
    EXPECT_FALSE(OpenScenePath(gone));
    EXPECT_EQ(Scene().ScenePath, house);
    EXPECT_EQ(Scene().NumPolys, 2);
    // A failed open shows an error, keeps the loaded scene and adds nothing to the list.
    EXPECT_EQ(RecentScenes(), (Paths{house}));
}

TEST_F(RecentScenesTest, AMissingRecentSceneIsDroppedWithANoticeAndNoPrompt) {
    const std::string kept = WriteScene("kept.obj");
    const std::string gone = dir / "gone.obj";
    NoteRecentScene(kept);
    NoteRecentScene(gone);
    Scene().Saved = false;  // the unsaved scene stays as it is
    prompts.ExpectMessage(RecentSceneMissingMessage(gone), MsgStyle::InfoOk);
    // A missing file is dropped with a notice, and no unsaved-changes question is asked.
    OpenRecentScene(gone);
    EXPECT_EQ(RecentScenes(), (Paths{kept}));
    EXPECT_FALSE(Scene().Saved);
    EXPECT_EQ(RecentSceneMissingMessage("/x/a.obj"),
              "The file /x/a.obj doesn't exist any more. It has been removed from the list of "
              "recently opened files.");
}

TEST_F(RecentScenesTest, RecentAndDroppedScenesAskAboutUnsavedChangesFirst) {
    const std::string house = WriteScene("house.obj", 3);
    using Open = void (*)(const std::string&);
    // The recent list and dropping share the same question and the same answers.
    for (Open open : {&OpenRecentScene, &OpenDroppedScene}) {
        ResetScene();
        Scene().Saved = false;
        // Cancel leaves the unsaved empty scene in place.
        prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
        open(house);
        EXPECT_EQ(Scene().NumPolys, 0) << "Cancel opens nothing";

        // No discards the changes and opens the file.
        prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
        open(house);
        EXPECT_EQ(Scene().NumPolys, 3);
        EXPECT_EQ(Scene().ScenePath, house);
        // A freshly opened scene counts as saved.
        EXPECT_TRUE(Scene().Saved);
    }
}
}  // namespace
