// The library dialogs' logic without widgets: the rules of adding, deleting, editing, opening and
// saving texture and material libraries, with every box they show.
#include <gtest/gtest.h>

#include <filesystem>

#include <QImage>

#include "appearance/LibraryDialogs.h"
#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "scene/AppFolder.h"
#include "scene/BitmapFile.h"
#include "scene/SceneState.h"
#include "support/BitmapFiles.h"
#include "support/NamedPipe.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"

namespace {
// Each test gets a fresh temporary application folder and empty scene and libraries. Every box and
// file dialog the code shows must first be queued on prompts, in the order it will appear.
class LibraryEditingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Saved so that TearDown can point the program back at the folder it had before; otherwise
        // later suites would keep a path into a folder that is removed with app.
        before_ = AppFolder();
        SetAppFolder(app.Path());
        // The Textures and Materials folders must exist before any test writes bitmaps or
        // libraries into them, so a failure here stops the test at once.
        ASSERT_TRUE(EnsureAppFolders());
        // The library state is global, so it is reset before each test and again after it, and no
        // test sees entries or file names left by another suite.
        ResetScene();
        ResetTexLibrary();
        ResetMatLibrary();
    }
    void TearDown() override {
        SetAppFolder(before_);
        ResetTexLibrary();
        ResetMatLibrary();
    }

    // Writes a real BMP of the given size into the Textures folder and returns its path; the name
    // may hold a sub-folder, which must already exist.
    std::string Bitmap(const std::string& name, int width, int height) {
        const std::string path = JoinPath(TexturesFolder(), name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }
    // Adds the bitmap through "Add new texture" and its file dialog, expecting the box, if any.
    bool Add(const std::string& path, const char* box = nullptr) {
        // The file dialog answers with path; the optional box is queued after it because it is
        // shown only after the file is chosen.
        prompts.ExpectFileDialog(AddTextureTitle, path);
        if (box) prompts.ExpectMessage(box, MsgStyle::InfoOk);
        return AddLibTexture();
    }

    // Removed with the fixture; app / "name" gives a path inside it as a string.
    TempFolder app;
    ScriptedPrompts prompts;
    TexLibraryState& tex = TexLibrary();
    MatLibraryState& mat = MatLibrary();

private:
    std::string before_;
};

// Zero and negatives are refused, and there is an upper bound: 16384 passes, while 32768 and
// 65536, also powers of two, do not.
TEST_F(LibraryEditingTest, IsPowerOfTwo) {
    struct Case {
        int32_t n;
        bool power;
    } cases[] = {{1, true},     {2, true},      {0, false},     {-4, false},   {100, false},
                 {16384, true}, {32768, false}, {16383, false}, {65536, false}};
    for (const Case& c : cases) EXPECT_EQ(c.power, IsPowerOfTwo(c.n)) << c.n;
}

