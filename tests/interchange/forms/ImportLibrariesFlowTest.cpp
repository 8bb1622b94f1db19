// The import's library changes through the real windows: Edit › Undo and Redo take them out and
// put them back, an open library dialog with unsaved changes is settled before the import, and
// the start-up removes what an import that never finished left behind.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <map>
#include <memory>

#include "appearance/LibraryFiles.h"
#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "appearance/forms/LibraryWiring.h"
#include "interchange/ImportJournal.h"
#include "interchange/ModelImport.h"
#include "interchange/forms/InterchangeWiring.h"
#include "scene/AppFolder.h"
#include "scene/BitmapFile.h"
#include "scene/SceneState.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Autosave.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/UndoHistory.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/UndoWiring.h"

namespace fs = std::filesystem;

namespace {
using FolderState = std::map<std::string, std::string>;

// Maps each regular file under folder, by its path relative to folder, to its whole content, so
// two snapshots compare equal only when no file was added, removed or changed; directories are not
// recorded, so an empty folder left behind does not count.
FolderState StateOf(const std::string& folder) {
    FolderState state;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            state[fs::relative(entry.path(), folder).string()] = TempFolder::Read(entry.path());
    return state;
}

class ImportLibrariesFlowTest : public testing::Test {
protected:
    // The scene, workspace, libraries and read bitmaps are process-wide, so each is reset here;
    // the app folder is pointed at a temporary one before EnsureAppFolders, so its folders are
    // made there, and the previous one is kept for TearDown.
    void SetUp() override {
        before_ = AppFolder();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        ResetScene();
        ResetWorkspace();
        ResetTexLibrary();
        ResetMatLibrary();
        ForgetReadBitmaps();
        StartUpDefaults(15, 15);
        MakeForm();
        FreshScene();
    }

    // An empty scene with empty libraries of its own.
    void FreshScene() {
        ResetScene();
        Scene().EditMode = 1;
        Scene().TexFilePath = JoinPath(TexturesFolder(), "scene.tex");
        Scene().MatFilePath = JoinPath(MaterialsFolder(), "scene.mat");
        // The scene gets library files of its own in the app's textures and materials folders, so
        // the import writes into them and StateOf sees every change.
        TempFolder::Write(Scene().TexFilePath, "0\r\n");
        TempFolder::Write(Scene().MatFilePath, "0\r\n");
        // FreshScene also runs once per case in a loop, so the undo history is cleared each time
        // and Edit › Undo starts with nothing from an earlier round.
        ResetUndoHistory();
        UpdateMenus();
    }
    void TearDown() override {
        // The form goes first, while the app folder still points at the temporary one.
        form.reset();
        SetAppFolder(before_);
        ResetTexLibrary();
        ResetMatLibrary();
    }

    // Builds the main window and connects the libraries, the import and undo to it; calling it
    // again stands for a fresh start of the program, as the last test does, and processEvents lets
    // whatever the start queued run before the test goes on.
    void MakeForm() {
        form.reset();
        form = std::make_unique<MainForm>();
        ConnectLibrariesToMainForm(*form);
        ConnectInterchangeToMainForm(*form);
        StartUpEditControls();
        ConnectUndoToMainForm(*form);
        UpdateMenus();
        QApplication::processEvents();
    }

