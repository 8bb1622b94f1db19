/*
 * Tests the texture assignment dialog's logic on a fixture with its own App folder. That folder
 * holds a six-entry texture library and a three-entry material library, and the scene has three
 * squares, two of them selected. ActivateAssign reads the libraries named by s.TexFilePath and
 * s.MatFilePath into Assign() and returns the turn the selected polygons share. The assign, delete
 * and change-library functions then act on the selection, the polygons' indexes and the saved
 * flag. Questions and file dialogs are answered from the prompts queue, in the order the code
 * raises them.
 */
#include "appearance/TextureAssign.h"

#include "appearance/LibraryFiles.h"
#include "scene/AppFolder.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"
#include "workspace/PickRequests.h"
#include "workspace/ViewTestFixture.h"

namespace {
// An App folder of its own with a texture library of six bitmaps and a material library of three
// materials, and two selected polygons and one unselected.
class TextureAssignTest : public ViewTest {
protected:
    // The previous App folder is kept so the destructor can restore it. EnsureAppFolders must
    // succeed before the libraries are written into its Textures and Materials folders.
    TextureAssignTest() {
        before_ = AppFolder();
        SetAppFolder(app.Path());
        EXPECT_TRUE(EnsureAppFolders());
        // Clears dialog state such as ActTex and ActMat, which otherwise carries over between
        // activations.
        ResetAssign();
        texLib = JoinPath(TexturesFolder(), "Six.tex");
        matLib = JoinPath(MaterialsFolder(), "Three.mat");
        WriteTextures(texLib, 6);
        WriteMaterials(matLib, {"Brick", "Glass", "Steel"});
        for (float x : {0.f, 1.f, 2.f}) AddSquare(x, 0, 0, x == 2);
    }
    ~TextureAssignTest() override { SetAppFolder(before_); }

    // Entries are named t0.bmp, t1.bmp and so on, so index 3 reads as t3.bmp. An ASSERT in a void
    // helper ends only the helper, not the test.
    static void WriteTextures(const std::string& path, int count) {
        std::vector<LibTexture> textures;
        for (int k = 0; k < count; ++k) {
            std::string name = "t";
            name += std::to_string(k);
            name += ".bmp";
            textures.push_back({name, 0});
        }
        ASSERT_TRUE(WriteTextureLibrary(path, textures));
    }
    // Each material gets a default Material, since only the names are checked.
    static void WriteMaterials(const std::string& path, const std::vector<std::string>& names) {
        std::vector<LibMaterial> materials;
        for (const std::string& name : names) materials.push_back({name, Material{}});
        ASSERT_TRUE(WriteMaterialLibrary(path, materials));
    }
    // No library is set until a test calls this, so a test can also check the dialog with none.
    void UseLibraries() {
        s.TexFilePath = texLib;
        s.MatFilePath = matLib;
    }
    // Reads the texture coordinates of vertex v of triangle t of polygon poly.
    static TexCoord At(int16_t poly, int t, int v) {
        const Vertex& x = Scene().Polys[poly].Tri[t][v];
        return {x.tu, x.tv};
    }

    TempFolder app;
    std::string texLib, matLib;

private:
    std::string before_;
};

TEST_F(TextureAssignTest, QuarterTurnsGiveEachCornerTheCoordinatesOfTheOneBefore) {
    struct Case {
        int16_t turns;
        TexCoord a, b, c, d;
    };
    const Case cases[] = {
        {-1, {0, 0}, {1, 0}, {1, 1}, {0, 1}}, {0, {0, 0}, {1, 0}, {1, 1}, {0, 1}},
        {1, {0, 1}, {0, 0}, {1, 0}, {1, 1}},  {2, {1, 1}, {0, 1}, {0, 0}, {1, 0}},
        {3, {1, 0}, {1, 1}, {0, 1}, {0, 0}},
    };
    // Each turn moves the coordinates one corner on. With turn 1, B gets A's unturned (0, 0), C
    // gets B's (1, 0), and A takes D's (0, 1). Turns -1 and 0 give the same unturned layout.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.turns);
        s.Polys[0].TexRot = c.turns;
        SetCornerTexCoords(0, 1, 1, 0, 0);
        EXPECT_EQ(c.a, At(0, 0, 0));
        EXPECT_EQ(c.b, At(0, 0, 1));
        EXPECT_EQ(c.c, At(0, 0, 2));
        EXPECT_EQ(c.c, At(0, 1, 0));  // triangle 1: C, D, A
        EXPECT_EQ(c.d, At(0, 1, 1));
        EXPECT_EQ(c.a, At(0, 1, 2));
    }
    s.Polys[0].TexRot = 0;
    SetCornerTexCoords(0, 4, 2, 3, 1);  // the last cell of a 4 × 2 grid
    // Column 3 of 4 and row 1 of 2: u runs from 3/4 = 0.75 to 1 and v from 1/2 = 0.5 to 1. So A
    // gets (0.75, 0.5), C gets (1, 1) and D gets (0.75, 1).
    EXPECT_EQ((TexCoord{0.75f, 0.5f}), At(0, 0, 0));
    EXPECT_EQ((TexCoord{1, 1}), At(0, 0, 2));
    EXPECT_EQ((TexCoord{0.75f, 1}), At(0, 1, 1));
}

