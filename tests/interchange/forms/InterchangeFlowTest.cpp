// The import and export dialogs driven through the main window's menu items and the dialogs' own
// controls, with the file dialogs and boxes scripted.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>
#include <filesystem>
#include <memory>

#include "interchange/ExportScene.h"
#include "interchange/ExportWrite.h"
#include "interchange/GuardedRead.h"
#include "interchange/ModelImport.h"
#include "interchange/ModelRead.h"
#include "interchange/UpAxisAdvice.h"
#include "interchange/forms/InterchangeWiring.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"

namespace {
class InterchangeFlowTest : public testing::Test {
protected:
    // As in the other flow tests, the app folder points at a temporary one and the global scene
    // and workspace are reset; the last export folder is cleared here and in TearDown, since the
    // last test depends on it starting empty.
    void SetUp() override {
        before_ = AppFolder();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        ResetScene();
        ResetWorkspace();
        StartUpDefaults(15, 15);
        SetLastExportFolder({});
        form = std::make_unique<MainForm>();
        ConnectInterchangeToMainForm(*form);
        StartUpEditControls();
        UpdateMenus();
    }
    void TearDown() override {
        form.reset();
        SetAppFolder(before_);
        SetLastExportFolder({});
    }

    template <typename T = QWidget>
    T* Find(const char* name) {
        // Dialogs are children of the form, so this finds their controls too; a missing one is
        // recorded with its name and null is returned.
        T* widget = form->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    std::string Text(const char* label) { return Find<QLabel>(label)->text().toStdString(); }

    // A bumpy strip of `quads` quads that lie in no common plane.
    std::string WriteStrip(int quads) {
        // Vertex 2x+1 is (x, 0) and 2x+2 is (x, 1), with z = ((7x + 3y) mod 5) × 0.1 written by
        // std::to_string with six decimals; for x = 0 and 1 the four corners get z 0, 0.3, 0.2 and
        // 0, so the first quad is not flat.
        std::string obj;
        for (int x = 0; x <= quads; ++x)
            for (int y = 0; y <= 1; ++y)
                obj += "v " + std::to_string(x) + " " + std::to_string(y) + " " +
                       std::to_string((x * 7 + y * 3) % 5 * 0.1) + "\n";
        for (int x = 0; x < quads; ++x) {
            // Quad x runs (x, 0), (x+1, 0), (x+1, 1), (x, 1) through the 1-based vertex numbers i,
            // i+2, i+3, i+1; quad 0 is f 1 3 4 2.
            const int i = 2 * x + 1;
            obj += "f " + std::to_string(i) + " " + std::to_string(i + 2) + " " +
                   std::to_string(i + 3) + " " + std::to_string(i + 1) + "\n";
        }
        const std::string path = models / "strip.obj";
        TempFolder::Write(path, obj);
        return path;
    }

    TempFolder app, models;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;

private:
    std::string before_;
};

TEST_F(InterchangeFlowTest, ImportShowsTheCountsAndAddsTheModelWithTheChosenScale) {
    const std::string path = WriteStrip(3);
    prompts.ExpectFileDialog(ImportModelTitle, path);
    form->MenuItem("BuildSzeneImportModel")->trigger();
    QWidget* dialog = Find("ImportModelForm");
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(Text("FileLabel"), path);
    EXPECT_EQ(Text("CountLabel"), "The model has 3 polygons; the scene has room for 10000.");
    // The empty scene has room for the whole model, so simplifying is not offered.
    EXPECT_FALSE(Find<QCheckBox>("SimplifyCheck")->isEnabled());
    Find<QLineEdit>("ScaleBox")->setText("2");
    Find<QRadioButton>("UpAxisZ")->setChecked(true);
    Find<QPushButton>("OKButton")->click();
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(Scene().NumPolys, 3);
    // The imported polygons come in selected.
    EXPECT_EQ(Scene().NumSelPolys, 3);
    // Model (1, 0, z) with z up and scale 2: scene (2, 2z, 0).
    EXPECT_EQ(Scene().Polys[0].Tri[0][1].x, 2);
    EXPECT_EQ(Scene().Polys[0].Tri[0][1].z, 0);
    // With polygons in the scene the glTF export is offered.
    EXPECT_TRUE(form->MenuItem("FileExportGltf")->isEnabled());
}

// Enter, in the scale box or anywhere in the dialog, presses Import; Esc leaves it.
TEST_F(InterchangeFlowTest, EnterPressesImportAndEscLeaves) {
    const std::string path = WriteStrip(2);
    prompts.ExpectFileDialog(ImportModelTitle, path);
    form->MenuItem("BuildSzeneImportModel")->trigger();
    QWidget* dialog = Find("ImportModelForm");
    ASSERT_TRUE(dialog->isVisible());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Esc closes the dialog and adds nothing.
    QApplication::sendEvent(dialog, &esc);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Scene().NumPolys, 0);

