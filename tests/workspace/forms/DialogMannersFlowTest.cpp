// What every window of the program does alike, through the real widgets: access keys in every
// menu and dialog without a clash, a tool tip on every control, dialogs placed beside the main
// window and kept where the user left them (also in the next run), the settings kept between
// runs, and the dialogs that show the selection following it.
#include <map>
#include <memory>
#include <set>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "app/ProgramWiring.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/Setting3DLogic.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/AccessKeys.h"
#include "workspace/KeptSettings.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/DialogManners.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

class DialogMannersFlowTest : public testing::Test {
protected:
    void SetUp() override {
        KeepSettingsInFile(settingsFile);
        StartRun();
    }
    void TearDown() override {
        form.reset();
        ResetPreview();
        KeepSettingsInMemory();
    }

    // The program starts as main starts it, with the settings file of the test.
    void StartRun() {
        form.reset();
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetSetting3D();
        ResetGraphics();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectSubsystemsToMainForm(*form);
        StartUpEditControls();
        KeepSettingsInFile(settingsFile);
        LoadKeptSettings();
        UpdateMenus();
        form->move(20, 30);
        form->resize(900, 700);
        form->show();
    }

    // Every dialog of the program, made as the program makes it.
    std::vector<QWidget*> AllDialogs() {
        std::vector<QWidget*> dialogs;
        for (const std::string& name : form->DialogNames()) dialogs.push_back(form->Dialog(name));
        ShowDirectCreator();
        dialogs.push_back(form->findChild<QWidget*>("DirectCr"));
        return dialogs;
    }

    static bool IsControl(QWidget& w) {
        if (w.objectName().startsWith("qt_") || !w.isVisibleTo(w.window())) return false;
        if (qobject_cast<QComboBox*>(w.parentWidget())) return false;  // a combo's own parts
        if (auto* group = qobject_cast<QGroupBox*>(&w)) return group->isCheckable();
        return qobject_cast<QAbstractButton*>(&w) || qobject_cast<QLineEdit*>(&w) ||
               qobject_cast<QComboBox*>(&w) || qobject_cast<QAbstractSpinBox*>(&w) ||
               qobject_cast<QAbstractItemView*>(&w);
    }
    static std::vector<QWidget*> Controls(QWidget& window) {
        std::vector<QWidget*> controls;
        for (QWidget* w : window.findChildren<QWidget*>())
            if (w->window() == &window && IsControl(*w)) controls.push_back(w);
        return controls;
    }
    static std::string Name(const QWidget& w) {
        return (w.window()->objectName() + " › " + w.objectName()).toStdString();
    }

    TempFolder dir;
    std::string settingsFile = dir / "NorrikCAD.ini";
    DriverScript script;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
};

// The access key of each entry of one menu (or the menu bar): none missing, none twice.
void ExpectKeysInMenu(const QList<QAction*>& actions, const std::string& where) {
    std::map<QChar, QString> taken;
    for (QAction* action : actions) {
        if (action->isSeparator() || !action->isVisible()) continue;
        const QString caption = action->text();
        const QChar key = AccessKeyOf(caption);
        EXPECT_FALSE(key.isNull()) << where << ": " << caption.toStdString() << " has no key";
        if (key.isNull()) continue;
        const auto [at, fresh] = taken.emplace(key, caption);
        EXPECT_TRUE(fresh) << where << ": " << caption.toStdString() << " and "
                           << at->second.toStdString() << " share the key "
                           << QString(key).toStdString();
        if (action->menu()) ExpectKeysInMenu(action->menu()->actions(), caption.toStdString());
    }
}

