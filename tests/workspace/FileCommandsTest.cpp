/*
 * Tests the New, Open, Save and Save as commands, working on the global scene through
 * ScriptedPrompts and a recording view host. Every dialog and message a command shows must be
 * queued in the order it appears, and the answers steer the command. The fixture points the
 * application folder at a temp folder with Textures, Materials and Objects subfolders and saves
 * scenes into a second temp folder. WriteScene saves a scene file without disturbing the scene
 * under test.
 */
#include "workspace/FileCommands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/FilePermissions.h"
#include "support/NamedPipe.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"

namespace {
SceneState& FreshScene() {
    // The rotate cache is reset along with the scene so that no state carries over from an earlier
    // test.
    ResetScene();
    ResetRotateCache();
    return Scene();
}

class FileCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetAppFolder(app.Path());
        // Creates the subfolders that the library and dialog paths below rely on.
        ASSERT_TRUE(EnsureAppFolders());
    }

    void AddSquares(int n) {
        for (int i = 0; i < n; ++i) {
            const float x = static_cast<float>(i);
            AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, false, 3);
        }
    }

    // Writes a scene of n polygons and `lights` lights to path, with the given library names.
    void WriteScene(const std::string& path, int n, int lights, const std::string& tex = "",
                    const std::string& mat = "") {
        // Copied on the heap because of the large tables, then restored after the save so that the
        // test's own scene is unchanged.
        const auto keep = std::make_unique<SceneState>(s);  // the tables are large
        s.NumPolys = 0;
        AddSquares(n);
        s.NumLights = static_cast<int16_t>(lights);
        // An empty name leaves the path empty, and the file then stores "" for that library.
        s.TexFilePath = tex.empty() ? "" : JoinPath(TexturesFolder(), tex);
        s.MatFilePath = mat.empty() ? "" : JoinPath(MaterialsFolder(), mat);
        s.ScenePath = path;
        ASSERT_TRUE(SaveScene());
        s = *keep;
        // The counters are zeroed so the setup's save does not count against the command being
        // tested.
        host.menuUpdates = host.redraws = 0;
    }

    // Answers the file dialog with `path`, after the unsaved-changes prompt when there is one.
    void ExpectOpen(const std::string& path) { prompts.ExpectFileDialog(OpenSceneTitle, path); }

    std::string TextureMissing(const std::string& name) {
        return "Couldn't load the texture file " + app.Path() + "/Textures/" + name + ".";
    }
    std::string MaterialMissing(const std::string& name) {
        return "Couldn't load the material file " + app.Path() + "/Materials/" + name + ".";
    }

    // Declared first so that the scene is reset before the temp folders, host and prompts are
    // built.
    SceneState& s = FreshScene();
    TempFolder app;
    TempFolder dir;
    RecordingViewHost host;
    ScriptedPrompts prompts;
};

TEST_F(FileCommandsTest, TheUnsavedChangesPromptByAnswer) {
    s.Saved = true;
    // A saved scene returns true without asking.
    EXPECT_TRUE(ConfirmUnsavedChanges());  // no box at all

    s.Saved = false;
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
    EXPECT_FALSE(ConfirmUnsavedChanges());
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    // No goes on without saving, so the scene stays unsaved.
    EXPECT_TRUE(ConfirmUnsavedChanges());
    EXPECT_FALSE(s.Saved);

    AddSquares(1);
    // Yes saves to the scene's known path without a dialog and leaves the scene saved.
    s.ScenePath = dir / "yes.obj";
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
    EXPECT_TRUE(ConfirmUnsavedChanges());
    EXPECT_TRUE(s.Saved);
    EXPECT_TRUE(FileExists(dir / "yes.obj"));
}

