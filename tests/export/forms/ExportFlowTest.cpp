// The game map export and its restore through the real dialogs, the view's clicks and the boxes,
// on a game folder made by the test.
#include <filesystem>
#include <initializer_list>
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include "export/GameDirLists.h"
#include "export/MapExport.h"
#include "export/MapRestore.h"
#include "export/forms/ExportWiring.h"
#include "export/forms/GameDirChooser.h"
#include "export/forms/RestoreZT.h"
#include "export/forms/SaveAsZT.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/PolyOps.h"
#include "support/GameFolders.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "workspace/MenuRules.h"
#include "workspace/PickRequests.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"
#include "workspace/forms/ViewBox.h"

namespace fs = std::filesystem;

namespace {

std::string Lines(std::initializer_list<const char*> lines) {
    std::string text;
    for (const char* line : lines) (text += line) += "\r\n";
    return text;
}

// The corners to click: polygon 0 holds the two collision points, the player and the MG;
// polygon 1 the bot and the two map corners.
constexpr Vec3 Collision1{1, 0.5f, 2}, Collision2{3, 4, 5};
constexpr Vec3 Player{-1, 0, 1}, Mg{2, 0, -1}, Bot{4, 0, 3};
constexpr Vec3 MapCorner1{5, 0, -2}, MapCorner2{-3, 0, 7};
struct Corner {
    int16_t poly;
    int corner;
};
constexpr Corner AtCollision1{0, 0}, AtCollision2{0, 1}, AtPlayer{0, 2}, AtMg{0, 3};
constexpr Corner AtBot{1, 0}, AtMapCorner1{1, 1}, AtMapCorner2{1, 2};

const std::string ExpectedLandscape = Lines({
    "2",
    "\"Street.tex\"",
    "\"Global.mat\"",
    // polygon 0: triangle (C1, C2, P), then (P, MG, C1); x, y, z, tu, tv each
    "3",
    "0",
    "1",
    "1",
    "0.5",
    "2",
    "0",
    "0",
    "3",
    "4",
    "5",
    "0",
    "0",
    "-1",
    "0",
    "1",
    "0",
    "0",
    "-1",
    "0",
    "1",
    "0",
    "0",
    "2",
    "0",
    "-1",
    "0",
    "0",
    "1",
    "0.5",
    "2",
    "0",
    "0",
    // polygon 1: triangle (bot, map 1, map 2), then (map 2, (0, 0, 6), bot)
    "1",
    "1",
    "0",
    "4",
    "0",
    "3",
    "0",
    "0",
    "5",
    "0",
    "-2",
    "0",
    "0",
    "-3",
    "0",
    "7",
    "0",
    "0",
    "-3",
    "0",
    "7",
    "0",
    "0",
    "0",
    "0",
    "6",
    "0",
    "0",
    "4",
    "0",
    "3",
    "0",
    "0",
});
const std::string ExpectedLights = Lines({
    "1",    "1",    "255",  "128", "0",  // ambient a, r, g, b
    "0",    "0.5",  "0.25",              // attenuation
    "0",    "10",   "20",   "30",        // diffuse
    "0",    "-1",   "0",                 // direction
    "3",                                 // spot
    "2",    "0.75",                      // falloff, phi
    "1.5",  "3",    "-2",                // position
    "25.5",                              // range
    "0",    "255",  "255",  "255",       // specular
    "0.5",                               // theta
});

class ExportFlowTest : public testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetExport();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectRenderToMainForm(*form);
        ConnectExportToMainForm(*form);
        StartUpEditControls();
        form->resize(1000, 700);
        exportDialog = form->Dialog<SaveAsZT>("SaveAsZT");
        restoreDialog = form->Dialog<RestoreZT>("RestoreZT");
        ASSERT_TRUE(exportDialog && restoreDialog);
        BuildScene();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    void TearDown() override {
        QLocale::setDefault(QLocale::c());
        form.reset();
        ResetPreview();
    }

