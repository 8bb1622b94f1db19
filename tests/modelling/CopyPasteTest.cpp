/*
 * Tests the copy, paste-from-file, delete and select commands of the modelling module against the
 * fixture's scene `s`. Each test builds polygons with AddSquare or FillTo and queues the dialogs
 * and message boxes it expects on `prompts` before the click that shows them. It then checks the
 * polygon table, the selection counters, the lights and the saved flag. Scene files for the paste
 * are written as CRLF text into a temporary folder, with a light file of the same base name beside
 * them.
 */
#include "modelling/CopyPaste.h"

#include <unistd.h>

#include <filesystem>

#include "ModellingFixture.h"
#include "scene/AppFolder.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"

namespace {
class CopyPasteTest : public ModellingTest {
protected:
    // The lines of one polygon in a scene file: its square at x with the texture coordinates
    // (0.25, 0.75) on every vertex.
    static std::string PolyLines(int vis, int tex, int mat, float x) {
        // The header of one polygon: visibility, texture number and material number, each on its
        // own CRLF line.
        std::string text = std::to_string(vis) + "\r\n" + std::to_string(tex) + "\r\n" +
                           std::to_string(mat) + "\r\n";
        // Six corners form the square's two triangles. With x = 10 the third corner is (11, 1),
        // which the paste test reads back as corner 2 of the first pasted polygon.
        const float corners[6][2] = {{x, 0}, {x, 1}, {x + 1, 1}, {x + 1, 1}, {x + 1, 0}, {x, 0}};
        // Each corner is written as x, y, z = 0 and the texture coordinates .25 and .75.
        for (const auto& c : corners)
            text +=
                std::to_string(c[0]) + "\r\n" + std::to_string(c[1]) + "\r\n0\r\n.25\r\n.75\r\n";
        return text;
    }
    // A light file of `count` spot lights at x = 7.
    static std::string LightLines(int count) {
        std::string text = std::to_string(count) + "\r\n";
        for (int k = 0; k < count; ++k)
            for (int line = 1; line <= 26; ++line)
                text += line == 15 ? "2\r\n" : line == 18 ? "7\r\n" : "0\r\n";
        return text;
    }
    // An empty `lights` leaves part.lig absent, which the missing-light-file test relies on.
    // Returns the scene path so it can be passed to Choose.
    std::string WritePair(const std::string& scene, const std::string& lights) {
        const std::string path = folder / "part.obj";
        TempFolder::Write(path, scene);
        if (!lights.empty()) TempFolder::Write(folder / "part.lig", lights);
        return path;
    }
    // Queues the file dialog's answer. It must come before EditPasteFileClick, which shows that
    // dialog.
    void Choose(const std::string& path) { prompts.ExpectFileDialog(InsertSceneTitle, path); }

    // Each test gets its own folder, so part.obj and part.lig never carry over between tests.
    TempFolder folder;
};

// The squares at x 0, 6 and 9 are selected. The copy appends three polygons at indices 4–6 in
// table order, each 0.5 further along x. Only the copies stay selected, and polygon 5, the copy of
// polygon 2, keeps its texture number and texture coordinate.
TEST_F(CopyPasteTest, CopiesGoHalfAMetreAlongXAndBecomeTheSelection) {
    AddSquare(0, 0, true);
    AddSquare(3, 0, false);
    AddSquare(6, 0, true);
    AddSquare(9, 0, true);
    s.Polys[2].TexNr = 5;
    s.Polys[2].Tri[0][1].tu = 0.5f;
    EditCopyClick();
    ASSERT_EQ(s.NumPolys, 7);
    EXPECT_EQ(s.NumSelPolys, 3);
    for (int16_t i = 0; i < 4; ++i) EXPECT_EQ(s.Polys[i].Sel, 0) << i;
    const float copiedFrom[3] = {0, 6, 9};
    for (int16_t k = 0; k < 3; ++k) {
        EXPECT_EQ(s.Polys[4 + k].Sel, 1);
        EXPECT_EQ(CornerPos(4 + k, 0), MakeVec(copiedFrom[k] + 0.5f, 0, 0));
    }
    EXPECT_EQ(s.Polys[5].TexNr, 5);
    EXPECT_EQ(s.Polys[5].Tri[0][1].tu, 0.5f);
    EXPECT_EQ(s.SelKind, 1);
}

// FillTo leaves four slots, and the two squares use two of them. Selecting polygon 0 as well makes
// three copies for two free slots. The message is queued for each attempt, so it shows even though
// MaxPolysWarned is already set.
TEST_F(CopyPasteTest, CopiesThatWouldNotFitShowTheMessageEachTimeAndChangeNothing) {
    FillTo(MaxPolys - 4);
    AddSquare(0, 0, true);
    AddSquare(1, 0, true);
    s.Polys[0].Sel = 1;
    ++s.NumSelPolys;
    s.MaxPolysWarned = true;
    // Snapshot of the table, compared after each refused copy.
    const std::vector<Poly> before = Table();
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
        EditCopyClick();
        EXPECT_TRUE(SameTable(Table(), before));
    }
    // With two selected, the copies fill the last two slots exactly, and no message is queued for
    // it.
    s.Polys[0].Sel = 0;
    --s.NumSelPolys;
    EditCopyClick();
    EXPECT_EQ(s.NumPolys, MaxPolys);
}