// Yes asked for the scene to be kept: Save as cancelled ends the command with nothing changed.
TEST_F(FileCommandsTest, YesWithANeverSavedSceneStopsWhenSaveAsIsCancelled) {
    AddSquares(1);
    // Both an empty answer and the unchanged pattern count as a cancelled dialog.
    for (const std::string& cancel : {std::string(), dir / "*.obj"}) {
        prompts.ExpectMessage(
            "The file hasn't been saved since the last change. Do you wish to save the file now?",
            MsgStyle::YesNoCancel, MsgAnswer::Yes);
        prompts.ExpectFileDialog("Save 3d object as", cancel);
        EXPECT_FALSE(ConfirmUnsavedChanges());
        EXPECT_FALSE(s.Saved);
        EXPECT_EQ("", s.ScenePath);
    }
    // New and Open stop there too; the scene stays as it was.
    for (void (*command)() : {&FileNew, &FileOpen}) {
        prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
        prompts.ExpectFileDialog(SaveSceneTitle, "");
        command();
        EXPECT_EQ(1, s.NumPolys);
        EXPECT_FALSE(s.Saved);
    }
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
    prompts.ExpectFileDialog(SaveSceneTitle, "");
    EXPECT_FALSE(ConfirmLeavingProgram());
}

// Open on a Wavefront model offers the import instead of opening it as an empty scene.
TEST_F(FileCommandsTest, OpenOnAWavefrontModelOffersTheImport) {
    AddSquares(2);
    s.Saved = true;
    s.ScenePath = dir / "kept.obj";
    const std::string model = dir / "crate.obj";
    // The text has "v" and "f" lines; the test shows that Open offers an import for such a file.
    TempFolder::Write(model, "# made elsewhere\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");

    // Without an import installed: the open-error message.
    ExpectOpen(model);
    prompts.ExpectMessage(CouldNotOpenMessage(model), MsgStyle::ErrorOk);
    FileOpen();

    std::vector<std::string> imported;
    SetWavefrontImport([&](const std::string& path) { imported.push_back(path); });
    // The import runs only after Yes, and it leaves the current scene, its path and its saved flag
    // alone.
    for (MsgAnswer answer : {MsgAnswer::No, MsgAnswer::Yes}) {
        ExpectOpen(model);
        prompts.ExpectMessage(OfferWavefrontImportQuestion(model), MsgStyle::YesNo, answer);
        FileOpen();
        EXPECT_EQ(2, s.NumPolys);
        EXPECT_EQ(dir / "kept.obj", s.ScenePath);
        EXPECT_TRUE(s.Saved);
    }
    SetWavefrontImport({});
    EXPECT_EQ(std::vector<std::string>{model}, imported);
}

TEST_F(FileCommandsTest, YesStopsTheCommandWhenTheSaveFails) {
    AddSquares(1);
    // The folder does not exist, so the save must fail.
    s.ScenePath = dir / "missing/folder.obj";
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
    prompts.ExpectMessage("Couldn't save the file " + s.ScenePath + ".", MsgStyle::ErrorOk);
    EXPECT_FALSE(ConfirmUnsavedChanges());
    EXPECT_FALSE(s.Saved);

    // New after a failed save keeps the unsaved scene.
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
    prompts.ExpectMessage("Couldn't save the file " + s.ScenePath + ".", MsgStyle::ErrorOk);
    FileNew();
    EXPECT_EQ(1, s.NumPolys);
}

// New clears the geometry, lights, picks and mode. It keeps the libraries, camera and pivot, and
// updates the menus and redraws once.
TEST_F(FileCommandsTest, NewEmptiesTheSceneButKeepsLibrariesAndCamera) {
    AddSquares(3);
    s.NumLights = 2;
    s.NumPicked = 4;
    s.EditMode = 2;
    s.SelKind = 2;
    s.ScenePath = "/x/old.obj";
    s.TexFilePath = "/t/a.tex";
    s.MatFilePath = "/m/b.mat";
    s.CamPos = {1, 2, 3};
    s.Pivot = {4, 5, 6};
    s.PivotValid = true;
    host.menuUpdates = 0;
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    FileNew();
    EXPECT_EQ(0, s.NumPolys);
    EXPECT_EQ(0, s.NumSelPolys);
    EXPECT_EQ(0, s.NumLights);
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(1, s.EditMode);
    EXPECT_EQ(0, s.SelKind);
    EXPECT_EQ("", s.ScenePath);
    EXPECT_TRUE(s.Saved);
    EXPECT_EQ("/t/a.tex", s.TexFilePath);
    EXPECT_EQ("/m/b.mat", s.MatFilePath);
    EXPECT_EQ(MakeVec(1, 2, 3), s.CamPos);
    EXPECT_EQ(MakeVec(4, 5, 6), s.Pivot);
    EXPECT_EQ(1, host.menuUpdates);
    EXPECT_EQ(1, host.redraws);
}