    void BuildScene() {
        AddPoly(Collision1, Collision2, Player, Mg, true, 3);
        AddPoly(Bot, MapCorner1, MapCorner2, {0, 0, 6}, false,
                1);  // selected: the export clears it
        Scene().Polys[0].TexNr = 0;
        Scene().Polys[0].MatNr = 1;
        Scene().Polys[1].TexNr = 1;
        Scene().Polys[1].MatNr = 0;
        Light& l = Scene().Lights[0];
        l.ambient = {255, 128, 0, 1};
        l.attenuation0 = 0;
        l.attenuation1 = 0.5f;
        l.attenuation2 = 0.25f;
        l.diffuse = {10, 20, 30, 0};
        l.direction = {0, -1, 0};
        l.dltType = 3;
        l.falloff = 2;
        l.phi = 0.75f;
        l.position = {1.5f, 3, -2};
        l.range = 25.5f;
        l.specular = {255, 255, 255, 0};
        l.theta = 0.5f;
        Scene().NumLights = 1;
        Scene().LightOn[0] = true;
        folders.AddLibrary(
            "Street.tex",
            Lines({"2", "\"brick.bmp\"", "1", "0", "1", "\"Tree.bmp\"", "0", "0", "0"}),
            {{"brick.bmp", "brick bits"}, {"Tree.bmp", "tree bits"}});
        Scene().TexFilePath = folders.AppTextures("Street.tex");
        Scene().MatFilePath = folders.root.Path() + "/elsewhere/GLOBAL.MAT";
        Scene().CamPos = {1, 8, -16};
        Scene().CamRot = {0.3f, 0, 0};
        Scene().ViewMode = 1;
        UpdateMenus();
        RedrawView();
    }

    void ClickCorner(Corner c) {
        const ScreenQuad& q = Scene().ScreenCorners[c.poly];
        const QPointF at(q.x[c.corner] / 15, q.y[c.corner] / 15);
        auto* view = form->Anzeige();
        ASSERT_TRUE(view->rect().contains(at.toPoint())) << c.poly << " " << c.corner;
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }
    void PressKey(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(form->Anzeige(), &press);
    }
    void Press(QWidget* dialog, const char* button) {
        dialog->findChild<QPushButton*>(button)->click();
    }
    // Opens a folder in the list by activating its entry, as a double click does.
    void OpenInList(QWidget* dialog, const std::string& parent, const std::string& name) {
        auto* list = dialog->findChild<QListWidget*>("ZantorDir");
        if (dialog == exportDialog)
            exportDialog->Chooser().OpenFolder(parent);
        else
            restoreDialog->Chooser().OpenFolder(parent);
        const auto found = list->findItems(QString::fromStdString(name), Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1) << name;
        emit list->itemActivated(found.front());
    }
    static QStringList ShownFolders(QWidget* dialog) {
        auto* list = dialog->findChild<QListWidget*>("ZantorDir");
        QStringList shown;
        for (int row = 0; row < list->count(); ++row) shown << list->item(row)->text().trimmed();
        return shown;
    }
    static void TypeAndEnter(QWidget* dialog, const std::string& path) {
        auto* typed = dialog->findChild<QLineEdit*>("ZantorPath");
        typed->setText(QString::fromStdString(path));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(typed, &enter);
    }
    void OpenExportDialog() {
        form->MenuItem("ZTSaveAsZantorMap")->trigger();
        ASSERT_TRUE(exportDialog->isVisible());
        EXPECT_EQ(Scene().NumSelPolys, 0);
    }
    // The export button with the game folder chosen, answered with `count` collision points.
    void StartChain(const char* count, const std::string& startMessage) {
        prompts.ExpectInput(count, CollisionPrompt());
        prompts.ExpectMessage(startMessage, MsgStyle::InfoOk);
        Press(exportDialog, "SaveButt");
        EXPECT_FALSE(exportDialog->isVisible());
        EXPECT_EQ(Scene().EditMode, 3);
    }
    // An unreadable answer for the bot's angle asks again.
    void PickStartPositions(const char* playerAngle, const char* botAngle,
                            const char* unreadableFirst = nullptr) {
        prompts.ExpectInput(playerAngle, LookAnglePrompt("the player"));
        if (unreadableFirst) prompts.ExpectInput(unreadableFirst, LookAnglePrompt("the bot"));
        prompts.ExpectInput(botAngle, LookAnglePrompt("the bot"));
        prompts.ExpectMessage(MapSizePrompt(), MsgStyle::InfoOk);
        ClickCorner(AtPlayer);
        ClickCorner(AtMg);
        ClickCorner(AtBot);
    }
    void PickMapSize() {
        prompts.ExpectMessage(MapSavedMessage, MsgStyle::InfoOk);
        ClickCorner(AtMapCorner1);
        ClickCorner(AtMapCorner2);
        EXPECT_EQ(Scene().EditMode, 1);
        EXPECT_EQ(Scene().PickAction, 0);
    }

