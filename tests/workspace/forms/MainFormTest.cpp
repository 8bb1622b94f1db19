/*
 * Tests the main window that the fixture builds. Most tests change scene or workspace state
 * through Scene() and Workspace(), then call UpdateMenus() or trigger a menu action, click or
 * signal. They then read back the widgets' text, geometry and enabled or checked states. Boxes and
 * file dialogs are answered from ScriptedPrompts, whose expectations are set before the command
 * that raises them. The shut-down tests run on a derived fixture that leaves an unsaved
 * one-polygon scene and the settings dialog open, so each way of closing must ask first. Design
 * positions are given in twips and compared with TwipRect at the fixture's 15 twips per pixel.
 */
#include "workspace/forms/MainForm.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <functional>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "MainFormFixture.h"
#include "render/DeviceSetup.h"
#include "scene/AppFolder.h"
#include "workspace/FileCommands.h"
#include "workspace/MainWindowRules.h"
#include "workspace/MenuRules.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/SettingForm.h"
#include "workspace/forms/ViewBox.h"

namespace {
using MainFormTest = MainFormFixture;

// The "[*]" in the caption is the placeholder Qt's window-modified mark fills. The background is
// compared with a fixed light grey.
TEST_F(MainFormTest, WindowHasItsCaptionAndBackground) {
    EXPECT_EQ(form->windowTitle(), "Untitled[*] — NorrikCAD");
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(0xE0, 0xE0, 0xE0));
}

// One control's design rectangle in twips, measured from its parent widget, together with the text
// TextOf should give for it.
struct ControlCase {
    const char* name;
    const char* text;
    float left, top, width, height;
};

// Buttons give their text, labels their text and group boxes their title. Any other widget, such
// as the Wahlmodus combo box, gives an empty string, which is why its case expects "".
QString TextOf(QWidget* w) {
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
    return {};
}

// A button inside a frame is placed relative to that frame, as the parent checks at the end
// confirm. At 15 twips per pixel, MoveButt0's 120, 240 twips land at 8, 16 pixels inside Frame2,
// and its 375 twips become 25 pixels.
TEST_F(MainFormTest, ControlsSitAtTheirTwipPositions) {
    const ControlCase cases[] = {
        {"Frame2", "Position", 240, 240, 1575, 1455},
        {"MoveButt0", "x +", 120, 240, 375, 375},
        {"MoveButt1", "x -", 120, 720, 375, 375},
        {"MoveButt2", "y +", 600, 240, 375, 375},
        {"MoveButt3", "y -", 600, 720, 375, 375},
        {"MoveButt4", "z +", 1080, 240, 375, 375},
        {"MoveButt5", "z -", 1080, 720, 375, 375},
        {"PosReset", "Reset", 360, 1140, 855, 255},
        {"Frame1", "Rotation", 2040, 240, 1575, 1455},
        {"RotateButt0", "x +", 120, 240, 375, 375},
        {"RotateButt3", "y -", 600, 720, 375, 375},
        {"RotateButt5", "z -", 1080, 720, 375, 375},
        {"RotReset", "Reset", 360, 1140, 855, 255},
        {"Frame3", "Edit mode", 3840, 240, 3375, 1455},
        {"Wahlmodus", "", 180, 420, 3015, 315},
        {"NearMoveCheck", "Also move near polygons", 180, 960, 3015, 255},
        {"Label1", "Number of polygons:", 7440, 540, 2535, 255},
        {"PolyCount", "0", 10320, 540, 855, 255},
        {"Label2", "Number of selected polygons:", 7440, 900, 2535, 255},
        {"SelPolyCount", "0", 10320, 900, 855, 255},
        {"Label4", "Number of directional light sources:", 7440, 1260, 2535, 255},
        {"LightCount", "0", 10320, 1260, 855, 255},
    };
    for (const ControlCase& c : cases) {
        QWidget* w = Find(c.name);
        // Find has already recorded the failure, so a missing control is skipped rather than
        // dereferenced.
        if (!w) continue;
        const QRect design = TwipRect(c.left, c.top, c.width, c.height);
        EXPECT_EQ(w->pos(), design.topLeft()) << c.name;
        EXPECT_EQ(w->height(), design.height()) << c.name;
        // A label may be wider than its design width, but its right edge must stay left of the
        // value column at 10320 twips, which is 688 pixels.
        if (QString(c.name).startsWith("Label")) {
            // a caption grows to its text; in the forms' own font it ends before the values
            EXPECT_GE(w->width(), design.width()) << c.name;
            EXPECT_LE(w->x() + w->width(), TwipsToPixels(10320)) << c.name;
        } else {
            EXPECT_EQ(w->width(), design.width()) << c.name;
        }
        EXPECT_EQ(TextOf(w), c.text) << c.name;
    }
    // The view sits at 240, 1920 twips, which is 16, 128 pixels at 15 twips per pixel.
    EXPECT_EQ(Find("Anzeige")->pos(), QPoint(16, 128));
    EXPECT_EQ(Find("MoveButt0")->parent(), Find("Frame2"));
    EXPECT_EQ(Find("RotateButt0")->parent(), Find("Frame1"));
    EXPECT_EQ(Find("Wahlmodus")->parent(), Find("Frame3"));
}