TEST_F(FileCommandsTest, CancelledNewOrOpenChangesNothing) {
    AddSquares(2);
    s.ScenePath = "/x/old.obj";
    host.menuUpdates = 0;
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
    FileNew();
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
    FileOpen();
    for (const std::string& cancel : {std::string(), dir / "*.obj"}) {
        prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
        ExpectOpen(cancel);
        FileOpen();
    }
    EXPECT_EQ(2, s.NumPolys);
    EXPECT_EQ(2, s.NumSelPolys);
    EXPECT_EQ("/x/old.obj", s.ScenePath);
    EXPECT_FALSE(s.Saved);
    // Neither cancelling the prompt nor cancelling the dialog causes a menu update or a redraw.
    EXPECT_EQ(0, host.menuUpdates + host.redraws);
}

TEST_F(FileCommandsTest, OpenAsksWithTheSceneDialogAndTakesTheWholeScene) {
    TempFolder::Write(app / "Textures/wall.tex", "");
    TempFolder::Write(app / "Materials/stone.mat", "");
    WriteScene(dir / "house.obj", 3, 2, "wall.tex", "stone.mat");
    s.Saved = true;
    AddSquares(1);  // selected
    s.Saved = true;
    s.NumPicked = 3;
    s.EditMode = 3;
    s.Pivot = {7, 7, 7};
    s.PivotValid = true;
    host.menuUpdates = 0;
    ExpectOpen(dir / "house.obj");
    FileOpen();

    ASSERT_EQ(1u, prompts.Shown().size());
    const FileDialogRequest& request = prompts.Shown()[0].request;
    EXPECT_FALSE(request.save);
    // The open dialog starts in the Objects folder and offers only *.obj.
    EXPECT_EQ(app.Path() + "/Objects", request.initialDir);
    EXPECT_EQ("*.obj", request.fileName);
    EXPECT_EQ("*.obj", request.filter);

    EXPECT_EQ(3, s.NumPolys);
    EXPECT_EQ(2, s.NumLights);
    EXPECT_EQ(0, s.NumSelPolys);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, s.Polys[i].Sel);
        EXPECT_EQ(-1, s.Polys[i].TexRot);
    }
    EXPECT_EQ(0, s.SelKind);
    EXPECT_EQ(1, s.EditMode);
    EXPECT_EQ(0, s.NumPicked);
    // The pivot is the centre of the three loaded squares, which span 0..3 by 0..1.
    EXPECT_EQ(MakeVec(1.5f, 0.5f, 0), s.Pivot);  // the redraw centres on the new scene
    EXPECT_EQ(app / "Textures/wall.tex", s.TexFilePath);
    EXPECT_EQ(app / "Materials/stone.mat", s.MatFilePath);
    EXPECT_EQ(dir / "house.obj", s.ScenePath);
    EXPECT_TRUE(s.Saved);
    EXPECT_EQ(1, host.menuUpdates);
    EXPECT_EQ(1, host.redraws);
}

TEST_F(FileCommandsTest, OpenWithoutLibrariesOrLightFileTellsEachMissingFile) {
    // The light file's name replaces the last three characters of the scene path with "lig", so
    // "house" goes with "holig".
    WriteScene(dir / "house", 2, 1);  // no library names; its light file is "holig"
    std::filesystem::remove(dir / "holig");
    s.Saved = true;
    s.NumLights = 4;
    s.TexFilePath = "/old/a.tex";
    ExpectOpen(dir / "house");
    // The missing light file, then the texture, then the material are each reported, in that
    // order, and each missing one leaves its count or path empty.
    prompts.ExpectMessage("Couldn't load the lightning file " + dir.Path() + "/holig.",
                          MsgStyle::Ok);
    prompts.ExpectMessage(TextureMissing(""), MsgStyle::Ok);
    prompts.ExpectMessage(MaterialMissing(""), MsgStyle::Ok);
    FileOpen();
    EXPECT_EQ(2, s.NumPolys);
    EXPECT_EQ(0, s.NumLights);
    EXPECT_EQ("", s.TexFilePath);
    EXPECT_EQ("", s.MatFilePath);
    EXPECT_TRUE(s.Saved);
}