    DriverScript script;
    ScriptedPrompts prompts;
    GameFolders folders;
    std::unique_ptr<MainForm> form;
    SaveAsZT* exportDialog = nullptr;
    RestoreZT* restoreDialog = nullptr;
};

TEST_F(ExportFlowTest, ExportTwiceThenRestoreTheOriginalMap) {
    OpenExportDialog();
    OpenInList(exportDialog, folders.root.Path(), "Zantor");
    EXPECT_EQ(exportDialog->Chooser().Path(), folders.game);
    // The dialog does not block the view: a polygon selected meanwhile would hide the bot's
    // corner from the picks, so the export button clears the selection again.
    SelectPoly(1);
    UpdateMenus();

    // Unreadable, negative and too large answers are asked again; 2,7 (a comma locale) gives 2.
    prompts.ExpectInput("abc", CollisionPrompt());
    prompts.ExpectInput("", CollisionPrompt());
    prompts.ExpectInput("-1", CollisionPrompt());
    prompts.ExpectInput("10001", CollisionPrompt());
    StartChain("2,7", CollisionPointsPrompt(2));
    EXPECT_EQ(Scene().PickAction, PickActions::ExportCollision);

    prompts.ExpectMessage(StartPositionsPrompt(), MsgStyle::InfoOk);
    ClickCorner(AtCollision1);
    ClickCorner(AtCollision2);
    EXPECT_EQ(Scene().PickAction, PickActions::ExportStartPositions);
    PickStartPositions("90", "180", "nine");
    EXPECT_EQ(Scene().PickAction, PickActions::ExportMapArea);
    PickMapSize();

    EXPECT_EQ(folders.Read("Objects/Landscape.obj"), ExpectedLandscape);
    EXPECT_EQ(folders.Read("Objects/Landscape.lig"), ExpectedLights);
    EXPECT_EQ(folders.Read("Textures/Street.tex"), Lines({"2", "\"brick.bmp\"", "\"Tree.bmp\""}));
    EXPECT_EQ(folders.Read("Textures/brick.bmp"), "brick bits");
    EXPECT_EQ(folders.Read("Textures/Tree.bmp"), "tree bits");
    EXPECT_FALSE(folders.Exists("Textures/Landscape.tex"));
    EXPECT_EQ(folders.Read("Data/Collission.dat"), Lines({"2", "1", "0", "2", "3", "0", "5"}));
    EXPECT_EQ(folders.Read("Data/Size.dat"), Lines({"-3", "5", "-2", "7"}));
    EXPECT_EQ(folders.Read("Data/Startup.dat"),
              Lines({"-1", "0", "1", "0", "1.57075", "2", "1", "-1", "0", "0", "4", "0", "3", "0",
                     "3.1415"}));
    for (const auto& [path, content] : GameFolders::Originals())
        EXPECT_EQ(folders.Read("Backup/" + fs::path(path).filename().string()), content) << path;

    // A second export with no collision points: a lone 0, the backups as they were.
    OpenExportDialog();
    EXPECT_EQ(exportDialog->Chooser().Path(), folders.game);
    StartChain("0", StartPositionsPrompt());
    PickStartPositions("45", "45");
    PickMapSize();
    EXPECT_EQ(folders.Read("Data/Collission.dat"), "0\r\n");
    EXPECT_EQ(folders.Read("Data/Startup.dat"),
              Lines({"-1", "0", "1", "0", "0.785375", "2", "1", "-1", "0", "0", "4", "0", "3", "0",
                     "0.785375"}));
    for (const auto& [path, content] : GameFolders::Originals())
        EXPECT_EQ(folders.Read("Backup/" + fs::path(path).filename().string()), content) << path;

    form->MenuItem("ZTRestoreOriginalMap")->trigger();
    ASSERT_TRUE(restoreDialog->isVisible());
    OpenInList(restoreDialog, folders.root.Path(), "Zantor");
    prompts.ExpectMessage(MapRestoredMessage, MsgStyle::InfoOk);
    Press(restoreDialog, "RestoreButt");
    EXPECT_FALSE(restoreDialog->isVisible());
    for (const auto& [path, content] : GameFolders::Originals())
        EXPECT_EQ(folders.Read(path), content) << path;
    EXPECT_FALSE(folders.Exists("Backup"));
    // What the export created where the game had no file goes again.
    for (const char* created : {"Textures/Street.tex", "Textures/brick.bmp", "Textures/Tree.bmp"})
        EXPECT_FALSE(folders.Exists(created)) << created;

    form->MenuItem("ZTRestoreOriginalMap")->trigger();
    prompts.ExpectMessage(OriginalMapInUseMessage, MsgStyle::InfoOk);
    Press(restoreDialog, "RestoreButt");
    EXPECT_TRUE(restoreDialog->isVisible());
}