    prompts.ExpectFileDialog(ImportModelTitle, path);
    // The same dialog object is used again, so the pointer found before still holds.
    form->MenuItem("BuildSzeneImportModel")->trigger();
    auto* scale = Find<QLineEdit>("ScaleBox");
    scale->setText("3");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // Enter goes to the line edit itself, not to the button, and still performs the import.
    QApplication::sendEvent(scale, &enter);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(Scene().NumPolys, 2);
    EXPECT_EQ(Scene().Polys[0].Tri[0][1].x, 3);  // model (1, 0) scaled by 3
}

TEST_F(InterchangeFlowTest, AModelThatDoesNotFitIsSimplifiedOnlyWhenAskedAndShowsTheCountFirst) {
    {
        // The batch lives only in this block, so it is over before the import; the scene is filled
        // with empty polygons to 20 short of MaxPolys.
        MenuRefreshBatch batch;
        while (Scene().NumPolys < MaxPolys - 20) AddPoly({}, {}, {}, {}, true, 3);
    }
    const std::string path = WriteStrip(60);
    prompts.ExpectFileDialog(ImportModelTitle, path);
    form->MenuItem("BuildSzeneImportModel")->trigger();
    // 60 polygons against room for 20: OK stays disabled until simplifying is asked for.
    EXPECT_EQ(Text("CountLabel"), "The model has 60 polygons; the scene has room for 20.");
    auto* ok = Find<QPushButton>("OKButton");
    EXPECT_FALSE(ok->isEnabled());
    Find<QCheckBox>("SimplifyCheck")->setChecked(true);
    ASSERT_TRUE(ok->isEnabled());
    // The result is read before OK, so the test can show that the count promised beforehand is the
    // count added.
    const std::string result = Text("ResultLabel");
    EXPECT_EQ(result.rfind("After simplifying, the model has ", 0), 0u) << result;
    EXPECT_EQ(Scene().NumPolys, MaxPolys - 20);  // nothing added before OK
    ok->click();
    const int added = Scene().NumPolys - (MaxPolys - 20);
    EXPECT_GT(added, 0);
    // The number added lies between 1 and 20, the room that was left.
    EXPECT_LE(added, 20);
    EXPECT_EQ(result, "After simplifying, the model has " + std::to_string(added) + " polygons.");
}

// Each file opens the dialog with its format's axis chosen, whatever was chosen before, and the
// reason shown.
TEST_F(InterchangeFlowTest, TheUpAxisOfTheFilesFormatIsPreselectedWithItsReason) {
    const std::string stl = models / "square.stl";
    TempFolder::Write(stl,
                      "solid s\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\n"
                      "vertex 1 0 1\nendloop\nendfacet\nendsolid s\n");
    struct Case {
        std::string path;
        const char* checked;
        std::string reason;
    };
    // Both reasons are taken from AdviseUpAxis with DeclaredUp::Unknown, so the test does not fix
    // their wording.
    const Case cases[] = {
        {WriteStrip(1), "UpAxisY", AdviseUpAxis("strip.obj", DeclaredUp::Unknown).reason},
        {stl, "UpAxisZ", AdviseUpAxis("square.stl", DeclaredUp::Unknown).reason},
    };
    // The second round shows that the axis picked by hand in one opening is not carried into the
    // next.
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            prompts.ExpectFileDialog(ImportModelTitle, c.path);
            form->MenuItem("BuildSzeneImportModel")->trigger();
            EXPECT_TRUE(Find<QRadioButton>(c.checked)->isChecked()) << c.path;
            EXPECT_EQ(Text("UpAxisAdvice"), c.reason);
            // The other axis chosen: the next file's own is preselected all the same.
            Find<QRadioButton>(c.checked == std::string("UpAxisY") ? "UpAxisZ" : "UpAxisY")
                ->setChecked(true);
        }
    // The STL's third corner is (1, 0, 1); with Z preselected its z of 1 becomes the scene's y.
    prompts.ExpectFileDialog(ImportModelTitle, stl);
    form->MenuItem("BuildSzeneImportModel")->trigger();
    // The STL's slanted edge rises along its z: the scene's y with the preselected axis.
    Find<QPushButton>("OKButton")->click();
    ASSERT_EQ(Scene().NumPolys, 1);
    EXPECT_EQ(Scene().Polys[0].Tri[0][2].y, 1);
}