TEST_F(FileCommandsTest, OpenFindsLibraryNamesInAnotherLetterCase) {
    TempFolder::Write(app / "Textures/Stone.tex", "0\r\n");
    TempFolder::Write(app / "Materials/Stone.mat", "0\r\n");
    // The stored names differ in letter case from the files, and the match still finds them.
    WriteScene(dir / "case.obj", 1, 0, "STONE.TEX", "stone.mat");
    s.Saved = true;
    ExpectOpen(dir / "case.obj");
    FileOpen();
    EXPECT_EQ(app / "Textures/Stone.tex", s.TexFilePath);
    EXPECT_EQ(app / "Materials/Stone.mat", s.MatFilePath);
}

TEST_F(FileCommandsTest, OpenRefusesLibraryNamesThatAreNotPlainNames) {
    // The files exist where the names lead, so only the name check keeps them out.
    TempFolder::Write(app / "secret.tex", "");
    TempFolder::Write(app / "Materials/sub.mat", "");
    WriteScene(dir / "evil.obj", 1, 0);
    std::string text = TempFolder::Read(dir / "evil.obj");
    // The first "" in the file is the texture name and the second is the material name.
    text.replace(text.find("\"\""), 2, "\"../secret.tex\"");
    text.replace(text.find("\"\""), 2, "\"" + app.Path() + "/Materials/sub.mat\"");
    TempFolder::Write(dir / "evil.obj", text);
    s.Saved = true;
    ExpectOpen(dir / "evil.obj");
    // A relative path that climbs out of Textures and an absolute path are both refused, even
    // though the files exist.
    prompts.ExpectMessage(TextureMissing("../secret.tex"), MsgStyle::Ok);
    prompts.ExpectMessage(MaterialMissing(app.Path() + "/Materials/sub.mat"), MsgStyle::Ok);
    FileOpen();
    EXPECT_EQ("", s.TexFilePath);
    EXPECT_EQ("", s.MatFilePath);
    EXPECT_EQ(1, s.NumPolys);
}

// A name the next save could not write back between quotes would shift every later value.
TEST_F(FileCommandsTest, OpenRefusesALibraryNameTheNextSaveCouldNotWriteBack) {
    const std::string name = "say \"hi\".tex";
    TempFolder::Write(app / ("Textures/" + name), "");
    TempFolder::Write(app / "Materials/m.mat", "");
    WriteScene(dir / "quoted.obj", 1, 0, "", "m.mat");
    std::string text = TempFolder::Read(dir / "quoted.obj");
    text.replace(text.find("\"\""), 2, "\"" + name + "\"");
    TempFolder::Write(dir / "quoted.obj", text);
    s.Saved = true;
    ExpectOpen(dir / "quoted.obj");
    prompts.ExpectMessage(TextureMissing(name), MsgStyle::Ok);
    FileOpen();
    EXPECT_EQ("", s.TexFilePath);
    EXPECT_EQ(app / "Materials/m.mat", s.MatFilePath);

    // After the save reloads, the refused name has become "" while the valid material name is
    // kept.
    ASSERT_TRUE(FileSave());
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "quoted.obj", load));
    EXPECT_EQ("", load.texName);
    EXPECT_EQ("m.mat", load.matName);
    EXPECT_EQ(1, s.NumPolys);
}