// The list index is not the EditMode number. Index 0 gives EditMode 1, index 2 gives EditMode 2,
// and EditMode 3 is shown as index 1, as later tests show.
TEST_F(MainFormTest, EditModeListOffersTheThreeModes) {
    auto* list = Find<QComboBox>("Wahlmodus");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->itemText(0), "Edit polygons");
    EXPECT_EQ(list->itemText(1), "Edit points");
    EXPECT_EQ(list->itemText(2), "Edit points extended");
    EXPECT_FALSE(list->isEditable());
}

// The shortcut is in Qt's portable text form, with "" for none. The parent is the object name of
// the QMenu that holds the item.
struct MenuCase {
    const char* name;
    const char* caption;
    const char* shortcut;
    const char* parent;  // empty: the menu bar
};

// Menus and submenus are reached through MenuItem by their object names, so a submenu's action
// must carry the same name as the QMenu that Find returns for it.
TEST_F(MainFormTest, MenusHaveTheirCaptionsShortcutsAndPlaces) {
    const MenuCase cases[] = {
        {"FileMain", "File", "", ""},
        {"FileNew", "New", "Ctrl+N", "FileMain"},
        {"FileOpen", "Open...", "Ctrl+O", "FileMain"},
        {"FileSave", "Save", "Ctrl+S", "FileMain"},
        {"FileSaveAs", "Save as...", "", "FileMain"},
        {"FileExportGltf", "Export as glTF...", "", "FileMain"},
        {"FileExportObj", "Export as OBJ...", "", "FileMain"},
        {"FileExit", "Exit", "", "FileMain"},
        {"EditMain", "Edit", "", ""},
        {"EditDel", "Delete", "Del", "EditMain"},
        {"EditCopy", "Copy", "Ctrl+C", "EditMain"},
        {"EditPasteFile", "Paste from file", "", "EditMain"},
        {"EditSelectAll", "Select all", "Ctrl+A", "EditMain"},
        {"EditSelectAllNotReady", "Select all which is not complete", "", "EditMain"},
        {"EditGetLen", "Get length", "", "EditMain"},
        {"EditGetCoord", "Get coordinates", "", "EditMain"},
        {"BuildSzeneMain", "&Insert", "", ""},
        {"BuildSzeneAddObj", "Add object...", "Ctrl+H", "BuildSzeneMain"},
        {"BuildSzeneImportModel", "Import 3D model...", "", "BuildSzeneMain"},
        {"BuildSzeneAddLight", "Add / edit directional light source...", "Ctrl+L",
         "BuildSzeneMain"},
        {"BuildSzeneSetTex", "Set textures...", "Ctrl+T", "BuildSzeneMain"},
        {"BuildSzeneSetMat", "Set materials...", "Ctrl+M", "BuildSzeneMain"},
        {"EditSzeneMain", "&Adjustments", "", ""},
        {"EditSzeneSetPoly", "Assign textures and materials to polygons...", "Ctrl+B",
         "EditSzeneMain"},
        {"EditSzeneVisible", "Set visibility...", "", "EditSzeneMain"},
        {"EditSzeneOptimize", "Optimze object", "", "EditSzeneMain"},
        {"EditSzeneEdit", "Edit polygons", "", "EditSzeneMain"},
        {"EditSzenePolyDen", "Increase polygonal density", "", "EditSzeneEdit"},
        {"EditSzeneRotate", "Rotate / Mirror...", "", "EditSzeneEdit"},
        {"EditSzeneStretch", "Stretch / Compress...", "", "EditSzeneEdit"},
        {"EditSzeneConn", "Connect objects", "", "EditSzeneMain"},
        {"EditSzeneConnNearPoint", "Connect near points", "", "EditSzeneConn"},
        {"EditSzeneConnPoint", "Connect points together", "", "EditSzeneConn"},
        {"EditSzeneConnPoly", "Connect polygons together", "", "EditSzeneConn"},
        {"ViewMain", "View", "", ""},
        {"ZTMain", "&Export/Render", "", ""},
        {"ss", "&Render am", "", "ZTMain"},
        {"ViewDG", "Polygon model", "Ctrl+F1", "ss"},
        {"ViewPreview", "Render", "Ctrl+F3", "ss"},
        {"ViewEdit", "Edit model", "Ctrl+F2", "ss"},
        {"ViewWalk", "Walk through the map", "Ctrl+F4", "ZTMain"},
        {"mm", "&Export", "", "ZTMain"},
        {"ZTSaveAsZantorMap", "Save as Zantor map...", "", "mm"},
        {"ZTRestoreOriginalMap", "Restore original Zantor map...", "", "mm"},
        {"ZTInfo", "Info...", "", "mm"},
        {"ExtraMain", "Tools", "", ""},
        {"ExtraSettings", "Settings...", "Ctrl+E", "ExtraMain"},
        {"Extra3DSettings", "3D settings...", "", "ExtraMain"},
        {"mh", "&Help", "", ""},
        {"ExtraInfo", "&About NorrikCAD", "", "mh"},
    };
    QList<QAction*> previous;
    for (const MenuCase& c : cases) {
        QAction* action = form->MenuItem(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->objectName(), c.name);
        // The words as they stand; the access keys are another test's.
        EXPECT_EQ(action->text().remove('&'), QString(c.caption).remove('&')) << c.name;
        // An action with no shortcut gives an empty string here, which matches the "" cases.
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), c.shortcut) << c.name;
        const QList<QAction*> siblings =
            *c.parent ? Find<QMenu>(c.parent)->actions() : form->menuBar()->actions();
        EXPECT_TRUE(siblings.contains(action)) << c.name << " in " << c.parent;
    }
    // The eight top-level menus are the eight entries with an empty parent in the table.
    EXPECT_EQ(form->menuBar()->actions().size(), 8);
    // None of the four view-mode actions is in the table, so only their number is checked.
    EXPECT_EQ(Find<QMenu>("ViewMain")->actions().size(), 4);  // the view modes
    // Besides the tabled ss, ViewWalk and mm, the menu holds one separator, and it must carry the
    // object name "mg".
    const QList<QAction*> exportRender = Find<QMenu>("ZTMain")->actions();
    ASSERT_EQ(exportRender.size(), 4);
    EXPECT_EQ(exportRender[1]->objectName(), "ViewWalk");
    EXPECT_TRUE(exportRender[2]->isSeparator());
    EXPECT_EQ(exportRender[2]->objectName(), "mg");
}