// File › Open on a Wavefront model: Yes to the offer goes on as Insert › Import 3D model does.
TEST_F(InterchangeFlowTest, OpenOnAWavefrontModelOffersItsImport) {
    const std::string path = WriteStrip(3);
    // The Open file dialog returns the obj, and the offer to import it is answered Yes.
    prompts.ExpectFileDialog(OpenSceneTitle, path);
    prompts.ExpectMessage(OfferWavefrontImportQuestion(path), MsgStyle::YesNo, MsgAnswer::Yes);
    form->MenuItem("FileOpen")->trigger();
    QWidget* dialog = Find("ImportModelForm");
    ASSERT_TRUE(dialog->isVisible());
    EXPECT_EQ(Text("FileLabel"), path);
    Find<QPushButton>("OKButton")->click();
    EXPECT_EQ(Scene().NumPolys, 3);
    EXPECT_EQ(Scene().ScenePath, "") << "the scene was not replaced by the model's file";
}

TEST_F(InterchangeFlowTest, AMalformedModelGivesTheMessageAndNoDialog) {
    const std::string path = models / "bad.glb";
    TempFolder::Write(path, "glTF this is not one");
    prompts.ExpectFileDialog(ImportModelTitle, path);
    // The expected message is built from ReadModelFile's own reason for the same file, so the test
    // does not fix its wording.
    prompts.ExpectMessage(CouldNotImportMessage(path, ReadModelFile(path).reason),
                          MsgStyle::ErrorOk);
    form->MenuItem("BuildSzeneImportModel")->trigger();
    EXPECT_FALSE(form->Dialog("ImportModelForm")->isVisible());
    EXPECT_EQ(Scene().NumPolys, 0);
}

// While the reader reads (or, after Import, decodes the textures) the progress box comes up;
// its Cancel ends the reader at once, closes the import and changes nothing.
TEST_F(InterchangeFlowTest, CancelInTheProgressBoxEndsTheReaderAndChangesNothing) {
    // The reader program is swapped for NORRIK_MISBEHAVING_READER; both files hold the same model,
    // so only the file name differs between rounds.
    ModelReaderProgramOverride() = NORRIK_MISBEHAVING_READER;
    // The texture file is not a valid picture; the model reaches it through wood.mtl.
    TempFolder::Write(models / "wood.png", "not read before Import");
    TempFolder::Write(models / "wood.mtl", "newmtl wood\nmap_Kd wood.png\n");
    const std::string model = "mtllib wood.mtl\nusemtl wood\nv 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
    for (const char* name : {"hang.obj", "slowtextures.obj"}) {
        TempFolder::Write(models / name, model);
        bool cancelled = false;
        // The timer can only fire while the trigger or the click is still running, so the progress
        // box must run its own event loop while the reader works; the timer clicks Cancel once the
        // box is visible, then stops.
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = form->findChild<QWidget*>("ReaderProgressDialog");
            if (!box || !box->isVisible()) return;
            box->findChild<QPushButton*>("CancelButton")->click();
            cancelled = true;
            watch.stop();
        });
        // Cancel is pressed in the step that never ends: the reading, or the textures at Import.
        const bool atImport = std::string(name) == "slowtextures.obj";
        // For the reading the timer starts before the menu item; at Import it starts only once the
        // dialog is up, so Cancel is not pressed during the reading.
        if (!atImport) watch.start();
        prompts.ExpectFileDialog(ImportModelTitle, models / name);
        form->MenuItem("BuildSzeneImportModel")->trigger();
        if (atImport) {
            ASSERT_TRUE(Find("ImportModelForm")->isVisible());
            watch.start();
            Find<QPushButton>("OKButton")->click();
        }
        EXPECT_TRUE(cancelled) << name;
        EXPECT_FALSE(form->Dialog("ImportModelForm")->isVisible()) << name;
        // waitpid with -1 and WNOHANG returns -1 when the process has no child left, so a reader
        // still running or not yet reaped gives 0 or its pid instead.
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << name << ": a reader left running";
        EXPECT_EQ(Scene().NumPolys, 0) << name;
        // Once pending events run, the progress box is gone or hidden.
        QCoreApplication::processEvents();
        auto* box = form->findChild<QWidget*>("ReaderProgressDialog");
        EXPECT_TRUE(!box || !box->isVisible()) << name;
    }
    // The normal reader is restored for later tests.
    ModelReaderProgramOverride() = "";
}