// A named pipe would make the program wait for a writer for ever.
TEST_F(FileCommandsTest, NamedPipesAreNeverOpened) {
    AddSquares(2);
    s.Saved = true;
    const NamedPipe scene(dir / "pipe.obj");
    ASSERT_TRUE(scene.Made());
    ExpectOpen(scene.Path());
    prompts.ExpectMessage("Couldn't open the file " + scene.Path() + ".", MsgStyle::ErrorOk);
    // A pipe used as the scene file is refused with the open error, and the current scene stays.
    EXPECT_TRUE(scene.FinishesWithoutWaiting(FileOpen));
    EXPECT_EQ(2, s.NumPolys);

    WriteScene(dir / "house.obj", 1, 0, "pipe.tex");
    std::filesystem::remove(dir / "house.lig");
    const NamedPipe lights(dir / "house.lig");
    const NamedPipe library(app / "Textures/pipe.tex");
    ASSERT_TRUE(lights.Made() && library.Made());
    ExpectOpen(dir / "house.obj");
    prompts.ExpectMessage("Couldn't load the lightning file " + lights.Path() + ".", MsgStyle::Ok);
    prompts.ExpectMessage(TextureMissing("pipe.tex"), MsgStyle::Ok);
    prompts.ExpectMessage(MaterialMissing(""), MsgStyle::Ok);
    // A pipe as the light file or as a library is treated as missing, and Open returns without
    // waiting on either.
    EXPECT_TRUE(FinishesWithoutWaitingOn({lights.Path(), library.Path()}, FileOpen));
    EXPECT_EQ(1, s.NumPolys);
    EXPECT_EQ(0, s.NumLights);
    EXPECT_EQ("", s.TexFilePath);
    // An empty UnreadLightFile means a later save will not ask before replacing this file.
    EXPECT_EQ("", s.UnreadLightFile);  // a pipe is no light file a save could replace
}

TEST_F(FileCommandsTest, OpenOfAFileThatCannotBeReadChangesNothing) {
    AddSquares(2);
    s.Saved = true;
    s.ScenePath = "/x/old.obj";
    s.EditMode = 2;
    host.menuUpdates = 0;
    // A name that does not exist and a folder both give the open error and change nothing.
    for (const std::string& path : {dir / "typed-name.obj", dir.Path()}) {
        ExpectOpen(path);
        prompts.ExpectMessage("Couldn't open the file " + path + ".", MsgStyle::ErrorOk);
        FileOpen();
    }
    EXPECT_EQ(2, s.NumPolys);
    EXPECT_EQ(2, s.NumSelPolys);
    EXPECT_EQ(2, s.EditMode);
    EXPECT_EQ("/x/old.obj", s.ScenePath);
    EXPECT_EQ(0, host.menuUpdates + host.redraws);
}

// The counts box: a damaged file says how many of the declared entries could be read, a file
// beyond a table how many were left out.
TEST_F(FileCommandsTest, OpenTellsTruthfullyWhatWasReadOfTheCounts) {
    const struct {
        int32_t polysDeclared, polysRead, lightsDeclared, lightsRead;
        const char* message;
    } cases[] = {
        {MaxPolys + 123, MaxPolys, 3, 3,
         "The file declares 10123 polygons, more than NorrikCAD can take. 10000 polygons were "
         "read, 123 were left out."},
        {MaxPolys + 1, MaxPolys, 0, 0,
         "The file declares 10001 polygons, more than NorrikCAD can take. 10000 polygons were "
         "read, 1 was left out."},
        {20000, 3, 2, 2,
         "The file is damaged: only 3 of the 20000 polygons it declares could be read."},
        {1, 0, 0, 0, "The file is damaged: only 0 of the 1 polygon it declares could be read."},
        {2, 2, MaxLights + 5, MaxLights,
         "The light file declares 1005 lights, more than NorrikCAD can take. 1000 lights were "
         "read, 5 were left out."},
        {MaxPolys + 2, MaxPolys, 7, 1,
         "The file declares 10002 polygons, more than NorrikCAD can take. 10000 polygons were "
         "read, 2 were left out. The light file is damaged: only 1 of the 7 lights it declares "
         "could be read."},
        {5, 5, 1000, 1000, ""},
    };
    // The messages show MaxPolys is 10000 and MaxLights is 1000. A count of one takes the
    // singular, and the polygon and light parts are joined into one message. Counts within the
    // limits that were all read give an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(c.message,
                  ReadCountsMessage(c.polysDeclared, c.polysRead, c.lightsDeclared, c.lightsRead));
}