TEST_F(ExportFlowTest, AFolderThatIsNoGameFolderKeepsTheDialogOpen) {
    fs::remove_all(folders.InGame("Materials"));
    OpenExportDialog();
    exportDialog->Chooser().OpenFolder(folders.game);
    prompts.ExpectMessage(InvalidGameDirText(), MsgStyle::ErrorOk);
    Press(exportDialog, "SaveButt");
    EXPECT_TRUE(exportDialog->isVisible());
    EXPECT_NE(Scene().EditMode, 3);

    Press(exportDialog, "CancelButt");
    EXPECT_FALSE(exportDialog->isVisible());
    form->MenuItem("ZTRestoreOriginalMap")->trigger();
    restoreDialog->Chooser().OpenFolder(folders.game);
    prompts.ExpectMessage(InvalidGameDirText(), MsgStyle::ErrorOk);
    Press(restoreDialog, "RestoreButt");
    EXPECT_TRUE(restoreDialog->isVisible());
}

// Esc in the view, or entering the preview, drops the chain: nothing is backed up or written.
// A press on the view whose release went to a box instead leaves the rubber band's invert mode
// on; the view still shows the scene while the picks wait for clicks, drawn as a fresh redraw
// draws it.
TEST_F(ExportFlowTest, TheViewShowsTheSceneWhilePicksWaitForClicks) {
    form->show();
    OpenExportDialog();
    exportDialog->Chooser().OpenFolder(folders.game);
    auto* view = form->Anzeige();
    const QPointF empty(5, 5);
    QMouseEvent press(QEvent::MouseButtonPress, empty, view->mapToGlobal(empty), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &press);
    ASSERT_EQ(ViewDrawMode(), DrawMode::Invert);
    StartChain("0", StartPositionsPrompt());
    const QImage shown = view->grab().toImage();
    SetViewDrawMode(DrawMode::Copy);
    RedrawView();
    EXPECT_TRUE(shown == view->grab().toImage());
}

TEST_F(ExportFlowTest, EscOrThePreviewDropsTheChain) {
    OpenExportDialog();
    exportDialog->Chooser().OpenFolder(folders.game);
    StartChain("1", CollisionPointsPrompt(1));
    prompts.ExpectMessage(StartPositionsPrompt(), MsgStyle::InfoOk);
    ClickCorner(AtCollision1);
    ClickCorner(AtPlayer);
    PressKey(Qt::Key_Escape);
    EXPECT_EQ(Scene().EditMode, 1);
    EXPECT_EQ(Scene().PickAction, 0);
    ClickCorner(AtMg);
    ClickCorner(AtBot);

    OpenExportDialog();
    StartChain("0", StartPositionsPrompt());
    ClickCorner(AtPlayer);
    // The fixture's bitmaps are no pictures, and its material library lies nowhere.
    prompts.ExpectMessage(TextureLoadFailedMessage, MsgStyle::ErrorOk);
    prompts.ExpectMessage(MaterialLibraryMissingText + Scene().MatFilePath + ".", MsgStyle::InfoOk);
    form->MenuItem("ViewPreview")->trigger();
    EXPECT_EQ(Scene().PickAction, 0);
    EXPECT_EQ(Scene().NumPicked, 0);
    form->MenuItem("ViewEdit")->trigger();
    ClickCorner(AtMg);
    ClickCorner(AtBot);
    ClickCorner(AtMapCorner1);

    EXPECT_FALSE(folders.Exists("Backup"));
    for (const auto& [path, content] : GameFolders::Originals())
        EXPECT_EQ(folders.Read(path), content) << path;
}