TEST_F(LibraryEditingTest, AddingTakesValidBitmapsOfTheTexturesFolderOnly) {
    // Each side is checked on its own, so 256 by 128 passes without being square.
    EXPECT_TRUE(Add(Bitmap("wide.bmp", 256, 128)));
    EXPECT_EQ(LibTextureImage(0).size(), QSize(256, 128));
    EXPECT_TRUE(Add(Bitmap("dot.bmp", 1, 1)));
    // The new entry becomes the active one: the second added has index 1, and the library turns
    // unsaved.
    EXPECT_EQ(tex.ActLibTex, 1);
    EXPECT_FALSE(tex.LibTexSaved);

    // Refused with the power-of-two box: nothing changes.
    EXPECT_FALSE(Add(Bitmap("odd.bmp", 100, 100), InvalidTextureMessage));
    // Text content under a .bmp name, to show the file is judged by reading it.
    TempFolder::Write(JoinPath(TexturesFolder(), "fake.bmp"), "not a bitmap");
    EXPECT_FALSE(Add(JoinPath(TexturesFolder(), "fake.bmp"), InvalidTextureMessage));
    // Both refused adds leave the count and the active entry as they were.
    EXPECT_EQ(tex.NumLibTex(), 2);
    EXPECT_EQ(tex.ActLibTex, 1);

    // Outside the folder or in a sub-folder: the box, the offer to copy it (declined here), and
    // the dialog again until cancelled; a file that is no valid texture is not offered.
    std::filesystem::create_directory(JoinPath(TexturesFolder(), "sub"));
    const std::string sub = Bitmap("sub/in-sub.bmp", 4, 4);
    // Each refusal opens the dialog again, so one call walks through this whole queue: the
    // sub-folder file is offered a copy, which is declined.
    prompts.ExpectFileDialog(AddTextureTitle, sub);
    prompts.ExpectMessage(BitmapOutsideTexturesMessage, MsgStyle::InfoOk);
    prompts.ExpectMessage(CopyBitmapQuestion("in-sub.bmp", TexturesFolder()), MsgStyle::YesNo,
                          MsgAnswer::No);
    // This file is never written, so it is refused as outside the folder and then as invalid, with
    // no offer to copy it.
    prompts.ExpectFileDialog(AddTextureTitle, app / "elsewhere.bmp");
    prompts.ExpectMessage(BitmapOutsideTexturesMessage, MsgStyle::InfoOk);
    prompts.ExpectMessage(InvalidTextureMessage, MsgStyle::InfoOk);
    // A quote in the name gets its own box, and the dialog opens again.
    prompts.ExpectFileDialog(AddTextureTitle, Bitmap("quote\".bmp", 4, 4));
    prompts.ExpectMessage(UnstorableBitmapNameMessage("quote\".bmp"), MsgStyle::InfoOk);
    // The dialog answering with its bare pattern stands for cancel here, which ends the call with
    // false.
    prompts.ExpectFileDialog(AddTextureTitle, "*.bmp");  // cancelled
    EXPECT_FALSE(AddLibTexture());
    EXPECT_EQ(tex.NumLibTex(), 2);
    // The first thing shown was the first dialog: it lists .bmp in both letter cases and starts in
    // the Textures folder.
    EXPECT_EQ(prompts.Shown()[0].request.filter, "*.bmp *.BMP");
    EXPECT_EQ(prompts.Shown()[0].request.initialDir, TexturesFolder());

    // Fills the table to its limit with copies of the first entry.
    tex.LibTex.resize(MaxLibTextures, tex.LibTex[0]);
    // The limit box comes first and no dialog is queued, so a full table never opens the file
    // dialog.
    prompts.ExpectMessage(MaxTexturesMessage, MsgStyle::InfoOk);  // before any dialog
    EXPECT_FALSE(AddLibTexture());
}

// A bitmap from elsewhere, after Yes, is copied into the Textures folder and added; a name in
// use there gets the next free number, and no file there is ever replaced.
TEST_F(LibraryEditingTest, ABitmapFromElsewhereIsCopiedUnderAFreeNameAndAdded) {
    // The library is empty, but these files already fill "brick.bmp" and, ignoring letter case,
    // "brick 2.bmp", so the copy must be named "brick 3.bmp".
    const std::string inUse = Bitmap("brick.bmp", 2, 2);
    Bitmap("BRICK 2.bmp", 2, 2);  // taken too, in another letter case
    std::filesystem::create_directory(app / "elsewhere");
    QImage outside(8, 4, QImage::Format_RGB32);
    outside.fill(Qt::red);
    const std::string chosen = app / "elsewhere/brick.bmp";
    ASSERT_TRUE(outside.save(QString::fromStdString(chosen), "BMP"));

    prompts.ExpectFileDialog(AddTextureTitle, chosen);
    prompts.ExpectMessage(BitmapOutsideTexturesMessage, MsgStyle::InfoOk);
    prompts.ExpectMessage(CopyBitmapQuestion("brick.bmp", TexturesFolder()), MsgStyle::YesNo,
                          MsgAnswer::Yes);
    ASSERT_TRUE(AddLibTexture());
    ASSERT_EQ(tex.NumLibTex(), 1);
    EXPECT_EQ(tex.LibTex[0].name, "brick 3.bmp");
    // 8 by 4 is the size of the red bitmap from elsewhere, not the 2 by 2 file already in the
    // folder, which proves the new file was read.
    EXPECT_EQ(LibTextureImage(0).size(), QSize(8, 4));
    EXPECT_EQ(ReadBitmapFile(inUse).size(), QSize(2, 2)) << "the file in use stays";
    EXPECT_TRUE(std::filesystem::exists(chosen)) << "copied, not moved";

    // A free name is returned unchanged; a taken one gets " n" before its last extension. Now that
    // "brick 3.bmp" exists, "brick.bmp" becomes "brick 4.bmp". Names with no extension, only an
    // extension, or several dots pass through when free.
    struct Case {
        const char* name;
        const char* free;
    } cases[] = {{"new.bmp", "new.bmp"},
                 {"brick.bmp", "brick 4.bmp"},
                 {"noext", "noext"},
                 {".bmp", ".bmp"},
                 {"a.b.bmp", "a.b.bmp"}};
    for (const Case& c : cases) EXPECT_EQ(FreeNameIn(TexturesFolder(), c.name), c.free) << c.name;
}