// A short file opened after another scene keeps nothing of that scene: the count is what the
// file holds, the box says so, and Save writes only that.
TEST_F(FileCommandsTest, OpenStartsFromEmptyTables) {
    TempFolder::Write(app / "Textures/t.tex", "");
    TempFolder::Write(app / "Materials/m.mat", "");
    WriteScene(dir / "first.obj", 40, 4, "t.tex", "m.mat");
    WriteScene(dir / "short.obj", 3, 0, "t.tex", "m.mat");
    std::string scene = TempFolder::Read(dir / "short.obj");
    // The file's first character, the polygon count 3, is replaced with 20000, and the light file
    // declares 6 lights but lists none.
    TempFolder::Write(dir / "short.obj", "20000" + scene.substr(1));
    TempFolder::Write(dir / "short.lig", "6\r\n");
    s.Saved = true;
    ExpectOpen(dir / "first.obj");
    FileOpen();
    ASSERT_EQ(40, s.NumPolys);

    ExpectOpen(dir / "short.obj");
    prompts.ExpectMessage(
        "The file is damaged: only 3 of the 20000 polygons it declares could be read. The light "
        "file is damaged: only 0 of the 6 lights it declares could be read.",
        MsgStyle::InfoOk);
    FileOpen();
    EXPECT_EQ(3, s.NumPolys);
    EXPECT_EQ(0, s.NumLights);
    // The 40-square scene had a square at x = 3 in this slot. A zero here shows the table was
    // cleared before loading.
    EXPECT_EQ(0.0f, s.Polys[3].Tri[0][0].x);  // the first scene had a square at x = 3 here
    EXPECT_FALSE(s.LightOn[0]);

    s.ScenePath = dir / "again.obj";
    ASSERT_TRUE(SaveScene());
    // The save writes only the three polygons read, so the text matches the original short file.
    EXPECT_EQ(scene, TempFolder::Read(dir / "again.obj"));
}

TEST_F(FileCommandsTest, SaveOfANeverSavedSceneRunsSaveAsAddingTheSceneExtension) {
    AddSquares(1);
    prompts.ExpectFileDialog(SaveSceneTitle, dir / "Room");
    EXPECT_TRUE(FileSave());
    const FileDialogRequest& request = prompts.Shown()[0].request;
    EXPECT_TRUE(request.save);
    EXPECT_EQ(app / "Objects", request.initialDir);
    EXPECT_EQ("*.obj", request.fileName);
    EXPECT_EQ("*.obj", request.filter);
    // A name typed without an extension gets ".obj", so neither "Room" nor the light file "Rlig"
    // that would follow from it is written.
    EXPECT_EQ("obj", request.defaultSuffix);
    EXPECT_EQ(dir / "Room.obj", s.ScenePath);
    EXPECT_TRUE(s.Saved);
    EXPECT_TRUE(FileExists(dir / "Room.obj"));
    EXPECT_TRUE(FileExists(dir / "Room.lig"));
    EXPECT_FALSE(FileExists(dir / "Room"));
    EXPECT_FALSE(FileExists(dir / "Rlig"));

    AddSquares(1);
    EXPECT_TRUE(FileSave());  // no dialog now, the file is replaced
    EXPECT_TRUE(s.Saved);
    // The first character is the polygon count, now 2, which shows the second save replaced the
    // file.
    EXPECT_EQ('2', TempFolder::Read(dir / "Room.obj")[0]);
}

TEST_F(FileCommandsTest, ScenesSavedWithoutAnExtensionKeepTheirLightsApart) {
    AddSquares(1);
    s.NumLights = 1;
    prompts.ExpectFileDialog(SaveSceneTitle, dir / "ab");
    ASSERT_TRUE(FileSaveAs());
    s.NumLights = 2;
    prompts.ExpectFileDialog(SaveSceneTitle, dir / "cd");
    ASSERT_TRUE(FileSaveAs());
    // Each light file holds its own count, so "ab" and "cd" did not share one light file.
    EXPECT_EQ('1', TempFolder::Read(dir / "ab.lig")[0]);
    EXPECT_EQ('2', TempFolder::Read(dir / "cd.lig")[0]);

    struct Case {
        std::string typed, saved;
    } cases[] = {
        {dir / "house.OBJ", dir / "house.OBJ"},  // an extension as typed is kept
        {dir / "house.v2", dir / "house.v2"},
        {dir / "Room", dir / "Room.obj"},
    };
    for (const Case& c : cases) {
        prompts.ExpectFileDialog(SaveSceneTitle, c.typed);
        ASSERT_TRUE(FileSaveAs()) << c.typed;
        EXPECT_EQ(c.saved, s.ScenePath);
    }
    // Only the last path component is checked for an extension, so a dot in a folder name does not
    // count.
    EXPECT_EQ(dir / "x.y/Room.obj", WithSceneExtension(dir / "x.y/Room"));
}