TEST_F(CopyPasteTest, PasteAppendsThePolygonsSelectedWithTheirNumbersAndTheLights) {
    AddSquare(-5, 0, true);
    s.NumPicked = 1;
    s.EditMode = 2;
    s.NumLights = 1;
    s.Saved = true;
    // The file names other.tex and other.mat, which the paste ignores. The first polygon is
    // visibility 2, texture 4, material 1 at x 10; the second is visibility 1, texture -1,
    // material 0 at x 20. The light file holds two lights.
    Choose(WritePair("2\r\n\"other.tex\"\r\n\"other.mat\"\r\n" + PolyLines(2, 4, 1, 10) +
                         PolyLines(1, -1, 0, 20),
                     LightLines(2)));
    EditPasteFileClick();

    // The pasted polygons follow the existing one and become the only selection. The paste also
    // clears picking, sets EditMode to 1, appends and switches on the lights after the existing
    // one, and marks the scene unsaved.
    ASSERT_EQ(s.NumPolys, 3);
    EXPECT_EQ(s.Polys[0].Sel, 0);
    EXPECT_EQ(s.NumSelPolys, 2);
    EXPECT_EQ(s.SelKind, 1);
    EXPECT_EQ(s.NumPicked, 0);
    EXPECT_EQ(s.EditMode, 1);
    const Poly& first = s.Polys[1];
    EXPECT_EQ(first.Sel, 1);
    EXPECT_EQ(first.Visibility, 2);
    EXPECT_EQ(first.TexNr, 4);
    EXPECT_EQ(first.MatNr, 1);
    // The file holds no texture rotation; the pasted polygon gets -1.
    EXPECT_EQ(first.TexRot, -1);
    EXPECT_EQ(CornerPos(1, 2), MakeVec(11, 1, 0));
    EXPECT_EQ(CornerTexCoord(1, 3), (TexCoord{0.25f, 0.75f}));
    EXPECT_EQ(CornerPos(2, 0), MakeVec(20, 0, 0));
    EXPECT_EQ(s.NumLights, 3);
    EXPECT_EQ(s.Lights[2].dltType, 2);
    EXPECT_EQ(s.Lights[2].position.x, 7);
    EXPECT_TRUE(s.LightOn[2]);
    EXPECT_TRUE(s.TexFilePath.empty()) << "the file's library names are ignored";
    EXPECT_FALSE(s.Saved);
}

TEST_F(CopyPasteTest, MissingLightFileIsReportedAndThePolygonsArePastedAnyway) {
    // No light file is written, so the paste reports part.lig with an Ok box and still pastes the
    // polygon.
    const std::string path = WritePair("1\r\n\"\"\r\n\"\"\r\n" + PolyLines(3, -1, -1, 0), "");
    Choose(path);
    prompts.ExpectMessage(MissingLightFileMessage(folder / "part.lig"), MsgStyle::Ok);
    EditPasteFileClick();
    EXPECT_EQ(s.NumPolys, 1);
}