    template <typename T = QWidget>
    T* In(QWidget* parent, const char* name) {
        // Searches every descendant of parent by object name; a missing widget is recorded as a
        // failure with its name and null is returned.
        T* widget = parent->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // A model with a textured face and a plain red one.
    std::string WriteModel() {
        // The obj has four positions and three texture coordinates: the wood face 1 2 3 uses them
        // and the red face 1 3 4 has none, so the import gives two polygons.
        QImage wood(16, 16, QImage::Format_RGB32);
        wood.fill(qRgb(150, 100, 50));
        wood.save(QString::fromStdString(models / "wood.png"), "PNG");
        TempFolder::Write(models / "m.mtl",
                          "newmtl wood\nKd 1 1 1\nmap_Kd wood.png\nnewmtl red\nKd 0.8 0.1 0.1\n");
        TempFolder::Write(models / "m.obj",
                          "mtllib m.mtl\nv 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nvt 0 0\nvt 1 0\n"
                          "vt 1 1\nusemtl wood\nf 1/1 2/2 3/3\nusemtl red\nf 1 3 4\n");
        return models / "m.obj";
    }

    // Insert › Import 3D model..., then OK in its dialog, which asks `question` when one is given;
    // the command returns to the event loop, where the step is recorded.
    void ImportThroughTheMenu(const std::string& path, const std::string& question = {},
                              MsgAnswer answer = MsgAnswer::Yes) {
        // The file dialog's answer is scripted before the trigger because that dialog comes up
        // while the menu command runs; the question is scripted only once the import dialog is up,
        // since it is asked when OK is clicked.
        prompts.ExpectFileDialog(ImportModelTitle, path);
        form->MenuItem("BuildSzeneImportModel")->trigger();
        QWidget* dialog = form->Dialog("ImportModelForm");
        ASSERT_TRUE(dialog->isVisible());
        if (!question.empty()) prompts.ExpectMessage(question, MsgStyle::YesNoCancel, answer);
        In<QPushButton>(dialog, "OKButton")->click();
        QApplication::processEvents();
    }

    std::string Bitmap(const std::string& name) {
        // A 4 by 4 bitmap in the textures folder, for the texture dialog to add.
        const std::string path = JoinPath(TexturesFolder(), name);
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    // Reads the library from the scene's file on disk, not from memory, so a check sees what was
    // saved.
    std::vector<LibTexture> Textures() { return ReadTextureLibrary(Scene().TexFilePath)->textures; }

    TempFolder app, models;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;

private:
    std::string before_;
};

TEST_F(ImportLibrariesFlowTest, EditUndoAndRedoTakeTheLibraryEntriesAndBitmapsOutAndBack) {
    // Snapshots of the whole app folder before and after the import: Undo must bring back the
    // first exactly and Redo the second, bitmaps and library files alike.
    const FolderState before = StateOf(app.Path());
    ImportThroughTheMenu(WriteModel());
    ASSERT_EQ(Scene().NumPolys, 2);
    const FolderState after = StateOf(app.Path());
    ASSERT_EQ(Textures().size(), 2u);  // the wood and the plain white
    QAction* undo = form->MenuItem("EditUndo");
    QAction* redo = form->MenuItem("EditRedo");
    // The undo entry is named after the import command.
    EXPECT_TRUE(undo->text().contains(ImportModelTitle)) << undo->text().toStdString();

    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Scene().NumPolys, 0);
    // Equal to before: the import's bitmap is gone and both library files hold their earlier text.
    EXPECT_TRUE(StateOf(app.Path()) == before);
    redo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(Scene().NumPolys, 2);
    EXPECT_TRUE(StateOf(app.Path()) == after);

    // Undone, then imported once more: the same files, no duplicates.
    undo->trigger();
    QApplication::processEvents();
    ImportThroughTheMenu(models / "m.obj");
    // Equal to after, name for name and byte for byte, so the second import adds no renamed copy
    // of the wood bitmap and repeats no library entry.
    EXPECT_TRUE(StateOf(app.Path()) == after);
}

// The texture dialog holds the scene's library with a texture added and not saved: each answer to
// the question keeps the polygons' numbers what the saved file holds.
TEST_F(ImportLibrariesFlowTest, AnImportAsksAboutTheTextureDialogsUnsavedChangesFirst) {
    const std::string model = WriteModel();
    // Worked through: with Yes, Mine.bmp is saved first, so the file holds 1 entry, the model's
    // two follow, wood lands at 1 and the dialog shows 3; with No the unsaved entry is dropped,
    // wood lands at 0 and the dialog shows 2; with Cancel nothing is imported and the dialog keeps
    // its 1.
    struct Case {
        MsgAnswer answer;
        int polys;          // imported
        size_t inFile;      // entries of the file before the model's
        const char* shown;  // the dialog's count afterwards
    };
    for (const Case& c :
         {Case{MsgAnswer::Yes, 2, 1, "of 3 selected."}, Case{MsgAnswer::No, 2, 0, "of 2 selected."},
          Case{MsgAnswer::Cancel, 0, 0, "of 1 selected."}}) {
        // Each round starts from empty library files and an empty dialog library, so the save made
        // for an earlier answer does not carry over.
        FreshScene();
        ResetTexLibrary();
        form->MenuItem("BuildSzeneSetTex")->trigger();
        QWidget* texForm = form->Dialog("TexForm");
        // The dialog opens the scene's own library file, so it and the import work on the same
        // library.
        prompts.ExpectFileDialog(OpenTextureFileTitle, Scene().TexFilePath);
        In<QPushButton>(texForm, "OpenFile")->click();
        prompts.ExpectFileDialog(AddTextureTitle, Bitmap("Mine.bmp"));
        In<QPushButton>(texForm, "NewTex")->click();
        // The added texture is not saved yet, which is what makes the import ask.
        ASSERT_FALSE(TexLibrary().LibTexSaved);

        ImportThroughTheMenu(model, UnsavedLibraryDialogQuestion("textures", Scene().TexFilePath),
                             c.answer);
        EXPECT_EQ(Scene().NumPolys, c.polys);
        // Only Cancel leaves the import dialog open; it is hidden so the next round opens it
        // afresh.
        EXPECT_EQ(form->Dialog("ImportModelForm")->isVisible(), c.answer == MsgAnswer::Cancel);
        form->Dialog("ImportModelForm")->hide();
        EXPECT_EQ(In<QLabel>(texForm, "InfoLabel")->text().toStdString(), c.shown);
        // After Cancel nothing was imported and the file is left as it was, so the checks on it
        // are skipped.
        if (c.polys == 0) continue;
        const std::vector<LibTexture> file = Textures();
        // The dialog's library in memory matches the file after the import, whatever the answer.
        EXPECT_EQ(TexLibrary().LibTex, file);
        ASSERT_EQ(file.size(), c.inFile + 2);
        // The first polygon is the wood face, the first face of the obj, so its texture number is
        // wood's place after the c.inFile saved entries.
        EXPECT_EQ(Scene().Polys[0].TexNr, int16_t(c.inFile));
        EXPECT_EQ(file[c.inFile].name.substr(0, 4), "wood");
    }
}

TEST_F(ImportLibrariesFlowTest, AnImportAsksAboutTheMaterialDialogsUnsavedChangesToo) {
    form->MenuItem("BuildSzeneSetMat")->trigger();
    QWidget* matForm = form->Dialog("MatForm");
    prompts.ExpectFileDialog(OpenMaterialFileTitle, Scene().MatFilePath);
    In<QPushButton>(matForm, "OpenFile")->click();
    In<QPushButton>(matForm, "NewMat")->click();
    ASSERT_FALSE(MatLibrary().LibMatSaved);
    // ImportThroughTheMenu answers Yes by default, so the dialog's new material is saved before
    // the model's materials are written.
    ImportThroughTheMenu(WriteModel(),
                         UnsavedLibraryDialogQuestion("materials", Scene().MatFilePath));
    const auto file = ReadMaterialLibrary(Scene().MatFilePath)->materials;
    // Three in all, the first under DefaultMaterialName, with the first polygon's material number
    // pointing at wood; the dialog's count follows the file.
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(file[0].name, DefaultMaterialName);
    EXPECT_EQ(file[size_t(Scene().Polys[0].MatNr)].name, "wood");
    EXPECT_EQ(MatLibrary().NumLibMat(), 3);
    EXPECT_EQ(In<QLabel>(matForm, "InfoLabel")->text().toStdString(), "of 3 selected.");
}

// What an import killed half-way left (a bitmap, the texture library rewritten, its journal)
// goes when the program starts again.
TEST_F(ImportLibrariesFlowTest, TheStartRemovesWhatAnUnfinishedImportLeft) {
    const FolderState before = StateOf(app.Path());
    const std::string bmp = "BM the import's bitmap";
    const std::string library = TextureLibraryText({{"wood.bmp", 0xFF000000u}});
    // The journal is built as an import cut off after writing would have left it: the bitmap it
    // added and the texture library it rewrote, with its earlier text, each with the size and
    // RecoverySum of the bytes actually on disk.
    ImportJournalContent content;
    content.bitmaps = {{"wood.bmp", bmp.size(), RecoverySum(bmp)}};
    content.libraries = {{Scene().TexFilePath, "0\r\n", library.size(), RecoverySum(library)}};
    TempFolder::Write(JoinPath(AppFolder(), ".import-99-1.journal"), ImportJournalText(content));
    TempFolder::Write(JoinPath(TexturesFolder(), "wood.bmp"), bmp);
    // The files on disk match what the journal records.
    TempFolder::Write(Scene().TexFilePath, library);
    // A new main window stands for the program starting again.
    MakeForm();
    // Equal to before: the bitmap and the journal are gone and the library holds its earlier text
    // again.
    EXPECT_TRUE(StateOf(app.Path()) == before);
}
}  // namespace