// What the selected polygons share is shown; an index beyond the library counts as none.
TEST_F(TextureAssignTest, ActivationFindsWhatTheSelectionShares) {
    UseLibraries();
    struct Case {
        const char* what;
        int16_t tex[2], rot[2], mat[2];
        int16_t polyTex, turns, polyMat;
    };
    const Case cases[] = {
        {"different textures", {2, 5}, {0, 0}, {1, 1}, -1, 0, 1},
        {"the same texture", {2, 2}, {1, 1}, {0, 2}, 2, 1, -1},
        {"different turns", {2, 2}, {1, 3}, {1, 1}, 2, -1, 1},
        {"textures removed", {-1, -1}, {-1, -1}, {-1, -1}, -1, -1, -1},
        {"beyond the libraries", {6, 6}, {2, 2}, {3, 3}, -1, 2, -1},
    };
    // A value both selected polygons share is reported, and a difference gives -1. Indexes 6 and 3
    // are past the six textures and three materials, so they count as none, while their shared
    // turn 2 still comes back.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (int k = 0; k < 2; ++k) {
            s.Polys[k].TexNr = c.tex[k];
            s.Polys[k].TexRot = c.rot[k];
            s.Polys[k].MatNr = c.mat[k];
        }
        s.Polys[2].TexNr = 4;  // unselected: never looked at
        EXPECT_EQ(c.turns, ActivateAssign());
        EXPECT_EQ(c.polyTex, Assign().PolyTex);
        EXPECT_EQ(c.polyMat, Assign().PolyMat);
        EXPECT_EQ(6, Assign().NumTex());
        // TexPaths joins each library entry's name to the Textures folder.
        EXPECT_EQ(JoinPath(TexturesFolder(), "t3.bmp"), Assign().TexPaths[3]);
        EXPECT_EQ((std::vector<std::string>{"Brick", "Glass", "Steel"}), Assign().MatNames);
    }
}

TEST_F(TextureAssignTest, ActivationKeepsTheOfferedEntriesInsideTheLibraries) {
    UseLibraries();
    Assign().ActTex = 4;
    Assign().ActMat = 2;
    ActivateAssign();
    EXPECT_EQ(4, Assign().ActTex);  // kept from one opening to the next
    EXPECT_EQ(2, Assign().ActMat);

    // With three textures and no materials, the kept 4 falls back to the first texture, and the
    // kept 2 to -1 since there is no material to offer.
    WriteTextures(texLib, 3);
    WriteMaterials(matLib, {});
    ActivateAssign();
    EXPECT_EQ(0, Assign().ActTex);
    EXPECT_EQ(-1, Assign().ActMat);

    TempFolder::Write(texLib, "-1\r\n");  // no longer readable: nothing to offer
    s.MatFilePath.clear();
    s.Polys[0].TexRot = s.Polys[1].TexRot = 1;
    // The shared turn still comes back, even though the unreadable texture library offers no
    // entries.
    EXPECT_EQ(1, ActivateAssign());
    EXPECT_EQ(0, Assign().NumTex());
    EXPECT_EQ(-1, Assign().ActTex);
    EXPECT_EQ(-1, Assign().ActMat);

    s.TexFilePath.clear();  // without a texture library no turn is offered
    EXPECT_EQ(-1, ActivateAssign());
}

// The dialog stays open while the selection changes: with nothing selected nothing is shared.
TEST_F(TextureAssignTest, ActivationWithNothingSelectedShowsNothingShared) {
    UseLibraries();
    s.Polys[0].TexNr = s.Polys[1].TexNr = 1;
    s.Polys[0].MatNr = s.Polys[1].MatNr = 2;
    ActivateAssign();
    ASSERT_EQ(1, Assign().PolyTex);
    DeselectAll();
    // With nothing selected the returned turn is 0, not -1.
    EXPECT_EQ(0, ActivateAssign());
    EXPECT_EQ(-1, Assign().PolyTex);
    EXPECT_EQ(-1, Assign().PolyMat);
}

