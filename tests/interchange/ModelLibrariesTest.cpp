// What an import does to the scene's texture and material libraries: untextured faces get a plain
// white texture, the additions are undone and redone with the import's step, a library dialog
// with unsaved changes is settled first, and an import cut off half-way is taken back at the next
// start.
#include "interchange/ModelLibraries.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <csignal>
#include <filesystem>
#include <map>

#include "InterchangeFixture.h"
#include "appearance/LibraryDialogs.h"
#include "interchange/ImportJournal.h"
#include "interchange/ModelImport.h"
#include "scene/BitmapFile.h"
#include "scene/FileNotation.h"
#include "support/FilePermissions.h"
#include "workspace/Autosave.h"
#include "workspace/FileCommands.h"
#include "workspace/UndoHistory.h"

namespace fs = std::filesystem;

namespace {
// Every file under the program's folder with its bytes.
using FolderState = std::map<std::string, std::string>;

FolderState StateOf(const std::string& folder) {
    FolderState state;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            state[fs::relative(entry.path(), folder).string()] = TempFolder::Read(entry.path());
    return state;
}

std::vector<std::string> Difference(const FolderState& a, const FolderState& b) {
    std::vector<std::string> out;
    for (const auto& [name, bytes] : a)
        if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
    for (const auto& [name, bytes] : b)
        if (!a.count(name)) out.push_back(name);
    return out;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
}

class ModelLibrariesTest : public InterchangeTest {
protected:
    void SetUp() override {
        InterchangeTest::SetUp();
        ResetUndoHistory();
        ForgetReadBitmaps();
    }
    void TearDown() override {
        SetImportWriteObserver(nullptr);
        ResetUndoHistory();
        InterchangeTest::TearDown();
    }

    // The libraries are there before the history starts, as after Open.
    void GiveLibraries() {
        GiveSceneLibraries();
        ResetUndoHistory();
    }

    ChosenModel Read(const std::string& path) {
        prompts.ExpectFileDialog(ImportModelTitle, path);
        ChosenModel chosen;
        EXPECT_TRUE(ChooseAndReadModel(chosen));
        return chosen;
    }

    // Imports as the dialog's OK does; the step is recorded as the window does after a command.
    std::vector<std::string> Import(ChosenModel& chosen) {
        const PreparedPolys prepared = PrepareImport(chosen, {});
        EXPECT_EQ(prepared.error, "");
        std::vector<std::string> notices =
            AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide);
        RecordSceneChanges();
        return notices;
    }
    std::vector<std::string> Import(const std::string& path) {
        ChosenModel chosen = Read(path);
        return Import(chosen);
    }

    // Two textured materials (one picture each), a plain coloured material and one whose picture
    // is missing.
    std::string WriteModel() {
        for (const auto& [name, color] : {std::pair{"wood.png", qRgb(150, 100, 50)},
                                          std::pair{"stone.png", qRgb(90, 90, 90)}}) {
            QImage image(16, 16, QImage::Format_RGB32);
            image.fill(color);
            image.save(QString::fromStdString(models / name), "PNG");
        }
        TempFolder::Write(models / "m.mtl",
                          "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\n"
                          "newmtl stone\nKd 1 1 1\nmap_Kd stone.png\n"
                          "newmtl red\nKd 0.8 0.1 0.1\n"
                          "newmtl lost\nKd 0 0 1\nmap_Kd missing.png\n");
        TempFolder::Write(models / "m.obj",
                          "mtllib m.mtl\n"
                          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n"
                          "usemtl wood\nf 1/1 2/2 3/3\n"
                          "usemtl stone\nf 1/1 3/3 4/2\n"
                          "usemtl red\nf 2 3 4\n"
                          "usemtl lost\nf 1 2 4\n");
        return models / "m.obj";
    }