TEST_F(DialogMannersFlowTest, EveryMenuEntryHasAnAccessKeyOfItsOwn) {
    ExpectKeysInMenu(form->menuBar()->actions(), "menu bar");
    EXPECT_EQ(form->findChild<QMenu*>("FileMain")->title(), "&File");
    EXPECT_EQ(form->findChild<QMenu*>("EditMain")->title(), "&Edit");
    EXPECT_EQ(form->findChild<QMenu*>("ViewMain")->title(), "&View");
    EXPECT_EQ(form->findChild<QMenu*>("ExtraMain")->title(), "&Tools");

    MenuState menus = ComputeMenuState();
    menus.captions["EditUndo"] = "Undo Delete";
    menus.captions["EditRedo"] = "Redo Add a floor";
    form->ApplyMenus(menus);
    EXPECT_EQ(form->MenuItem("EditUndo")->text(), "&Undo Delete");
    EXPECT_EQ(form->MenuItem("EditRedo")->text(), "&Redo Add a floor");
}

// Alt and the key open the menu, as a user reaches for it.
TEST_F(DialogMannersFlowTest, AltAndTheKeyOpenTheMenu) {
    form->activateWindow();
    QApplication::setActiveWindow(form.get());
    for (const char* menu : {"FileMain", "EditMain", "ViewMain", "ExtraMain", "mh"}) {
        SCOPED_TRACE(menu);
        auto* popup = form->findChild<QMenu*>(menu);
        const QChar key = AccessKeyOf(popup->title()).toUpper();
        QTest::keyClick(form.get(), static_cast<Qt::Key>(key.unicode()), Qt::AltModifier);
        EXPECT_TRUE(popup->isVisible());
        popup->hide();
    }
}

// The view modes are in the View menu, with their shortcuts, and stay under Export/Render.
TEST_F(DialogMannersFlowTest, TheViewMenuHoldsTheViewModes) {
    auto* view = form->findChild<QMenu*>("ViewMain");
    auto* renderAm = form->findChild<QMenu*>("ss");
    QStringList shown;
    for (QAction* action : view->actions())
        shown << action->text().remove('&') + "\t" + action->shortcut().toString();
    EXPECT_EQ(shown, QStringList({"Polygon model\tCtrl+F1", "Edit model\tCtrl+F2",
                                  "Render\tCtrl+F3", "Walk through the map\tCtrl+F4"}));
    for (const char* item : {"ViewDG", "ViewEdit", "ViewPreview"})
        EXPECT_TRUE(renderAm->actions().contains(form->MenuItem(item))) << item;

    view->actions().at(1)->trigger();  // Edit model
    EXPECT_EQ(Scene().ViewMode, 1);
    EXPECT_TRUE(form->MenuItem("ViewEdit")->isChecked());
}

TEST_F(DialogMannersFlowTest, EveryDialogControlHasAnAccessKeyOfItsOwn) {
    for (QWidget* dialog : AllDialogs()) {
        ASSERT_NE(dialog, nullptr);
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        std::map<QChar, std::string> taken;
        for (QWidget* holder : KeyCaptions(*dialog)) {
            const QChar key = AccessKeyOf(CaptionText(*holder));
            EXPECT_FALSE(key.isNull()) << Name(*holder) << " has no key";
            if (key.isNull()) continue;
            const auto [at, fresh] = taken.emplace(key, Name(*holder));
            EXPECT_TRUE(fresh) << Name(*holder) << " and " << at->second << " share the key "
                               << QString(key).toStdString();
        }
        for (QWidget* control : Controls(*dialog)) {
            auto* button = qobject_cast<QAbstractButton*>(control);
            if (button && !CanHaveAccessKey(button->text())) continue;  // "<<", ">"
            // The game-folder chooser's drive list, folder list and path box stand under
            // paragraphs of text, with no caption of their own to carry a key.
            if (control->objectName().startsWith("Zantor")) continue;
            QWidget* holder = KeyCaptionOf(*control);
            EXPECT_TRUE(holder && !AccessKeyOf(CaptionText(*holder)).isNull())
                << Name(*control) << " cannot be reached by a key";
        }
        dialog->hide();
    }
}