TEST_F(TextureAssignTest, SeparateAssignmentAndRemovalTouchOnlyTheSelection) {
    UseLibraries();
    ActivateAssign();
    OfferTexture(3);
    s.Saved = true;
    // The offered texture 3 with two turns goes to both selected polygons, and corner A takes C's
    // unturned (1, 1). Polygon 2 keeps -1.
    AssignTextureSeparately(2);
    for (int16_t p : {0, 1}) {
        EXPECT_EQ(3, s.Polys[p].TexNr);
        EXPECT_EQ(2, s.Polys[p].TexRot);
        EXPECT_EQ((TexCoord{1, 1}), At(p, 0, 0));
    }
    EXPECT_EQ(-1, s.Polys[2].TexNr);
    EXPECT_EQ(3, Assign().PolyTex);
    EXPECT_FALSE(s.Saved);

    // Removal asks first. No leaves the textures, and Yes sets TexNr and TexRot to -1 while
    // keeping the coordinates.
    prompts.ExpectMessage(DeleteTexturesQuestion, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(DeleteTexturesFromSelection());
    EXPECT_EQ(3, s.Polys[0].TexNr);
    prompts.ExpectMessage(DeleteTexturesQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(DeleteTexturesFromSelection());
    EXPECT_EQ(-1, s.Polys[0].TexNr);
    EXPECT_EQ(-1, s.Polys[0].TexRot);
    EXPECT_EQ((TexCoord{1, 1}), At(0, 0, 0));  // the coordinates stay
    EXPECT_EQ(-1, Assign().PolyTex);

    // Materials follow the same pattern: only the selection takes material 1, and removal resets
    // it to -1.
    OfferMaterial(1);
    AssignMaterialToSelection();
    EXPECT_EQ(1, s.Polys[1].MatNr);
    EXPECT_EQ(-1, s.Polys[2].MatNr);
    prompts.ExpectMessage(DeleteMaterialsQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(DeleteMaterialsFromSelection());
    EXPECT_EQ(-1, s.Polys[1].MatNr);
    EXPECT_EQ(-1, Assign().PolyMat);
}

// Corners picked beforehand count towards the sheet, unless they already fill the request, which
// then could never complete.
TEST_F(TextureAssignTest, TextureSheetRequestCanAlwaysComplete) {
    for (int16_t before : {0, 2, 3, 5}) {
        SCOPED_TRACE(before);
        s.NumPicked = before;
        Assign().ActTex = 4;
        prompts.ExpectMessage(TextureSheetMessage, MsgStyle::InfoOk);
        // Records the offered texture and turn 3 for the pick, sets EditMode to 3 and needs three
        // corners. The offered texture is also shown as the shared one.
        StartTextureSheet(3);
        // Zero or two corners already picked stay; 3 and 5 drop to 0.
        EXPECT_EQ(before < 3 ? before : 0, s.NumPicked);
        EXPECT_EQ(3, s.EditMode);
        EXPECT_EQ(PickActions::TextureSheet, s.PickAction);
        EXPECT_EQ(3, s.PickNeeded);
        EXPECT_EQ(4, Assign().PickTexNr);
        EXPECT_EQ(3, Assign().PickTexRot);
        EXPECT_EQ(4, Assign().PolyTex);
    }
}

TEST_F(TextureAssignTest, TypedEntryNumbersAreCutToTheirWholePart) {
    const std::pair<const char*, int32_t> cases[] = {
        {"2", 2}, {"2.9", 2}, {" 3 ", 3}, {"-1.5", -1}, {"", 0}, {"two", 0}, {"1e12", 0},
    };
    // The whole part is taken toward zero, so -1.5 gives -1. Padded text parses, while empty,
    // non-numeric and out-of-range text such as 1e12 gives 0.
    for (const auto& [text, want] : cases) EXPECT_EQ(want, TypedEntryNumber(text)) << text;
}

// The scene takes the new library only once it has been read whole; until then the polygons keep
// their textures.
TEST_F(TextureAssignTest, ChangingTheTextureLibrary) {
    // A second library, of two textures, to switch to.
    const std::string other = JoinPath(TexturesFolder(), "Two.tex");
    WriteTextures(other, 2);

    // No polygon has a texture: no question; a cancelled dialog changes nothing.
    UseLibraries();
    prompts.ExpectFileDialog("Open texture file", "*.tex");
    EXPECT_FALSE(ChangeTextureLibrary());
    EXPECT_EQ(texLib, s.TexFilePath);
    // The dialog opens in the Textures folder and accepts either case of the extension.
    EXPECT_EQ(TexturesFolder(), prompts.Shown().back().request.initialDir);
    EXPECT_EQ("*.tex *.TEX", prompts.Shown().back().request.filter);

    // One textured polygon, even an unselected one, makes the change ask first, and No ends it.
    s.Polys[2].TexNr = 4;  // unselected
    s.Polys[2].Tri[0][0].tu = 0.5f;
    prompts.ExpectMessage(ChangeTextureFileQuestion, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(ChangeTextureLibrary());

    // Outside the Textures folder, or a name the scene file could not store: asked again.
    const std::string outside = app / "Six.tex";
    WriteTextures(outside, 1);
    const std::string quoted = JoinPath(TexturesFolder(), "A\"B.tex");
    WriteTextures(quoted, 1);
    const std::string broken = JoinPath(TexturesFolder(), "Broken.tex");
    TempFolder::Write(broken, "2\r\n\"a.bmp\"\r\n0\r\n0\r\n");  // an entry cut short
    // After a Yes, three choices are refused in turn, each followed by the file dialog again. The
    // broken file's error then ends the change with the library, the polygon's texture and Saved
    // untouched.
    prompts.ExpectMessage(ChangeTextureFileQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    prompts.ExpectFileDialog("Open texture file", outside);
    prompts.ExpectMessage(SceneTextureFolderMessage, MsgStyle::InfoOk);
    prompts.ExpectFileDialog("Open texture file", quoted);
    prompts.ExpectMessage(LibraryNameNotWritableMessage, MsgStyle::InfoOk);
    prompts.ExpectFileDialog("Open texture file", broken);
    prompts.ExpectMessage(CouldNotOpenMessage(broken), MsgStyle::ErrorOk);
    s.Saved = true;
    EXPECT_FALSE(ChangeTextureLibrary());
    EXPECT_EQ(texLib, s.TexFilePath);
    EXPECT_EQ(4, s.Polys[2].TexNr);
    EXPECT_TRUE(s.Saved);

    prompts.ExpectMessage(ChangeTextureFileQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    prompts.ExpectFileDialog("Open texture file", other);
    // The accepted library removes polygon 2's texture, though it is unselected, and keeps its
    // coordinates. The dialog reloads with two entries, offering the first.
    EXPECT_TRUE(ChangeTextureLibrary());
    EXPECT_EQ(other, s.TexFilePath);
    EXPECT_EQ(-1, s.Polys[2].TexNr);
    EXPECT_EQ(0.5f, s.Polys[2].Tri[0][0].tu);  // the coordinates stay
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(2, Assign().NumTex());
    EXPECT_EQ(0, Assign().ActTex);
    EXPECT_EQ(-1, Assign().PolyTex);
}

TEST_F(TextureAssignTest, ChangingTheMaterialLibrary) {
    UseLibraries();
    s.Polys[2].MatNr = 1;
    const std::string tooMany = JoinPath(MaterialsFolder(), "Many.mat");
    // 102 materials in the library layout: a count line, then for each material its quoted name
    // and 17 numeric lines.
    std::string text = "102\r\n";
    for (int k = 0; k < 102; ++k) {
        text += "\"M" + std::to_string(k) + "\"\r\n";
        for (int v = 0; v < 17; ++v) text += "0\r\n";
    }
    TempFolder::Write(tooMany, text);

    // A material file chosen in the Textures folder is refused with a message before the file
    // dialog is shown again.
    prompts.ExpectMessage(ChangeMaterialFileQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    prompts.ExpectFileDialog("Open material file", JoinPath(TexturesFolder(), "X.mat"));
    prompts.ExpectMessage(SceneMaterialFolderMessage, MsgStyle::InfoOk);
    prompts.ExpectFileDialog("Open material file", tooMany);
    // Only the first 100 materials are read, and the message names the 2 left out, yet the library
    // is still taken.
    prompts.ExpectMessage(
        "The file holds more materials than NorrikCAD can take. 2 materials were left out.",
        MsgStyle::InfoOk);
    EXPECT_TRUE(ChangeMaterialLibrary());
    EXPECT_EQ(MaterialsFolder(), prompts.Shown()[1].request.initialDir);
    EXPECT_EQ("*.mat *.MAT", prompts.Shown()[1].request.filter);
    EXPECT_EQ(tooMany, s.MatFilePath);
    // Taking the library resets polygon 2's material, though it is unselected, and offers the
    // first material.
    EXPECT_EQ(-1, s.Polys[2].MatNr);
    EXPECT_EQ(100, Assign().NumMat());
    EXPECT_EQ("M99", Assign().MatNames[99]);
    EXPECT_EQ(0, Assign().ActMat);
}
}  // namespace