    std::vector<LibTexture> Textures() {
        auto lib = ReadTextureLibrary(Scene().TexFilePath);
        EXPECT_TRUE(lib);
        return lib ? lib->textures : std::vector<LibTexture>{};
    }
    std::vector<LibMaterial> Materials() {
        auto lib = ReadMaterialLibrary(Scene().MatFilePath);
        EXPECT_TRUE(lib);
        return lib ? lib->materials : std::vector<LibMaterial>{};
    }
    // The polygon's texture and material as the libraries hold them.
    std::pair<std::string, std::string> Names(int16_t poly) {
        const Poly& p = Scene().Polys[poly];
        const auto tex = Textures();
        const auto mat = Materials();
        return {p.TexNr >= 0 && size_t(p.TexNr) < tex.size() ? tex[size_t(p.TexNr)].name : "-",
                p.MatNr >= 0 && size_t(p.MatNr) < mat.size() ? mat[size_t(p.MatNr)].name : "-"};
    }
};

// ---- faces without a texture of their own ----

TEST_F(ModelLibrariesTest, FacesWithoutATextureGetOnePlainWhiteBitmapAndRenderInTheirColour) {
    GiveLibraries();
    EXPECT_TRUE(Import(WriteModel()).empty());
    ASSERT_EQ(Scene().NumPolys, 4);
    std::map<std::string, std::string> textureOf;  // by material
    for (int16_t i = 0; i < Scene().NumPolys; ++i) {
        const auto [texture, material] = Names(i);
        textureOf[material] = texture;
        EXPECT_GE(Scene().Polys[i].TexNr, 0);  // the preview refuses nothing
    }
    EXPECT_EQ(textureOf, (std::map<std::string, std::string>{
                             {"wood", "wood.bmp"},
                             {"stone", "stone.bmp"},
                             {"red", "PlainWhite.bmp"},
                             {"lost", "PlainWhite.bmp"},  // its picture could not be read
                         }));
    const auto textures = Textures();
    ASSERT_EQ(textures.size(), 3u);
    EXPECT_EQ(textures[2].color, PackTextureColor(0, 0, 0));  // no white texel is transparent
    const QImage white = ReadBitmapFile(JoinPath(TexturesFolder(), "PlainWhite.bmp"));
    ASSERT_EQ(white.size(), QSize(PlainWhiteSide, PlainWhiteSide));
    EXPECT_EQ(white.pixel(3, 5) & 0xFFFFFFu, 0xFFFFFFu);

    // A second import uses the same white texture again.
    const FolderState before = StateOf(TexturesFolder());
    Import(models / "m.obj");
    EXPECT_EQ(Textures().size(), 5u);  // wood_2, stone_2; no second white
    EXPECT_EQ(Scene().Polys[6].TexNr, Scene().Polys[2].TexNr);
    EXPECT_EQ(Difference(before, StateOf(TexturesFolder())).size(), 3u)  // the library, 2 BMPs
        << Joined(Difference(before, StateOf(TexturesFolder())));
}