// The key reaches its control: Alt and the Cancel button's key press it; a text box's label
// key puts the keyboard into the box.
TEST_F(DialogMannersFlowTest, AltAndTheKeyReachTheControl) {
    QWidget* dialog = form->Dialog("SettingForm");
    form->MenuItem("ExtraSettings")->trigger();
    QApplication::setActiveWindow(dialog);
    auto* cancel = dialog->findChild<QPushButton*>("Cancel");
    const QChar cancelKey = AccessKeyOf(cancel->text()).toUpper();
    auto* ppm = dialog->findChild<QLineEdit*>("PPM");
    auto* label = qobject_cast<QLabel*>(ppm->parentWidget()->findChildren<QLabel*>().front());
    ASSERT_EQ(label->buddy(), ppm);
    const QChar ppmKey = AccessKeyOf(label->text()).toUpper();
    dialog->findChild<QLineEdit*>("MoveDiff")->setFocus();
    QTest::keyClick(dialog, static_cast<Qt::Key>(ppmKey.unicode()), Qt::AltModifier);
    EXPECT_TRUE(ppm->hasFocus());
    QTest::keyClick(dialog, static_cast<Qt::Key>(cancelKey.unicode()), Qt::AltModifier);
    // A key presses a button as a click shows it: pressed, and released a moment later.
    for (int wait = 0; wait < 100 && dialog->isVisible(); ++wait) QTest::qWait(10);
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(DialogMannersFlowTest, EveryControlHasAToolTip) {
    std::vector<QWidget*> windows = AllDialogs();
    windows.push_back(form.get());
    for (QWidget* window : windows) {
        window->show();
        for (QWidget* control : Controls(*window))
            EXPECT_FALSE(control->toolTip().isEmpty()) << Name(*control) << " has no tool tip";
        if (window != form.get()) window->hide();
    }
}

// The first showing puts each dialog beside the main window, clear of its view; later it opens
// where it was left, also in the next run.
TEST_F(DialogMannersFlowTest, DialogsOpenBesideTheWindowThenWhereTheyWereLeft) {
    const QPoint middle = form->Anzeige()->mapToGlobal(form->Anzeige()->rect().center());
    std::map<std::string, QPoint> leftAt;
    int shift = 0;
    for (QWidget* dialog : AllDialogs()) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        EXPECT_FALSE(dialog->frameGeometry().contains(middle));
        const QPoint elsewhere(40 + shift, 60 + shift);
        shift += 7;
        dialog->move(elsewhere);
        dialog->hide();
        dialog->show();
        EXPECT_EQ(dialog->pos(), elsewhere);
        dialog->hide();
        leftAt[dialog->objectName().toStdString()] = elsewhere;
    }
    form->close();

    StartRun();  // the next run
    for (QWidget* dialog : AllDialogs()) {
        SCOPED_TRACE(dialog->objectName().toStdString());
        dialog->show();
        EXPECT_EQ(dialog->pos(), leftAt.at(dialog->objectName().toStdString()));
        dialog->hide();
    }
}