TEST_F(FileCommandsTest, SaveAsCancelledChangesNothing) {
    AddSquares(1);
    s.ScenePath = "/x/old.obj";
    for (const std::string& cancel : {std::string(), dir / "*.obj"}) {
        prompts.ExpectFileDialog(SaveSceneTitle, cancel);
        // Both forms of cancel return false and keep the old path and the unsaved state.
        EXPECT_FALSE(FileSaveAs());
    }
    EXPECT_EQ("/x/old.obj", s.ScenePath);
    EXPECT_FALSE(s.Saved);
}

// The box names the file that could not be written: here the light file.
TEST_F(FileCommandsTest, AFailedSaveTellsTheUserAndKeepsTheOldFile) {
    AddSquares(1);
    TempFolder::Write(dir / "keep.obj", "old scene");
    // A folder named like the light file makes writing the lights fail, and the scene file's old
    // content is kept.
    std::filesystem::create_directory(dir / "keep.lig");
    s.ScenePath = dir / "keep.obj";
    prompts.ExpectMessage("Couldn't save the file " + dir / "keep.lig" + ".", MsgStyle::ErrorOk);
    EXPECT_FALSE(FileSave());
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ("old scene", TempFolder::Read(dir / "keep.obj"));

    s.ScenePath = dir / "good.obj";
    prompts.ExpectFileDialog(SaveSceneTitle, dir / "keep.obj");
    prompts.ExpectMessage("Couldn't save the file " + dir / "keep.lig" + ".", MsgStyle::ErrorOk);
    EXPECT_FALSE(FileSaveAs());
    // A failed Save as keeps the path of the last successful save.
    EXPECT_EQ(dir / "good.obj", s.ScenePath);  // still where it was last saved
    EXPECT_FALSE(s.Saved);
}

// Saving replaces the files as writing them would: a write-protected one is refused.
TEST_F(FileCommandsTest, AWriteProtectedSceneOrLightFileIsRefusedWithTheSaveErrorBox) {
    for (const char* protectedFile : {"keep.obj", "keep.lig"}) {
        TempFolder::Write(dir / "keep.obj", "old scene");
        TempFolder::Write(dir / "keep.lig", "old lights");
        // Read-only for everyone; the loop below checks that the refused save leaves this mode as
        // it was.
        ASSERT_EQ(0, ::chmod((dir / protectedFile).c_str(), 0444));
        AddSquares(1);
        s.ScenePath = dir / "keep.obj";
        prompts.ExpectMessage("Couldn't save the file " + dir / protectedFile + ".",
                              MsgStyle::ErrorOk);
        EXPECT_FALSE(FileSave()) << protectedFile;
        EXPECT_FALSE(s.Saved);
        EXPECT_EQ("old scene", TempFolder::Read(dir / "keep.obj"));
        EXPECT_EQ("old lights", TempFolder::Read(dir / "keep.lig"));
        struct stat info {};
        ASSERT_EQ(0, ::stat((dir / protectedFile).c_str(), &info));
        EXPECT_EQ(0444u, info.st_mode & 0777);
        ::chmod((dir / protectedFile).c_str(), 0644);
    }
}