// The content decides, not the name: a PNG named .bmp is refused like any other invalid bitmap,
// and a named pipe is refused at once instead of waiting for a writer.
TEST_F(LibraryEditingTest, AddingTakesBmpContentFromRegularFilesOnly) {
    const std::string png = JoinPath(TexturesFolder(), "photo.bmp");
    // PNG content under a .bmp name, which the check must refuse by its content.
    ASSERT_TRUE(WritePng(png, 64, 64, 0xFF00FF00u));
    EXPECT_FALSE(Add(png, InvalidTextureMessage));
    // Opening a pipe for reading blocks until a writer comes, so a reader that followed the name
    // alone would hang here.
    const NamedPipe pipe(JoinPath(TexturesFolder(), "pipe.bmp"));
    ASSERT_TRUE(pipe.Made());
    // Starts as true so that the check fails if the lambda never runs.
    bool added = true;
    EXPECT_TRUE(
        pipe.FinishesWithoutWaiting([&] { added = Add(pipe.Path(), InvalidTextureMessage); }));
    EXPECT_FALSE(added);
    EXPECT_EQ(tex.NumLibTex(), 0);
}

TEST_F(LibraryEditingTest, DeletingKeepsEachTextureWithItsOwnColour) {
    // Red runs 0, 0.25, 0.5, 0.75 across t0 to t3, so a colour left behind when the entries shift
    // shows in the comparison.
    for (int i = 0; i < 4; ++i) {
        const std::string name = std::string("t") + static_cast<char>('0' + i) + ".bmp";
        tex.LibTex.push_back({name, PackTextureColor(i / 4.0f, 0, 0)});
    }
    tex.ActLibTex = 1;
    // No leaves the library untouched and the call returns false.
    prompts.ExpectMessage(DeleteTextureQuestion, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(DeleteLibTexture());
    prompts.ExpectMessage(DeleteTextureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(DeleteLibTexture());
    EXPECT_EQ(tex.LibTex, (std::vector<LibTexture>{{"t0.bmp", PackTextureColor(0, 0, 0)},
                                                   {"t2.bmp", PackTextureColor(0.5f, 0, 0)},
                                                   {"t3.bmp", PackTextureColor(0.75f, 0, 0)}}));
    // Deleting index 1 makes index 0 active.
    EXPECT_EQ(tex.ActLibTex, 0);  // the one before the deleted one
    prompts.ExpectMessage(DeleteTextureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(DeleteLibTexture());
    // Index 0 was deleted, so there is no entry before it and the active index stays 0, now on the
    // former t2.
    EXPECT_EQ(tex.ActLibTex, 0);  // the first deleted: the new first
    EXPECT_EQ(tex.LibTex.front().name, "t2.bmp");
}

TEST_F(LibraryEditingTest, TypedColoursAndCounters) {
    tex.LibTex = {{"a.bmp", PackTextureColor(0, 0, 0)}, {"b.bmp", PackTextureColor(1, 1, 1)}};
    tex.ActLibTex = 0;
    // The three boxes are taken together or not at all, and the library freshly reset in SetUp
    // stays saved.
    EXPECT_FALSE(StoreLibTextureColor({"0.5", "x", "1"}));  // one is no number: unchanged
    EXPECT_TRUE(tex.LibTexSaved);
    // Values out of range are clamped and stored as 8-bit: 1.5 becomes 1, -0.3 becomes 0, and 0.5
    // becomes 128, which reads back as 128/255, shown as 0.5019608.
    EXPECT_TRUE(StoreLibTextureColor({"0.5", "1.5", "-0.3"}));
    EXPECT_FALSE(tex.LibTexSaved);  // an edit is never dropped silently
    EXPECT_EQ(LibTextureColorTexts(0), (std::array<std::string, 3>{"0.5019608", "1", "0"}));

    // A typed position counts from 1 among 2 entries and becomes an index from 0. "2.9" is cut to
    // 2, giving index 1. "3" is past the end, and "0", empty text, words and negatives give no
    // index.
    struct Case {
        const char* typed;
        std::optional<int16_t> index;
    } cases[] = {{"1", 0},
                 {"2.9", 1},
                 {"3", std::nullopt},
                 {"0", std::nullopt},
                 {"", std::nullopt},
                 {"two", std::nullopt},
                 {"-1", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(c.index, TypedPosition(c.typed, 2)) << c.typed;
}

TEST_F(LibraryEditingTest, NewAndOpenAskBeforeDroppingUnsavedWork) {
    EXPECT_TRUE(Add(Bitmap("a.bmp", 2, 2)));
    // No keeps the library. Open asks before its dialog, so no file dialog is queued for it.
    prompts.ExpectMessage(UnsavedTexturesQuestion, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(NewTexLibrary());
    EXPECT_EQ(tex.NumLibTex(), 1);
    prompts.ExpectMessage(UnsavedTexturesQuestion, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(OpenTexLibrary());
    prompts.ExpectMessage(UnsavedTexturesQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(NewTexLibrary());
    EXPECT_EQ(tex.NumLibTex(), 0);
    // A new library is empty, with no active entry.
    EXPECT_EQ(tex.ActLibTex, -1);
    // The new empty library counts as saved, so no question is queued.
    EXPECT_TRUE(NewTexLibrary());  // nothing unsaved: no question
}

TEST_F(LibraryEditingTest, OpenTakesALibraryWholeOrNotAtAll) {
    // A library and file name that a failed open must leave as they are.
    tex.LibTex = {{"old.bmp", PackTextureColor(0, 0, 0)}};
    tex.ActLibTex = 0;
    tex.LibTexFile = "old.tex";
    const std::string broken = app / "broken.tex";  // any folder may hold a library
    // The count says 2 but only one entry follows, so the file is unreadable as a whole.
    TempFolder::Write(broken, "2\r\n\"a.bmp\"\r\n0\r\n0\r\n0\r\n");
    prompts.ExpectFileDialog(OpenTextureFileTitle, broken);
    prompts.ExpectMessage(CouldNotOpenMessage(broken), MsgStyle::ErrorOk);
    EXPECT_FALSE(OpenTexLibrary());
    EXPECT_EQ(tex.LibTex.front().name, "old.bmp");
    EXPECT_EQ(tex.LibTexFile, "old.tex");

    // 1001 entries against a box that counts 1 left out, so the table holds 1000; the entries past
    // it are dropped with an information box, not an error.
    std::string many = "1001\r\n";
    for (int i = 0; i < 1001; ++i) many += "\"a.bmp\"\r\n0\r\n0\r\n0\r\n";
    TempFolder::Write(app / "many.tex", many);
    prompts.ExpectFileDialog(OpenTextureFileTitle, app / "many.tex");
    prompts.ExpectMessage(
        "The file holds more textures than NorrikCAD can take. 1 texture was left out.",
        MsgStyle::InfoOk);
    EXPECT_TRUE(OpenTexLibrary());
    EXPECT_EQ(tex.NumLibTex(), MaxLibTextures);
    // An opened library starts on its first entry, counts as saved and remembers its path.
    EXPECT_EQ(tex.ActLibTex, 0);
    EXPECT_TRUE(tex.LibTexSaved);
    EXPECT_EQ(tex.LibTexFile, app / "many.tex");
}

TEST_F(LibraryEditingTest, SaveKeepsToTheFolderAddsTheExtensionAndAsksBeforeReplacing) {
    tex.LibTex = {{"a.bmp", PackTextureColor(0.5f, 0, 1)}};
    tex.ActLibTex = 0;
    tex.LibTexSaved = false;
    const std::string path = JoinPath(TexturesFolder(), "lib.tex");
    std::filesystem::create_directory(JoinPath(TexturesFolder(), "sub"));
    // A sub-folder of Textures is refused like any folder outside it, and the dialog opens again.
    prompts.ExpectFileDialog(SaveTextureFileTitle, JoinPath(TexturesFolder(), "sub/x.tex"));
    prompts.ExpectMessage(TextureFileOutsideMessage, MsgStyle::InfoOk);
    // Typed without an extension, the name is saved as lib.tex.
    prompts.ExpectFileDialog(SaveTextureFileTitle, JoinPath(TexturesFolder(), "lib"));
    EXPECT_TRUE(SaveTexLibrary());
    // One line with the count, then each entry's quoted name and its red, green and blue; 0.5 was
    // stored as 128 and is written as 128/255.
    EXPECT_EQ(TempFolder::Read(path), "1\r\n\"a.bmp\"\r\n0.5019608\r\n0\r\n1\r\n");
    EXPECT_EQ(tex.LibTexFile, path);
    EXPECT_TRUE(tex.LibTexSaved);

    tex.LibTex.push_back({"b.bmp", PackTextureColor(0, 0, 0)});
    tex.LibTexSaved = false;
    prompts.ExpectFileDialog(SaveTextureFileTitle, path);
    // No reopens the dialog, which is then cancelled; the file keeps its single entry.
    prompts.ExpectMessage(ReplaceFileQuestion(path), MsgStyle::YesNo, MsgAnswer::No);
    prompts.ExpectFileDialog(SaveTextureFileTitle, "*.tex");
    EXPECT_FALSE(SaveTexLibrary());
    EXPECT_TRUE(TempFolder::Read(path).starts_with("1\r\n"));

    // A file that cannot be replaced: the save-error box, the old file, still unsaved.
    std::filesystem::permissions(path, std::filesystem::perms::owner_read);
    prompts.ExpectFileDialog(SaveTextureFileTitle, path);
    prompts.ExpectMessage(ReplaceFileQuestion(path), MsgStyle::YesNo, MsgAnswer::Yes);
    // Yes is given, the write fails, the error box follows, and the library is still unsaved.
    prompts.ExpectMessage(CouldNotSaveMessage(path), MsgStyle::ErrorOk);
    EXPECT_FALSE(SaveTexLibrary());
    EXPECT_TRUE(TempFolder::Read(path).starts_with("1\r\n"));
    EXPECT_FALSE(tex.LibTexSaved);
}

// A library opened with entries left out is saved over its own file only after a question that
// counts what is lost; a No opens the dialog again, and the file keeps every entry.
TEST_F(LibraryEditingTest, SavingOverAFileWithEntriesLeftOutAsksWithTheirNumber) {
    // 1003 entries, 3 past the 1000 the table holds.
    std::string textures = "1003\r\n";
    for (int i = 0; i < 1003; ++i) textures += "\"a.bmp\"\r\n0\r\n0\r\n0\r\n";
    const std::string texPath = JoinPath(TexturesFolder(), "many.tex");
    TempFolder::Write(texPath, textures);
    std::string materials = "101\r\n";
    // Each material is a quoted name and 17 values; 101 of them is one past the table, by the box
    // below.
    for (int i = 0; i < 101; ++i) {
        materials += "\"m\"\r\n";
        for (int v = 0; v < 17; ++v) materials += "0\r\n";
    }
    const std::string matPath = JoinPath(MaterialsFolder(), "many.mat");
    TempFolder::Write(matPath, materials);

    prompts.ExpectFileDialog(OpenTextureFileTitle, texPath);
    prompts.ExpectMessage(
        "The file holds more textures than NorrikCAD can take. 3 textures were left out.",
        MsgStyle::InfoOk);
    ASSERT_TRUE(OpenTexLibrary());
    // The singular and plural words are passed in; a count of 3 takes the plural.
    const std::string texQuestion = ReplaceLeftOutFileQuestion(texPath, 3, "texture", "textures");
    EXPECT_EQ(texQuestion, "The file " + texPath +
                               " already exists. It holds 3 textures that NorrikCAD left out when "
                               "it was opened. If you replace it, these textures are lost. Do you "
                               "wish to replace it?");
    prompts.ExpectFileDialog(SaveTextureFileTitle, texPath);
    prompts.ExpectMessage(texQuestion, MsgStyle::YesNo, MsgAnswer::No);
    prompts.ExpectFileDialog(SaveTextureFileTitle, "*.tex");
    EXPECT_FALSE(SaveTexLibrary());
    // The file still holds all 1003 entries, byte for byte.
    EXPECT_EQ(TempFolder::Read(texPath), textures);

    // Another file is asked about as any existing file; the opened one still counts its loss.
    const std::string copy = JoinPath(TexturesFolder(), "copy.tex");
    TempFolder::Write(copy, "0\r\n");
    prompts.ExpectFileDialog(SaveTextureFileTitle, copy);
    prompts.ExpectMessage(ReplaceFileQuestion(copy), MsgStyle::YesNo, MsgAnswer::Yes);
    // Saving to another file does not clear the count left out of the opened one, so the next save
    // over it asks the longer question again.
    EXPECT_TRUE(SaveTexLibrary());
    prompts.ExpectFileDialog(SaveTextureFileTitle, texPath);
    prompts.ExpectMessage(texQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(SaveTexLibrary());
    // Replaced with only the 1000 held, so the 3 entries are gone.
    EXPECT_TRUE(TempFolder::Read(texPath).starts_with("1000\r\n"));
    // Nothing more to lose: the plain question.
    prompts.ExpectFileDialog(SaveTextureFileTitle, texPath);
    // Once that file is written, it loses nothing more, so only the plain question is asked.
    prompts.ExpectMessage(ReplaceFileQuestion(texPath), MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(SaveTexLibrary());

    // The same rules for materials; with one left out the question uses the singular.
    prompts.ExpectFileDialog(OpenMaterialFileTitle, matPath);
    prompts.ExpectMessage(
        "The file holds more materials than NorrikCAD can take. 1 material was left out.",
        MsgStyle::InfoOk);
    ASSERT_TRUE(OpenMatLibrary());
    prompts.ExpectFileDialog(SaveMaterialFileTitle, matPath);
    prompts.ExpectMessage("The file " + matPath +
                              " already exists. It holds 1 material that NorrikCAD left out when "
                              "it was opened. If you replace it, this material is lost. Do you "
                              "wish to replace it?",
                          MsgStyle::YesNo, MsgAnswer::No);
    prompts.ExpectFileDialog(SaveMaterialFileTitle, "*.mat");
    EXPECT_FALSE(SaveMatLibrary());
    EXPECT_EQ(TempFolder::Read(matPath), materials);
}

TEST_F(LibraryEditingTest, MaterialBoxesTakeAbsoluteValuesAndTheTransparencyAsEveryAlpha) {
    // The defaults a new entry takes; the boxes below show them as ambient, emissive and specular
    // red, green and blue, then power, transparency and name.
    Scene().DefaultMat.ambient = {1, 1, 1, 0};
    Scene().DefaultMat.specular = {1, 1, 1, 0};
    EXPECT_TRUE(AddLibMaterial());
    EXPECT_EQ(LibMaterialTexts(0), (MaterialTexts{"1", "1", "1", "0", "0", "0", "1", "1", "1", "0",
                                                  "0", "Default material"}));
    EXPECT_EQ(mat.LibMat[0].material.diffuse, (Color4{0, 0, 0, 0}));  // black until typed into
    // Marked saved so that the store below must turn the flag off.
    mat.LibMatSaved = true;

    // Negative numbers count by their absolute value: -0.2 becomes 0.2, -20 a power of 20, and -50
    // a transparency of 50. That transparency becomes 50/100 = 0.5 as the alpha of every colour.
    // "x" and the empty box leave emissive green and blue as they were.
    EXPECT_TRUE(StoreLibMaterial(
        0, {"0.8", "-0.2", "0.2", "0.1", "x", "", "0.5", "0.5", "0.5", "-20", "-50", "Brick"}));
    const Material& m = mat.LibMat[0].material;
    EXPECT_EQ(m.ambient, (Color4{0.8f, 0.2f, 0.2f, 0.5f}));
    // The ambient boxes set diffuse as well.
    EXPECT_EQ(m.diffuse, m.ambient);
    EXPECT_EQ(m.emissive, (Color4{0.1f, 0, 0, 0.5f}));  // boxes that are no number: unchanged
    EXPECT_EQ(m.specular, (Color4{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(m.power, 20);
    EXPECT_EQ(mat.LibMat[0].name, "Brick");
    EXPECT_FALSE(mat.LibMatSaved);
    EXPECT_EQ(LibMaterialTexts(0)[TransparencyBox], "50");

    // Starting from the boxes as they show now, only the name is changed.
    MaterialTexts quoted = LibMaterialTexts(0);
    quoted[NameBox] = "Say \"hi\"";
    mat.LibMatSaved = true;
    // The whole store is refused: the name and the saved flag stay as they were.
    EXPECT_FALSE(StoreLibMaterial(0, quoted));  // a name no file can hold is not taken
    EXPECT_EQ(mat.LibMat[0].name, "Brick");
    EXPECT_TRUE(mat.LibMatSaved);

    // Fills the material table to its limit, so adding shows the limit box.
    mat.LibMat.resize(MaxLibMaterials, mat.LibMat[0]);
    prompts.ExpectMessage(MaxMaterialsMessage, MsgStyle::InfoOk);
    EXPECT_FALSE(AddLibMaterial());
}

TEST_F(LibraryEditingTest, MaterialLibrarySavedAndOpenedAgain) {
    EXPECT_TRUE(AddLibMaterial());
    EXPECT_TRUE(AddLibMaterial());
    // A transparency of 10 gives an alpha of 0.1, which the check below reads back from the file.
    StoreLibMaterial(1, {"1", "0.5", "0.25", "0", "0", "0", "1", "1", "1", "8", "10", "Gold"});
    const std::string path = JoinPath(MaterialsFolder(), "metal.mat");
    prompts.ExpectFileDialog(SaveMaterialFileTitle, path);
    EXPECT_TRUE(SaveMatLibrary());
    EXPECT_EQ(prompts.Shown().back().request.filter, "*.mat *.MAT");

    prompts.ExpectMessage(DeleteMaterialQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(DeleteLibMaterial());
    // The delete made the library unsaved, so Open asks before its dialog.
    prompts.ExpectMessage(UnsavedMaterialsQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    prompts.ExpectFileDialog(OpenMaterialFileTitle, path);
    EXPECT_TRUE(OpenMatLibrary());
    ASSERT_EQ(mat.NumLibMat(), 2);
    EXPECT_EQ(mat.LibMat[1].name, "Gold");
    // Diffuse comes from the ambient boxes, and its alpha comes from the transparency, which
    // survives the file.
    EXPECT_EQ(mat.LibMat[1].material.diffuse, (Color4{1, 0.5f, 0.25f, 0.1f}));
    EXPECT_EQ(mat.ActLibMat, 0);
    EXPECT_TRUE(mat.LibMatSaved);
}

// Leaving the program asks about the scene, then about each library with unsaved work.
TEST_F(LibraryEditingTest, LeavingTheProgramAsksAboutUnsavedLibraries) {
    // Named checks that ConfirmLeavingProgram runs after the scene's own question; an empty
    // function removes a check again.
    SetLeavingCheck("textures", &ConfirmDroppingTexLibrary);
    SetLeavingCheck("materials", &ConfirmDroppingMatLibrary);
    // A saved scene and saved libraries leave no question at all.
    Scene().Saved = true;
    EXPECT_TRUE(ConfirmLeavingProgram());  // nothing unsaved: no box

    tex.LibTex = {{"a.bmp", 0xFF000000u}};
    tex.LibTexSaved = false;
    AddLibMaterial();
    prompts.ExpectMessage(UnsavedTexturesQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    // The boxes come in the order the checks were registered, and one No refuses leaving.
    prompts.ExpectMessage(UnsavedMaterialsQuestion, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(ConfirmLeavingProgram());

    SetLeavingCheck("materials", {});
    prompts.ExpectMessage(UnsavedTexturesQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(ConfirmLeavingProgram());
    // Removed so that no later test runs this check through the global state.
    SetLeavingCheck("textures", {});
}
}  // namespace