// A face without a material (STL) gets the plain white material. A library of another scene that
// has the white bitmap: its file is used, not written again; a bitmap of that name that is not
// plain white is the user's and is left alone.
TEST_F(ModelLibrariesTest, TheWhiteBitmapIsSharedWithOtherLibrariesButNeverTakesAnotherFile) {
    struct Case {
        QRgb existing;
        const char* expectedName;
    };
    for (const Case& c :
         {Case{qRgb(255, 255, 255), "PlainWhite.bmp"}, Case{qRgb(255, 0, 0), "PlainWhite_2.bmp"}}) {
        ResetScene();
        Scene().EditMode = 1;
        GiveLibraries();
        fs::remove(JoinPath(TexturesFolder(), "PlainWhite_2.bmp"));
        ForgetReadBitmaps();
        QImage image(8, 8, QImage::Format_RGB888);
        image.fill(c.existing);
        const std::string path = JoinPath(TexturesFolder(), "PlainWhite.bmp");
        ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        const std::string bytes = TempFolder::Read(path);
        TempFolder::Write(models / "s.stl",
                          "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                          "vertex 0 1 0\nendloop\nendfacet\nendsolid s\n");
        Import(models / "s.stl");
        EXPECT_EQ(Names(0),
                  (std::pair<std::string, std::string>{c.expectedName, PlainWhiteMaterialName}));
        EXPECT_EQ(Materials()[0].material.diffuse, (Color4{1, 1, 1, 0}));
        EXPECT_EQ(TempFolder::Read(path), bytes);
    }
}

// ---- undo and redo ----

TEST_F(ModelLibrariesTest, UndoTakesTheEntriesAndBitmapsOutAndRedoPutsThemBack) {
    GiveLibraries();
    TempFolder::Write(Scene().TexFilePath, TextureLibraryText({{"old.bmp", 0xFF000000u}}));
    const FolderState before = StateOf(app.Path());
    ChosenModel chosen = Read(WriteModel());
    Import(chosen);
    const FolderState after = StateOf(app.Path());
    ASSERT_EQ(Textures().size(), 4u);
    EXPECT_EQ(UndoCaption(), std::string("Undo ") + ImportModelTitle);

    UndoStep();
    EXPECT_EQ(Scene().NumPolys, 0);
    EXPECT_EQ(Joined(Difference(before, StateOf(app.Path()))), "");
    RedoStep();
    EXPECT_EQ(Scene().NumPolys, 4);
    EXPECT_EQ(Joined(Difference(after, StateOf(app.Path()))), "");
    UndoStep();

    // Importing again after the undo adds no duplicates: the same names, the same numbers.
    Import(chosen);
    EXPECT_EQ(Joined(Difference(after, StateOf(app.Path()))), "");
}

// The library changed since the import (a new last entry naming one of its bitmaps): Undo
// leaves the library and that bitmap, says so, and still takes the polygons away.
TEST_F(ModelLibrariesTest, UndoLeavesALibraryChangedSinceAndTheBitmapsItNames) {
    GiveLibraries();
    Import(WriteModel());
    std::vector<LibTexture> changed = Textures();
    changed.push_back({"wood.bmp", 0xFF00FF00u});
    ASSERT_TRUE(WriteTextureLibrary(Scene().TexFilePath, changed));
    prompts.ExpectMessage("The texture library " + Scene().TexFilePath +
                              " has changed since the import: the import's textures were left "
                              "in it.",
                          MsgStyle::InfoOk);
    UndoStep();
    EXPECT_EQ(Scene().NumPolys, 0);
    EXPECT_EQ(Textures().size(), changed.size());
    EXPECT_TRUE(Materials().empty());  // the material library was not changed: taken back
    for (const char* name : {"wood.bmp", "stone.bmp", "PlainWhite.bmp"})
        EXPECT_TRUE(fs::exists(JoinPath(TexturesFolder(), name))) << name;
}

// A dialog holding the library file follows the import, its undo and its redo.
TEST_F(ModelLibrariesTest, AnOpenLibraryDialogFollowsTheImportItsUndoAndRedo) {
    GiveLibraries();
    TexLibrary().LibTexFile = Scene().TexFilePath;
    MatLibrary().LibMatFile = Scene().MatFilePath;
    int shown = 0;
    SetTexLibraryShowHook([&shown] { ++shown; });
    Import(WriteModel());
    EXPECT_EQ(TexLibrary().LibTex, Textures());
    EXPECT_EQ(MatLibrary().NumLibMat(), 4);
    EXPECT_TRUE(TexLibrary().LibTexSaved);
    EXPECT_EQ(shown, 1);
    UndoStep();
    EXPECT_EQ(TexLibrary().NumLibTex(), 0);
    EXPECT_EQ(TexLibrary().ActLibTex, -1);
    EXPECT_EQ(MatLibrary().NumLibMat(), 0);
    RedoStep();
    EXPECT_EQ(TexLibrary().LibTex, Textures());
    EXPECT_EQ(MatLibrary().NumLibMat(), 4);
    EXPECT_EQ(shown, 3);
    SetTexLibraryShowHook({});
}

// ---- a library dialog with unsaved changes ----

TEST_F(ModelLibrariesTest, UnsavedDialogChangesAreSavedOrDroppedBeforeTheImportOrStopIt) {
    struct Case {
        MsgAnswer answer;
        bool goesOn;
        size_t fileEntries;  // in the library file afterwards
    };
    for (const Case& c : {Case{MsgAnswer::Yes, true, 2}, Case{MsgAnswer::No, true, 1},
                          Case{MsgAnswer::Cancel, false, 1}}) {
        GiveLibraries();
        const std::vector<LibTexture> onDisk = {{"a.bmp", 0xFF000000u}};
        ASSERT_TRUE(WriteTextureLibrary(Scene().TexFilePath, onDisk));
        TexLibraryState& dialog = TexLibrary();
        dialog.LibTexFile = Scene().TexFilePath;
        dialog.LibTex = {{"a.bmp", 0xFF000000u}, {"b.bmp", 0xFF000000u}};
        dialog.ActLibTex = 1;
        dialog.LibTexSaved = false;
        prompts.ExpectMessage(UnsavedLibraryDialogQuestion("textures", Scene().TexFilePath),
                              MsgStyle::YesNoCancel, c.answer);
        EXPECT_EQ(SettleLibraryDialogs(), c.goesOn);
        EXPECT_EQ(Textures().size(), c.fileEntries);
        if (!c.goesOn) {
            EXPECT_FALSE(dialog.LibTexSaved);
            continue;
        }
        EXPECT_TRUE(dialog.LibTexSaved);
        EXPECT_EQ(dialog.LibTex, Textures());
        EXPECT_LT(dialog.ActLibTex, dialog.NumLibTex());
        // The import's numbers then follow what the file and the dialog hold alike.
        Import(WriteModel());
        EXPECT_EQ(Scene().Polys[Scene().NumPolys - 4].TexNr, int16_t(c.fileEntries));
        EXPECT_EQ(dialog.LibTex, Textures());
        EXPECT_EQ(Names(Scene().NumPolys - 4).first.substr(0, 4), "wood");
    }
    // A dialog holding another file, or nothing unsaved, is not asked about.
    TexLibrary().LibTexFile = JoinPath(TexturesFolder(), "other.tex");
    TexLibrary().LibTexSaved = false;
    EXPECT_TRUE(SettleLibraryDialogs());
}

// ---- a write-protected library, a failed write, a crash ----

TEST_F(ModelLibrariesTest, AWriteProtectedLibraryIsFoundBeforeAnyBitmapIsWritten) {
    FilePermissionsEnforced enforced;
    ASSERT_TRUE(enforced.Enforced());
    GiveLibraries();
    fs::permissions(Scene().TexFilePath, fs::perms::owner_read);
    const FolderState before = StateOf(TexturesFolder());
    const std::vector<std::string> notices = Import(WriteModel());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The texture library " + Scene().TexFilePath +
                              " can't be written: the model's textures were not added.");
    EXPECT_EQ(Joined(Difference(before, StateOf(TexturesFolder()))), "");
    EXPECT_EQ(Scene().Polys[0].TexNr, -1);
    EXPECT_EQ(Names(0).second, "wood");  // the materials still come in
}