// Cancel in any of the export's input boxes ends the export at once: the question is not asked
// again, no pick is pending, and nothing in the game folder is backed up or written.
TEST_F(ExportFlowTest, CancelInAnyInputBoxEndsTheExportWithNothingWritten) {
    enum class CancelAt { CollisionCount, PlayerAngle, BotAngle };
    for (CancelAt at : {CancelAt::CollisionCount, CancelAt::PlayerAngle, CancelAt::BotAngle}) {
        const auto before = GameFolders::Snapshot(folders.root.Path());
        OpenExportDialog();
        exportDialog->Chooser().OpenFolder(folders.game);
        if (at == CancelAt::CollisionCount) {
            prompts.ExpectInputCancel(CollisionPrompt());
            Press(exportDialog, "SaveButt");
            EXPECT_FALSE(exportDialog->isVisible());
        } else {
            StartChain("0", StartPositionsPrompt());
            if (at == CancelAt::BotAngle) prompts.ExpectInput("90", LookAnglePrompt("the player"));
            prompts.ExpectInputCancel(
                LookAnglePrompt(at == CancelAt::BotAngle ? "the bot" : "the player"));
            ClickCorner(AtPlayer);
            ClickCorner(AtMg);
            ClickCorner(AtBot);
        }
        EXPECT_EQ(Scene().EditMode, 1) << static_cast<int>(at);
        EXPECT_EQ(Scene().PickAction, 0) << static_cast<int>(at);
        // Clicks after the end pick nothing and show no box.
        ClickCorner(AtMapCorner1);
        ClickCorner(AtMapCorner2);
        EXPECT_EQ(GameFolders::Snapshot(folders.root.Path()), before) << static_cast<int>(at);
    }
}

// The same through the toolkit's own input box, its Cancel button clicked as a user would.
TEST_F(ExportFlowTest, CancelOnTheRealInputBoxIsNotAskedAgain) {
    QtPrompts real;
    InstallPrompts(&real);
    int inputBoxes = 0;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (auto* input = qobject_cast<QInputDialog*>(box)) {
            // Asked again after Cancel, an answer lets the test end instead of hanging.
            if (++inputBoxes > 1) {
                input->setTextValue("0");
                input->accept();
                return;
            }
            auto* buttons = input->findChild<QDialogButtonBox*>();
            ASSERT_NE(buttons, nullptr);
            buttons->button(QDialogButtonBox::Cancel)->click();
        } else if (auto* message = qobject_cast<QMessageBox*>(box)) {
            message->accept();
        }
    });
    answer.start(20);
    const auto before = GameFolders::Snapshot(folders.root.Path());
    OpenExportDialog();
    exportDialog->Chooser().OpenFolder(folders.game);
    Press(exportDialog, "SaveButt");
    answer.stop();
    InstallPrompts(&prompts);
    EXPECT_EQ(inputBoxes, 1);
    EXPECT_NE(Scene().EditMode, 3);
    EXPECT_EQ(Scene().PickAction, 0);
    EXPECT_EQ(GameFolders::Snapshot(folders.root.Path()), before);
}

// The messages say what a game folder is and what each answer is for, below the texts as they
// stand.
TEST_F(ExportFlowTest, TheBoxesExplainWhatTheyAskFor) {
    fs::remove_all(folders.InGame("Materials"));
    OpenExportDialog();
    exportDialog->Chooser().OpenFolder(folders.game);
    prompts.ExpectMessage(InvalidGameDirText(), MsgStyle::ErrorOk);
    Press(exportDialog, "SaveButt");
    const std::string shown = prompts.Shown().back().text;
    EXPECT_TRUE(shown.starts_with(InvalidGameDirMessage)) << shown;
    for (const char* folder : {"Data", "Materials", "Objects", "Textures"})
        EXPECT_NE(shown.find(folder, std::string(InvalidGameDirMessage).size()), std::string::npos)
            << folder;
    EXPECT_NE(StartPositionsPrompt().find("machine gun"), std::string::npos);
    EXPECT_NE(LookAnglePrompt("the bot").find("0 looks along +z"), std::string::npos);
}