// The fixture's empty scene starts with New disabled, Open enabled and the polygon model view
// checked.
TEST_F(MainFormTest, StartUpLeavesEditPolygonsAndTheNearMoveBoxTicked) {
    EXPECT_EQ(Find<QComboBox>("Wahlmodus")->currentIndex(), 0);
    EXPECT_TRUE(Find<QComboBox>("Wahlmodus")->isEnabled());
    EXPECT_TRUE(Find<QCheckBox>("NearMoveCheck")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>("NearMoveCheck")->isEnabled());
    EXPECT_FALSE(form->MenuItem("FileNew")->isEnabled());
    EXPECT_TRUE(form->MenuItem("FileOpen")->isEnabled());
    EXPECT_TRUE(form->MenuItem("ViewDG")->isChecked());
    EXPECT_FALSE(form->MenuItem("ViewEdit")->isChecked());
}

// ViewMode 2 is the preview, as the checked ViewPreview shows. Whole menus are disabled together
// with every item in them, while saving, switching views and exiting stay available. Only some
// rotation buttons remain enabled.
TEST_F(MainFormTest, PreviewDisablesMenusWholeWithTheirItems) {
    SceneState& s = Scene();
    s.NumPolys = 4;
    s.NumSelPolys = 2;
    s.SelKind = 1;
    s.ViewMode = 2;
    UpdateMenus();
    for (const char* off : {"EditMain", "BuildSzeneMain", "EditSzeneMain", "FileNew", "FileOpen",
                            "EditDel", "EditSzeneSetPoly", "EditSzeneConnPoly"})
        EXPECT_FALSE(form->MenuItem(off)->isEnabled()) << off;
    for (const char* on : {"FileSave", "FileSaveAs", "ZTSaveAsZantorMap", "ViewDG", "FileExit"})
        EXPECT_TRUE(form->MenuItem(on)->isEnabled()) << on;
    EXPECT_TRUE(form->MenuItem("ViewPreview")->isChecked());
    EXPECT_FALSE(form->MenuItem("ViewDG")->isChecked());
    EXPECT_TRUE(Find("RotateButt3")->isEnabled());
    EXPECT_FALSE(Find("RotateButt4")->isEnabled());
    EXPECT_FALSE(Find("RotateButt5")->isEnabled());

    // Going back to ViewMode 0, with the rest of the scene unchanged, re-enables EditDel and
    // RotateButt5.
    s.ViewMode = 0;
    UpdateMenus();
    EXPECT_TRUE(form->MenuItem("EditDel")->isEnabled());
    EXPECT_TRUE(Find("RotateButt5")->isEnabled());
}