// The texture library is written, then the material library fails: nothing of the import stays.
TEST_F(ModelLibrariesTest, ALibraryThatFailsHalfWayTakesBackEverythingTheImportWrote) {
    FilePermissionsEnforced enforced;
    ASSERT_TRUE(enforced.Enforced());
    GiveLibraries();
    const FolderState before = StateOf(app.Path());
    static std::string matPath;
    matPath = Scene().MatFilePath;
    SetImportWriteObserver([](const std::string& path) {
        if (path.ends_with(".tex")) fs::permissions(matPath, fs::perms::owner_read);
    });
    const std::vector<std::string> notices = Import(WriteModel());
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], "The material library " + matPath +
                              " can't be written: nothing of the model was added to the "
                              "libraries.");
    EXPECT_EQ(Joined(Difference(before, StateOf(app.Path()))), "");
    for (int16_t i = 0; i < Scene().NumPolys; ++i) {
        EXPECT_EQ(Scene().Polys[i].TexNr, -1);
        EXPECT_EQ(Scene().Polys[i].MatNr, -1);
    }
    EXPECT_TRUE(CanUndo());
    UndoStep();  // nothing in the files to take out
}

// The import killed after each of its writes in turn (three bitmaps, the texture library, the
// material library): the next start leaves the program's folder as it was before the import.
TEST_F(ModelLibrariesTest, AnImportKilledAfterAnyWriteIsTakenBackAtTheNextStart) {
    GiveLibraries();
    ChosenModel chosen = Read(WriteModel());
    const PreparedPolys prepared = PrepareImport(chosen, {});
    const FolderState before = StateOf(app.Path());
    static int writesLeft;
    for (int killedAfter = 1; killedAfter <= 5; ++killedAfter) {
        writesLeft = killedAfter;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            SetImportWriteObserver([](const std::string&) {
                if (--writesLeft == 0) ::raise(SIGKILL);
            });
            AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << killedAfter;
        EXPECT_FALSE(Difference(before, StateOf(app.Path())).empty()) << killedAfter;
        RemoveUnfinishedImports();
        EXPECT_EQ(Joined(Difference(before, StateOf(app.Path()))), "") << killedAfter;
    }
}