TEST_F(ExportFlowTest, TheListsShowFoldersOnlyAndRefuseAVanishedDrive) {
    fs::create_directory(folders.game + "/.wine");
    OpenExportDialog();
    GameDirChooser& chooser = exportDialog->Chooser();
    EXPECT_EQ(chooser.Path(), fs::current_path().string());
    ASSERT_TRUE(chooser.OpenFolder(folders.game));
    auto* list = exportDialog->findChild<QListWidget*>("ZantorDir");
    QStringList shown;
    for (int row = 0; row < list->count(); ++row) shown << list->item(row)->text().trimmed();
    EXPECT_EQ(shown.mid(shown.size() - 6),
              (QStringList{"Zantor", ".wine", "Data", "Materials", "Objects", "Textures"}));

    auto* drives = exportDialog->findChild<QComboBox*>("ZantorDrive");
    ASSERT_GE(drives->count(), 1);
    EXPECT_EQ(drives->itemText(0), "/");
    const int shownDrive = drives->currentIndex();
    drives->addItem("/media/gone", "/media/gone");
    prompts.ExpectMessage(DriveNotReadyMessage, MsgStyle::ErrorOk);
    drives->setCurrentIndex(drives->count() - 1);
    EXPECT_EQ(drives->currentIndex(), shownDrive);
    EXPECT_EQ(chooser.Path(), folders.game);
}

// The lists are read when a dialog is shown, not when the program starts, and again at every
// showing; a folder path can also be typed or pasted.
TEST_F(ExportFlowTest, TheListsAreReadAtEveryShowingAndAPathCanBeTyped) {
    struct WorkingDirectory {
        fs::path before = fs::current_path();
        ~WorkingDirectory() { fs::current_path(before); }
    } keep;
    // The dialogs were made before the working directory and these folders existed.
    fs::current_path(folders.root.Path());
    fs::create_directory(folders.root / "Made after start");
    OpenExportDialog();
    EXPECT_EQ(exportDialog->Chooser().Path(), folders.root.Path());
    EXPECT_TRUE(ShownFolders(exportDialog).contains("Made after start"));
    auto* typed = exportDialog->findChild<QLineEdit*>("ZantorPath");
    EXPECT_EQ(typed->text().toStdString(), folders.root.Path());

    Press(exportDialog, "CancelButt");
    fs::create_directory(folders.root / "Made later");
    OpenExportDialog();
    EXPECT_TRUE(ShownFolders(exportDialog).contains("Made later"));

    TypeAndEnter(exportDialog, folders.game + "/Data/");
    EXPECT_EQ(exportDialog->Chooser().Path(), folders.game + "/Data");
    EXPECT_EQ(typed->text().toStdString(), folders.game + "/Data");
    prompts.ExpectMessage(FolderNotOpenedMessage("/no/such/folder"), MsgStyle::ErrorOk);
    TypeAndEnter(exportDialog, "/no/such/folder");
    EXPECT_EQ(exportDialog->Chooser().Path(), folders.game + "/Data");
    // A path typed but not yet entered is the one the export button takes.
    typed->setText(QString::fromStdString(folders.game));
    StartChain("0", StartPositionsPrompt());
    EXPECT_EQ(Export().GameDir, folders.game);
    PressKey(Qt::Key_Escape);

    // The restore dialog: read at its first showing, and a pasted path.
    fs::create_directory(folders.root / "Made for the restore");
    form->MenuItem("ZTRestoreOriginalMap")->trigger();
    EXPECT_EQ(restoreDialog->Chooser().Path(), folders.root.Path());
    EXPECT_TRUE(ShownFolders(restoreDialog).contains("Made for the restore"));
    QApplication::clipboard()->setText(QString::fromStdString(folders.game));
    auto* pasted = restoreDialog->findChild<QLineEdit*>("ZantorPath");
    pasted->selectAll();
    pasted->paste();
    prompts.ExpectMessage(OriginalMapInUseMessage, MsgStyle::InfoOk);
    Press(restoreDialog, "RestoreButt");
    EXPECT_EQ(restoreDialog->Chooser().Path(), folders.game);
}

}  // namespace