// With EditMode 2 and SelKind 3, all six rotation buttons are disabled while all six move buttons
// stay enabled.
TEST_F(MainFormTest, APickedPointDisablesEveryRotationButton) {
    Scene().NumPolys = 4;
    Scene().EditMode = 2;
    Scene().SelKind = 3;
    UpdateMenus();
    for (int i = 0; i < 6; ++i) {
        const std::string rotate = "RotateButt" + std::to_string(i);
        const std::string move = "MoveButt" + std::to_string(i);
        EXPECT_FALSE(Find(rotate.c_str())->isEnabled()) << rotate;
        EXPECT_TRUE(Find(move.c_str())->isEnabled()) << move;
    }
}

// QComboBox emits activated only on user interaction, not on setCurrentIndex, so the test sets the
// index and then emits the signal itself, as a user's choice would. Switching to index 2 clears
// the selected polygons and the picked points, and leaves the near-move box ticked but disabled.
TEST_F(MainFormTest, ChoosingAnEditModeInTheListSwitchesTheMode) {
    auto* list = Find<QComboBox>("Wahlmodus");
    auto* nearMove = Find<QCheckBox>("NearMoveCheck");
    Scene().NumPolys = 3;
    Scene().Polys[0].Sel = 1;
    Scene().NumSelPolys = 1;
    Scene().NumPicked = 2;

    list->setCurrentIndex(2);
    emit list->activated(2);
    EXPECT_EQ(Scene().EditMode, 2);
    EXPECT_EQ(Scene().NumSelPolys, 0);
    EXPECT_EQ(Scene().NumPicked, 0);
    EXPECT_EQ(list->currentIndex(), 2);
    EXPECT_TRUE(nearMove->isChecked());
    EXPECT_FALSE(nearMove->isEnabled());

    // Index 0 maps to EditMode 1 and enables the near-move box again.
    list->setCurrentIndex(0);
    emit list->activated(0);
    EXPECT_EQ(Scene().EditMode, 1);
    EXPECT_TRUE(nearMove->isEnabled());
}

// EditMode 3 has no entry of its own, so the list shows index 1 and is locked. Updating the list
// this way must leave EditMode at 3.
TEST_F(MainFormTest, CollectingPointsShowsEditPointsAndLocksTheList) {
    Scene().EditMode = 3;
    UpdateMenus();
    EXPECT_EQ(Find<QComboBox>("Wahlmodus")->currentIndex(), 1);
    EXPECT_FALSE(Find<QComboBox>("Wahlmodus")->isEnabled());
    EXPECT_EQ(Scene().EditMode, 3) << "setting the list must not switch the mode";
}

// The box starts ticked, so the click unticks it. That clears NearMoveChecked and empties the
// near-point list, from 9 to 0.
TEST_F(MainFormTest, ClickingTheNearMoveBoxRebuildsTheNearPoints) {
    Scene().NumNearPoints = 9;
    Find<QCheckBox>("NearMoveCheck")->click();
    EXPECT_FALSE(Workspace().NearMoveChecked);
    EXPECT_EQ(Scene().NumNearPoints, 0);
}