// The settings dialog's values, the near-move check and the indirect light are there in the next
// run; "Reset to defaults" offers the start values, which OK takes.
TEST_F(DialogMannersFlowTest, SettingsAreKeptBetweenRunsAndResetToDefaults) {
    QWidget* dialog = form->Dialog("SettingForm");
    form->MenuItem("ExtraSettings")->trigger();
    auto box = [&dialog](const char* name) { return dialog->findChild<QLineEdit*>(name); };
    box("MoveDiff")->setText("0.5");
    box("RotateDiff")->setText("15");
    box("PPM")->setText("200");
    box("MaxClickDiff")->setText("450");
    dialog->findChild<QPushButton*>("OK")->click();
    form->findChild<QAbstractButton*>("NearMoveCheck")->click();
    form->MenuItem("Extra3DSettings")->trigger();
    QWidget* settings3d = form->Dialog("Setting3DForm");
    settings3d->findChild<QLineEdit*>("IndLight")->setText("0.5");
    auto* sizes = settings3d->findChild<QComboBox*>("Resolut");
    ASSERT_GT(sizes->count(), 2);
    sizes->setCurrentIndex(0);
    const QString keptSize = sizes->currentText();
    ASSERT_NE(Graphics().CurMode, Graphics().DisplayModes[0]);
    settings3d->findChild<QPushButton*>("Accept")->click();
    form->close();

    StartRun();
    EXPECT_EQ(Workspace().settings.MoveDiff, 0.5f);
    EXPECT_EQ(Workspace().settings.RotateDiff, 15.0f);
    EXPECT_EQ(Workspace().settings.PixPerMeter, 200);
    EXPECT_EQ(Workspace().settings.MaxClickDiff, 450.0f);
    EXPECT_FALSE(form->findChild<QAbstractButton*>("NearMoveCheck")->isChecked());
    EXPECT_FLOAT_EQ(Graphics().ActIntens, 0.5f);
    EXPECT_EQ(Graphics().CurMode, Graphics().DisplayModes[0]) << keptSize.toStdString();
    EXPECT_TRUE(form->findChild<QAbstractButton*>("MoveButt0")->toolTip().contains("0.5 m"));

    dialog = form->Dialog("SettingForm");
    form->MenuItem("ExtraSettings")->trigger();
    EXPECT_EQ(box("MoveDiff")->text(), "0.5");
    dialog->findChild<QPushButton*>("ResetDefaults")->click();
    EXPECT_EQ(box("MoveDiff")->text(), "0.25");
    EXPECT_EQ(box("PPM")->text(), "100");
    EXPECT_EQ(box("MaxClickDiff")->text(), "300");
    EXPECT_EQ(Workspace().settings.MoveDiff, 0.5f) << "taken by OK only";
    dialog->findChild<QPushButton*>("OK")->click();
    form->close();

    StartRun();
    EXPECT_EQ(Workspace().settings.MoveDiff, 0.25f);
    EXPECT_EQ(Workspace().settings.PixPerMeter, 100);
}

// The assignment dialog's count and the visibility dialog's choice follow the selection while
// they are open.
TEST_F(DialogMannersFlowTest, DialogsShowingTheSelectionFollowIt) {
    for (int i = 0; i < 3; ++i)
        AddPoly({float(i), 0, 0}, {float(i), 1, 0}, {i + 1.0f, 1, 0}, {i + 1.0f, 0, 0}, true, 3);
    Scene().Polys[2].Visibility = 1;
    SelectPoly(0);
    RedrawView();
    UpdateMenus();
    form->MenuItem("EditSzeneSetPoly")->trigger();
    form->MenuItem("EditSzeneVisible")->trigger();
    QWidget* assign = form->Dialog("EditPolyForm");
    QWidget* sides = form->Dialog("ViewForm");
    ASSERT_TRUE(assign->isVisible());
    ASSERT_TRUE(sides->isVisible());
    auto* info = assign->findChild<QLabel*>("InfoLabel");
    auto option = [sides](int i) {
        return sides->findChild<QRadioButton*>(QString("ViewOption%1").arg(i))->isChecked();
    };
    EXPECT_TRUE(info->text().contains(" 1 polygons selected")) << info->text().toStdString();
    EXPECT_TRUE(option(0));

    form->MenuItem("EditSelectAll")->trigger();
    EXPECT_TRUE(info->text().contains(" 3 polygons selected")) << info->text().toStdString();
    EXPECT_FALSE(option(0) || option(1) || option(2)) << "the sides differ";

    DeselectAll();
    SelectPoly(2);
    RedrawView();
    EXPECT_TRUE(info->text().contains(" 1 polygons selected")) << info->text().toStdString();
    EXPECT_TRUE(option(2));
}
}  // namespace