TEST_F(CopyPasteTest, LightsBeyondTheTableAreSkippedSilently) {
    // Five light slots are free and the file holds eight lights. The first five fill the table,
    // and no message is queued for the rest.
    s.NumLights = MaxLights - 5;
    Choose(WritePair("0\r\n\"\"\r\n\"\"\r\n", LightLines(8)));
    EditPasteFileClick();
    EXPECT_EQ(s.NumLights, MaxLights);
    EXPECT_EQ(s.Lights[MaxLights - 1].position.x, 7);
    EXPECT_EQ(s.SelKind, 0) << "an empty paste selects nothing";
}

TEST_F(CopyPasteTest, AFileThatCannotBeOpenedChangesNothing) {
    AddSquare(0, 0, true);
    s.Saved = true;
    std::filesystem::create_directory(folder / "dir.obj");
    // Both a missing file and a directory named .obj fail to open. The paste shows the error with
    // the path and leaves the selection and the saved flag as they were.
    for (const std::string& path : {folder / "missing.obj", folder / "dir.obj"}) {
        Choose(path);
        prompts.ExpectMessage(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        EditPasteFileClick();
        EXPECT_EQ(s.NumSelPolys, 1) << path;
        EXPECT_TRUE(s.Saved) << path;
    }
    // An answer that is still the folder's wildcard pattern counts as a cancel: no message and
    // nothing pasted.
    Choose(ObjectsFolder() + "/*.obj");  // cancelled
    EditPasteFileClick();
    EXPECT_EQ(s.NumPolys, 1);
}

TEST_F(CopyPasteTest, APasteThatOverflowsTheTableStopsAtItsEndAndSaysSoOnce) {
    // One slot is free, and the file claims 2000000000 polygons but holds two. The first fills the
    // last slot, reading stops, and the second (x 5) is dropped.
    FillTo(MaxPolys - 1);
    s.MaxPolysWarned = true;  // a paste reports its own drop whatever was reported before
    Choose(
        WritePair("2000000000\r\n\"\"\r\n\"\"\r\n" + PolyLines(2, 1, 1, 0) + PolyLines(2, 1, 1, 5),
                  LightLines(0)));
    prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
    EditPasteFileClick();
    EXPECT_EQ(s.NumPolys, MaxPolys);
    EXPECT_EQ(s.NumSelPolys, 1);
    EXPECT_EQ(s.Polys[MaxPolys - 1].Visibility, 2);
    EXPECT_EQ(CornerPos(MaxPolys - 2, 0), MakeVec(0, 0, 0)) << "no polygon in the table changes";
}

// A short file gives the polygons and lights it holds, with no box about the table; values
// missing at its end are empty.
TEST_F(CopyPasteTest, APasteTakesOnlyWhatTheFileHolds) {
    AddSquare(-5, 0, false);
    s.Lights[1].theta = 9;  // a light deleted earlier left its values in the slot
    // The file claims 9 polygons. After one full polygon comes a second with visibility 3, texture
    // 0, material 0 and only the first coordinate, 1, so its corner 0 is (1, 0, 0) and corner 1 is
    // (0, 0, 0). The light count is raised to 4 and the last six characters, two value lines, are
    // cut. Two lights are taken, and theta reads 0 instead of the slot's leftover 9.
    Choose(WritePair("9\r\n\"\"\r\n\"\"\r\n" + PolyLines(2, 1, 1, 0) + "3\r\n0\r\n0\r\n1\r\n",
                     LightLines(2).replace(0, 1, "4").substr(0, LightLines(2).size() - 6)));
    EditPasteFileClick();
    EXPECT_EQ(s.NumPolys, 3);
    EXPECT_EQ(s.NumSelPolys, 2);
    EXPECT_EQ(CornerPos(2, 0), MakeVec(1, 0, 0));
    EXPECT_EQ(CornerPos(2, 1), MakeVec(0, 0, 0));
    EXPECT_EQ(s.NumLights, 2);
    EXPECT_TRUE(s.LightOn[1]);
    EXPECT_EQ(s.Lights[1].position.x, 7);
    EXPECT_EQ(s.Lights[1].theta, 0);
}

// No file size ends the paste: it reads only as far as the file's polygons go (a file of one
// polygon made 100 GiB long without using disk), and a value longer than any value can be (a
// file of NUL bytes) makes the file unreadable, with nothing pasted.
TEST_F(CopyPasteTest, HugeFilesArePastedOnlyAsFarAsTheirPolygonsGo) {
    // 100 << 30 bytes is 100 GiB. truncate extends the file with zero bytes after the real
    // content.
    const off_t huge = off_t{100} << 30;
    const std::string path =
        WritePair("1\r\n\"\"\r\n\"\"\r\n" + PolyLines(2, 1, 1, 0), LightLines(1));
    ASSERT_EQ(0, ::truncate(path.c_str(), huge));
    ASSERT_EQ(0, ::truncate((folder / "part.lig").c_str(), huge));
    Choose(path);
    EditPasteFileClick();
    EXPECT_EQ(s.NumPolys, 1);
    EXPECT_EQ(s.NumLights, 1);

    // A file of zero bytes alone has no readable value, so it gets the could-not-open error and no
    // polygon is added.
    s.Saved = true;
    const std::string zeros = folder / "zeros.obj";
    TempFolder::Write(zeros, "");
    ASSERT_EQ(0, ::truncate(zeros.c_str(), huge));
    Choose(zeros);
    prompts.ExpectMessage(CouldNotOpenMessage(zeros), MsgStyle::ErrorOk);
    EditPasteFileClick();
    EXPECT_EQ(s.NumPolys, 1);
    EXPECT_EQ(s.NumSelPolys, 0);
}

// The first delete is answered No, and nothing changes. The Yes removes the selected squares at x
// 0 and 2, moving the square at x 1 to index 0; the pivot is unchanged.
TEST_F(CopyPasteTest, DeleteAsksOnlyForMoreThanOnePolygon) {
    AddSquare(0, 0, true);
    AddSquare(1, 0, false);
    AddSquare(2, 0, true);
    s.Pivot = {7, 7, 7};
    s.PivotValid = true;
    prompts.ExpectMessage(DeleteQuestion(2), MsgStyle::YesNo, MsgAnswer::No);
    EditDelClick();
    EXPECT_EQ(s.NumPolys, 3);
    EXPECT_EQ(DeleteQuestion(2),
              "2 polygons are selected at the moment. Do you wish to delete them all?");

    prompts.ExpectMessage(DeleteQuestion(2), MsgStyle::YesNo, MsgAnswer::Yes);
    EditDelClick();
    ASSERT_EQ(s.NumPolys, 1);
    EXPECT_EQ(CornerPos(0, 0), MakeVec(1, 0, 0));
    EXPECT_EQ(s.NumSelPolys, 0);
    EXPECT_EQ(s.SelKind, 0);
    EXPECT_EQ(s.Pivot, MakeVec(7, 7, 7)) << "the view keeps its centre";

    // With one polygon selected, no question is queued. The delete still runs and sets EditMode
    // from 3 back to 1.
    SelectPoly(0);
    s.EditMode = 3;
    EditDelClick();  // one polygon: no question
    EXPECT_EQ(s.NumPolys, 0);
    EXPECT_EQ(s.EditMode, 1);
}

// Only polygon 1 has both a texture and a material. Select-incomplete therefore selects the other
// three and deselects polygon 1.
TEST_F(CopyPasteTest, SelectAllAndSelectIncomplete) {
    for (int k = 0; k < 4; ++k) AddSquare(static_cast<float>(k), 0, false);
    s.Polys[1].TexNr = 2;
    s.Polys[1].MatNr = 0;  // complete
    s.Polys[2].TexNr = 2;  // no material
    s.Polys[3].MatNr = 1;  // no texture
    SelectPoly(1);
    EditSelectAllClick();
    EXPECT_EQ(s.NumSelPolys, 4);
    EditSelectAllNotReadyClick();
    EXPECT_EQ(s.NumSelPolys, 3);
    EXPECT_EQ(s.Polys[1].Sel, 0);

    // Texture and material number 0 count as set, so after this no polygon is incomplete and the
    // selection is empty.
    s.Polys[0].TexNr = s.Polys[0].MatNr = s.Polys[2].MatNr = s.Polys[3].TexNr = 0;
    EditSelectAllNotReadyClick();
    EXPECT_EQ(s.NumSelPolys, 0);
    EXPECT_EQ(s.SelKind, 0);
}
}  // namespace