// The window is resized below its minimum. processEvents lets the resize and the frame geometry
// settle before they are read. The expected size follows the formula: 240 + 705 × 15 = 10815
// twips, or 721 pixels, by 1920 + 500 × 15 = 9420 twips, or 628 pixels.
TEST_F(MainFormTest, WindowCannotBeMadeSmallerThanTheMinimum) {
    form->show();
    form->resize(100, 100);
    QApplication::processEvents();
    // The outer size: 240 + 705 × 15 by 1920 + 500 × 15 twips.
    EXPECT_EQ(form->frameGeometry().size(), QSize(721, 628));
}

// At 15 twips per pixel, 480 twips are 32 pixels and 2880 twips are 192 pixels, which gives the
// view's size from the outer frame size.
TEST_F(MainFormTest, ViewFillsTheWindowOnResize) {
    form->show();
    form->resize(1000, 800);
    QApplication::processEvents();
    // Outer width − 480 twips, outer height − 2880 twips less the status line's height.
    const QSize outer = form->frameGeometry().size();
    const int statusLine = Find("StatusLine")->height();
    EXPECT_GT(statusLine, 0);
    EXPECT_EQ(Find("Anzeige")->size(),
              QSize(outer.width() - 32, outer.height() - 192 - statusLine));
    // The view's bottom edge, mapped into the form's coordinates, must not reach below the status
    // line's top. The image then has device pixels: at a ratio of 2, a 500 × 400 view gives a 1000
    // × 800 image.
    EXPECT_LE(Find("Anzeige")->mapTo(form.get(), QPoint(0, Find("Anzeige")->height())).y(),
              Find("StatusLine")->y())
        << "the status line does not cover the view";
    // The image has the screen's own pixels.
    EXPECT_EQ(form->Anzeige()->Image().size(),
              Find("Anzeige")->size() * Find("Anzeige")->devicePixelRatioF());
}

// The counts are set before the window is shown, and the labels must show them once the resize and
// paint events have run.
TEST_F(MainFormTest, CountersShowTheSceneAfterARedraw) {
    Scene().NumPolys = 12;
    Scene().NumSelPolys = 3;
    Scene().NumLights = 2;
    form->show();
    form->resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(Find<QLabel>("PolyCount")->text(), "12");
    EXPECT_EQ(Find<QLabel>("SelPolyCount")->text(), "3");
    EXPECT_EQ(Find<QLabel>("LightCount")->text(), "2");
}