TEST_F(InterchangeFlowTest, ExportWritesTheSelectionAsGltfWithItsFiles) {
    // With an empty scene the OBJ export is not offered.
    EXPECT_FALSE(form->MenuItem("FileExportObj")->isEnabled());
    // The fifth argument is true only for the first polygon, which is the one the selection option
    // exports.
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, true, 3);
    AddPoly({2, 0, 0}, {2, 1, 0}, {3, 1, 0}, {3, 0, 0}, false, 3);
    UpdateMenus();
    form->MenuItem("FileExportGltf")->trigger();
    QWidget* dialog = Find("ExportModelForm");
    ASSERT_TRUE(dialog->isVisible());
    Find<QRadioButton>("SelectionOption")->setChecked(true);
    Find<QRadioButton>("SeparateOption")->setChecked(true);
    prompts.ExpectFileDialog(ExportGltfTitle, models / "part");
    // With the separate option the export writes part.gltf beside part.bin.
    Find<QPushButton>("ExportButton")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(std::filesystem::exists(models / "part.gltf"));
    // part.bin is 6 × (3 + 2) × 4 = 120 bytes: six corners of five four-byte values each.
    EXPECT_TRUE(std::filesystem::exists(models / "part.bin"));
    // Only the selected polygon: two triangles of three corners of three floats.
    EXPECT_EQ(std::filesystem::file_size(models / "part.bin"), 6u * (3 + 2) * 4);
}
// The export dialogs open in the folder of the last export, at first the user's documents (never
// the program's scenes, where an OBJ would replace a scene of the same name).
TEST_F(InterchangeFlowTest, TheExportDialogsOpenInTheFolderOfTheLastExport) {
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);
    UpdateMenus();
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // When the documents location is not a folder, the home folder is expected instead.
    const std::string first =
        QFileInfo(documents).isDir() ? documents.toStdString() : QDir::homePath().toStdString();
    // OBJ first, into the documents folder; glTF then opens in models, where the OBJ went.
    const std::vector<std::pair<const char*, std::string>> exports = {
        {"FileExportObj", first}, {"FileExportGltf", models.Path()}};
    for (const auto& [item, expected] : exports) {
        form->MenuItem(item)->trigger();
        prompts.ExpectFileDialog(
            item == std::string("FileExportObj") ? ExportObjTitle : ExportGltfTitle,
            models / "room");
        Find<QPushButton>("ExportButton")->click();
        // The last file dialog shown is checked for its starting folder, which is never
        // ObjectsFolder.
        EXPECT_EQ(prompts.Shown().back().request.initialDir, expected) << item;
        EXPECT_NE(prompts.Shown().back().request.initialDir, ObjectsFolder()) << item;
    }
    EXPECT_TRUE(std::filesystem::exists(models / "room.obj"));
    // Without the separate option the glTF export writes a single .glb.
    EXPECT_TRUE(std::filesystem::exists(models / "room.glb"));
}
}  // namespace