// A journal whose import still runs (another program, locked) is left alone; a file of that name
// that is not a journal is too.
TEST_F(ModelLibrariesTest, TheStartLeavesTheJournalOfARunningImportAndStrangersAlone) {
    GiveLibraries();
    const std::string stranger = JoinPath(AppFolder(), ".import-1-2.journal");
    TempFolder::Write(stranger, "notes of my own");
    ImportJournal running;
    ASSERT_TRUE(running.Begin());
    const std::string bitmap = JoinPath(TexturesFolder(), "new.bmp");
    ASSERT_TRUE(running.NoteBitmap("new.bmp", "BM bytes"));
    TempFolder::Write(bitmap, "BM bytes");
    // Another program's start: the lock is taken through a descriptor of its own.
    RemoveUnfinishedImports();
    EXPECT_TRUE(fs::exists(bitmap));
    EXPECT_EQ(TempFolder::Read(stranger), "notes of my own");
    running.Finish();
    RemoveUnfinishedImports();
    EXPECT_TRUE(fs::exists(bitmap));  // the import finished: its bitmap is its result
}

// A journal naming a bitmap outside the Textures folder, a library outside the library folders,
// or files whose content has changed since: none of them is touched.
TEST_F(ModelLibrariesTest, TakingBackTouchesOnlyFilesThatHoldWhatTheImportWrote) {
    GiveLibraries();
    const std::string outside = models / "victim.tex";
    TempFolder::Write(outside, "mine");
    TempFolder::Write(JoinPath(TexturesFolder(), "edited.bmp"), "edited since");
    TempFolder::Write(JoinPath(TexturesFolder(), "ours.bmp"), "ours");
    ImportJournalContent content;
    content.bitmaps = {{"../Objects/x.bmp", 4, RecoverySum("ours")},
                       {"edited.bmp", 4, RecoverySum("ours")},
                       {"ours.bmp", 4, RecoverySum("ours")}};
    content.libraries = {{outside, "taken over", 4, RecoverySum("mine")}};
    TempFolder::Write(JoinPath(AppFolder(), ".import-7-7.journal"), ImportJournalText(content));
    RemoveUnfinishedImports();
    EXPECT_EQ(TempFolder::Read(outside), "mine");
    EXPECT_EQ(TempFolder::Read(JoinPath(TexturesFolder(), "edited.bmp")), "edited since");
    EXPECT_FALSE(fs::exists(JoinPath(TexturesFolder(), "ours.bmp")));
    EXPECT_FALSE(fs::exists(JoinPath(AppFolder(), ".import-7-7.journal")));
}

TEST(ImportJournalTextTest, ACutOffRecordEndsTheReadingAndOthersAreNotJournals) {
    ImportJournalContent content;
    content.bitmaps = {{"a.bmp", 3, 7}, {"b b.bmp", 0, 0}};
    content.libraries = {{"/x/Textures/s.tex", "2\r\nline\n", 9, 11}};
    const std::string text = ImportJournalText(content);
    const auto whole = ParseImportJournal(text);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->bitmaps.size(), 2u);
    ASSERT_EQ(whole->libraries.size(), 1u);
    EXPECT_EQ(whole->libraries[0].before, "2\r\nline\n");
    for (size_t cut = text.find("library"); cut < text.size(); ++cut) {
        const auto part = ParseImportJournal(text.substr(0, cut));
        ASSERT_TRUE(part);
        EXPECT_EQ(part->bitmaps.size(), 2u);
        EXPECT_TRUE(part->libraries.empty()) << cut;
    }
    EXPECT_FALSE(ParseImportJournal("notes"));
}
}  // namespace