// The key events go straight to the view. Releasing Shift leaves CtrlHeld set; releasing Control
// clears it.
TEST_F(MainFormTest, ReleasingCtrlOverTheViewEndsCtrlHeld) {
    Workspace().CtrlHeld = true;
    QKeyEvent shift(QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
    QApplication::sendEvent(form->Anzeige(), &shift);
    EXPECT_TRUE(Workspace().CtrlHeld);
    QKeyEvent ctrl(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
    QApplication::sendEvent(form->Anzeige(), &ctrl);
    EXPECT_FALSE(Workspace().CtrlHeld);
}

// The expectation is scripted before the trigger, so the info box the action raises is checked and
// answered Ok.
TEST_F(MainFormTest, ZantorInfoShowsTheGameInformation) {
    prompts.ExpectMessage(ZantorInfoText, MsgStyle::InfoOk, MsgAnswer::Ok, "Zantor Info");
    form->MenuItem("ZTInfo")->trigger();
}

// Settings opens as a visible, non-modal dialog, and opening it turns off PaintAllowed.
TEST_F(MainFormTest, SettingsOpenWithoutBlockingAndStopPreviewPaints) {
    form->show();
    form->MenuItem("ExtraSettings")->trigger();
    EXPECT_TRUE(form->SettingsDialog()->isVisible());
    EXPECT_FALSE(form->SettingsDialog()->isModal());
    EXPECT_FALSE(Workspace().PaintAllowed);
}

// The fixture's scene needs no saving, so no box is scripted. Exit hides the window and releases
// the graphics objects.
TEST_F(MainFormTest, ExitEndsTheProgramWhenSaved) {
    form->show();
    Graphics().SurfacesMade = true;
    form->MenuItem("FileExit")->trigger();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(Graphics().SurfacesMade) << "the graphics objects are released";
}

// Leaves an unsaved scene with one polygon and the settings dialog open, so every way of closing
// must first ask about the unsaved changes.
class MainFormShutDownTest : public MainFormTest {
protected:
    void SetUp() override {
        MainFormTest::SetUp();
        // Files saved during the test go into the temporary folder, where the tests can check for
        // them.
        SetAppFolder(folder.path().toStdString());
        Scene().NumPolys = 1;
        Scene().Saved = false;
        // The menus are updated after the scene changes so that File commands are enabled for an
        // unsaved scene.
        UpdateMenus();
        form->show();
        form->MenuItem("ExtraSettings")->trigger();
    }
    QTemporaryDir folder;
};

// Yes asked for the scene to be kept: a cancelled Save as ends closing, Exit, New and Open with
// the window, the scene and its unsaved mark as they were.
TEST_F(MainFormShutDownTest, YesOnANeverSavedSceneThenCancelledSaveAsChangesNothing) {
    // Each command runs with the same scripted answers. After each one, the window, the open
    // settings dialog and the unsaved scene must still be as they were.
    const std::pair<const char*, std::function<void()>> commands[] = {
        {"closing the window", [this] { EXPECT_FALSE(form->close()); }},
        {"Exit", [this] { form->MenuItem("FileExit")->trigger(); }},
        {"New", [this] { form->MenuItem("FileNew")->trigger(); }},
        {"Open", [this] { form->MenuItem("FileOpen")->trigger(); }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        // QtPromptsTest shows that a cancelled file dialog gives back its pattern, so answering
        // "*.obj" here stands for Cancel on the Save as dialog.
        prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
        prompts.ExpectFileDialog("Save 3d object as", "*.obj");
        command();
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->SettingsDialog()->isVisible());
        EXPECT_EQ(1, Scene().NumPolys);
        EXPECT_FALSE(Scene().Saved);
        // The cancelled save must write nothing into the app folder.
        EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    }
}

// With a path already set, Yes saves straight to it, with no file dialog scripted. It writes the
// .obj and a .lig of the same name beside it.
TEST_F(MainFormShutDownTest, YesWithAScenePathSavesThenCloses) {
    Scene().ScenePath = folder.filePath("house.obj").toStdString();
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Yes);
    EXPECT_TRUE(form->close());
    EXPECT_TRUE(Scene().Saved);
    EXPECT_TRUE(QFile::exists(folder.filePath("house.obj")));
    EXPECT_TRUE(QFile::exists(folder.filePath("house.lig")));
}

// No closes the window and leaves the scene marked unsaved.
TEST_F(MainFormShutDownTest, NoClosesWithoutSaving) {
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    EXPECT_TRUE(form->close());
    EXPECT_FALSE(Scene().Saved);
}

// Cancel stops the close before the graphics objects are released, unlike the Exit test on a saved
// scene.
TEST_F(MainFormShutDownTest, CancelKeepsTheWindowOpen) {
    Graphics().SurfacesMade = true;
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    EXPECT_TRUE(Graphics().SurfacesMade);
}

// Only one box is scripted, so Exit must ask once and then end without asking again.
TEST_F(MainFormShutDownTest, ExitAsksOnceThenEnds) {
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    form->MenuItem("FileExit")->trigger();
    EXPECT_FALSE(form->isVisible());
}

// Cancel on Exit leaves the window open and the scene still unsaved.
TEST_F(MainFormShutDownTest, ExitCancelledDoesNothing) {
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
    form->MenuItem("FileExit")->trigger();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(Scene().Saved);
}

// Answering No to New empties the scene, marks it saved and disables Save.
TEST_F(MainFormShutDownTest, FileMenuRunsTheFileCommands) {
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    form->MenuItem("FileNew")->trigger();
    EXPECT_EQ(Scene().NumPolys, 0);
    EXPECT_TRUE(Scene().Saved);
    EXPECT_FALSE(form->MenuItem("FileSave")->isEnabled());

    // Adding a polygon and updating enables Save again. Saved is still true from New, so Open
    // shows no unsaved-changes box before its file dialog. Save shows the same Save as dialog as
    // Save as does on this scene.
    Scene().NumPolys = 1;
    UpdateMenus();
    prompts.ExpectFileDialog("Save 3d object as", "*.obj");
    form->MenuItem("FileSaveAs")->trigger();
    prompts.ExpectFileDialog("Save 3d object as", "*.obj");
    form->MenuItem("FileSave")->trigger();
    prompts.ExpectFileDialog("Open 3d object", "*.obj");
    form->MenuItem("FileOpen")->trigger();
    EXPECT_EQ(Scene().NumPolys, 1) << "every dialog was cancelled";
}
}  // namespace