// Open could not read the light file, so its lights were never loaded: a save that would replace
// it asks first.
TEST_F(FileCommandsTest, ALightFileOpenCouldNotReadIsReplacedOnlyWhenTheUserAgrees) {
    WriteScene(dir / "house.obj", 2, 3);
    const std::string lightPath = dir / "house.lig";
    const std::string oldLights = TempFolder::Read(lightPath);
    // Write-only, so Open cannot read the lights but a save could overwrite them.
    ASSERT_EQ(0, ::chmod(lightPath.c_str(), 0200));  // may be written, not read
    const FilePermissionsEnforced permissions;
    // Skipped where the permission bits are not enforced, since the file would be read and no
    // question would arise.
    if (!permissions.Enforced()) GTEST_SKIP() << "root's permission override stays here";
    const std::string question = "The lightning file " + lightPath +
                                 " couldn't be loaded when the scene was opened. Saving replaces "
                                 "it with the lights of this scene. Do you wish to replace it?";
    s.Saved = true;
    ExpectOpen(dir / "house.obj");
    prompts.ExpectMessage("Couldn't load the lightning file " + lightPath + ".", MsgStyle::Ok);
    prompts.ExpectMessage(TextureMissing(""), MsgStyle::Ok);
    prompts.ExpectMessage(MaterialMissing(""), MsgStyle::Ok);
    FileOpen();
    ASSERT_EQ(0, s.NumLights);
    AddSquares(1);

    prompts.ExpectMessage(question, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(FileSave());
    // Yes to the unsaved-changes prompt, then No: New stops and keeps the scene.
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
    prompts.ExpectMessage(question, MsgStyle::YesNo, MsgAnswer::No);
    FileNew();
    EXPECT_EQ(3, s.NumPolys);
    EXPECT_FALSE(s.Saved);
    ASSERT_EQ(0, ::chmod(lightPath.c_str(), 0600));
    EXPECT_EQ(oldLights, TempFolder::Read(lightPath));  // readable now, still not loaded

    // Save as onto the same scene asks too; after Yes the file holds the scene's lights.
    prompts.ExpectFileDialog(SaveSceneTitle, dir / "house.obj");
    prompts.ExpectMessage(question, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(FileSaveAs());
    EXPECT_TRUE(s.Saved);
    // The replaced file holds only the count 0, because the opened scene had no lights loaded.
    EXPECT_EQ("0\r\n", TempFolder::Read(lightPath));
    AddSquares(1);
    EXPECT_TRUE(FileSave());  // no question once it was replaced
}

TEST_F(FileCommandsTest, AFolderThatCannotBeWrittenKeepsTheOldFileAndSavedFalse) {
    const FilePermissionsEnforced permissions;
    if (!permissions.Enforced()) GTEST_SKIP() << "root's permission override stays here";
    AddSquares(1);
    TempFolder::Write(dir / "ro.obj", "old scene");
    // Without owner write permission no file can be created or renamed inside the folder;
    // TempFolder adds the permission back before deleting it.
    std::filesystem::permissions(
        dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    s.ScenePath = dir / "ro.obj";
    prompts.ExpectMessage("Couldn't save the file " + dir / "ro.obj" + ".", MsgStyle::ErrorOk);
    EXPECT_FALSE(FileSave());
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ("old scene", TempFolder::Read(dir / "ro.obj"));
}

TEST_F(FileCommandsTest, SaveOpenSaveGivesTheSameFiles) {
    TempFolder::Write(app / "Textures/t.tex", "");
    TempFolder::Write(app / "Materials/m.mat", "");
    AddSquares(20);
    s.Polys[3].Tri[1][1].tu = 0.1f;
    s.Polys[4].Visibility = 1;
    s.NumLights = 2;
    s.Lights[1].position = {-0.25f, 1e-5f, 3.3f};
    s.TexFilePath = app / "Textures/t.tex";
    s.MatFilePath = app / "Materials/m.mat";
    prompts.ExpectFileDialog(SaveSceneTitle, dir / "a.obj");
    ASSERT_TRUE(FileSaveAs());
    // The scene was just saved, so New asks nothing and no prompt is queued.
    FileNew();
    ExpectOpen(dir / "a.obj");
    FileOpen();
    prompts.ExpectFileDialog(SaveSceneTitle, dir / "b.obj");
    ASSERT_TRUE(FileSaveAs());
    // Saving, opening and saving again gives byte-identical scene and light files.
    EXPECT_EQ(TempFolder::Read(dir / "a.obj"), TempFolder::Read(dir / "b.obj"));
    EXPECT_EQ(TempFolder::Read(dir / "a.lig"), TempFolder::Read(dir / "b.lig"));
}
}  // namespace
