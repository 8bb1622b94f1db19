// Undo and Redo through the real menu items and shortcuts, after commands run through the real
// dialogs and buttons.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>

#include "appearance/forms/LightWiring.h"
#include "modelling/CopyPaste.h"
#include "modelling/forms/AddPolyForm.h"
#include "modelling/forms/EditPosForm.h"
#include "modelling/forms/ObjectsWiring.h"
#include "modelling/forms/ToolsWiring.h"
#include "scene/PolyOps.h"
#include "workspace/MenuRules.h"
#include "workspace/forms/MainFormFixture.h"
#include "workspace/forms/UndoWiring.h"
#include "workspace/forms/ViewBox.h"

namespace {
// Copies only the used part of the scene's polygon array, the first NumPolys entries, so each step
// can be compared with an earlier snapshot.
std::vector<Poly> Polys() {
    return {Scene().Polys.begin(), Scene().Polys.begin() + Scene().NumPolys};
}

// Two snapshots are equal only when their counts match and every byte of every Poly matches,
// padding included.
bool Same(const std::vector<Poly>& a, const std::vector<Poly>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(Poly)) == 0;
}

class UndoFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        // Object building is reset and the actions of objects, tools, lights and undo are wired to
        // the form, so menu items, buttons and shortcuts reach their handlers.
        ResetObjectBuild();
        ConnectObjectsToMainForm(*form);
        ConnectToolsToMainForm(*form);
        ConnectLightsToMainForm(*form);
        ConnectUndoToMainForm(*form);
        form->resize(1000, 700);
        form->show();
        form->activateWindow();
        // Shortcuts such as Ctrl+Z fire only in the active window, so the test waits until the
        // form is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        undo = form->MenuItem("EditUndo");
        redo = form->MenuItem("EditRedo");
    }

    // The command returns to the event loop, where it is recorded.
    static void Idle() { QApplication::processEvents(); }

    // Adds an object by its shape option in the add dialog and by the size texts; a null text
    // leaves that row as the size form filled it.
    void AddBySize(int option, std::array<const char*, SizeRowCount> texts) {
        // The selection is cleared and the menus refreshed, then the event loop runs, so the
        // earlier command is recorded before this one starts.
        DeselectAll();
        UpdateMenus();
        Idle();
        form->MenuItem("BuildSzeneAddObj")->trigger();
        auto* chooser = Find<AddPolyForm>("AddPolyForm");
        // Shape radio buttons are named Auswahl plus the option number. Option 1 gives a floor and
        // option 4 a cuboid, as the undo texts below show.
        chooser->findChild<QRadioButton*>(QString("Auswahl%1").arg(option))->click();
        chooser->findChild<QPushButton*>("OK")->click();
        auto* sizes = Find<EditPosForm>("EditPosForm");
        for (int row = 0; row < SizeRowCount; ++row)
            if (texts[row])
                sizes->findChild<QLineEdit*>(QString("PositionsBox%1").arg(row))
                    ->setText(texts[row]);
        sizes->findChild<QPushButton*>("OK")->click();
        Idle();
    }

    // Sends a key chord as a user would, with the main window active and the view holding focus,
    // so the window's shortcuts receive it.
    void Keys(Qt::Key key, Qt::KeyboardModifiers modifiers) {
        // The keyboard is back in the main window's view, as after a click into it.
        QApplication::setActiveWindow(form.get());
        form->Anzeige()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), form->Anzeige());
        QTest::keyClick(form->Anzeige(), key, modifiers);
        Idle();
    }

    // The Edit menu's Undo and Redo actions; their enabled state and their text name the next
    // step.
    QAction* undo = nullptr;
    QAction* redo = nullptr;
};

// Adds a floor of 4 polygons and a cuboid of 6 more, moves the selection, then deletes those 6.
// Ctrl+Z, the menu item and Ctrl+Z again undo the delete, the move and the cuboid. Ctrl+Y and
// Ctrl+Shift+Z then redo the cuboid and the move.
TEST_F(UndoFlowTest, FloorCuboidMoveDeleteThenUndoThreeTimesAndRedoTwice) {
    EXPECT_FALSE(undo->isEnabled());
    AddBySize(1, {"4", "4", nullptr, "0", "2", "2", nullptr});
    ASSERT_EQ(Scene().NumPolys, 4);
    EXPECT_EQ(undo->text().remove('&'), "Undo Add a floor");
    EXPECT_TRUE(undo->isEnabled());

    AddBySize(4, {"1", "1", "1", "0", "1", "1", nullptr});
    ASSERT_EQ(Scene().NumPolys, 10);
    EXPECT_EQ(undo->text().remove('&'), "Undo Add a cuboid");
    const std::vector<Poly> built = Polys();

    Find<QPushButton>("MoveButt0")->click();
    Idle();
    EXPECT_EQ(undo->text().remove('&'), "Undo Move");
    const std::vector<Poly> moved = Polys();
    // The move must change the bytes, or the later comparisons could not tell the moved state from
    // the built one.
    ASSERT_FALSE(Same(moved, built));

    prompts.ExpectMessage(DeleteQuestion(6), MsgStyle::YesNo, MsgAnswer::Yes);
    form->MenuItem("EditDel")->trigger();
    Idle();
    ASSERT_EQ(Scene().NumPolys, 4);
    EXPECT_EQ(undo->text().remove('&'), "Undo Delete");
    EXPECT_FALSE(redo->isEnabled());

    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(Same(Polys(), moved)) << "the deleted cuboid is back where it was moved";
    // Undoing a delete also restores the selection of the six polygons, and the polygon count
    // label follows the scene.
    EXPECT_EQ(Scene().NumSelPolys, 6);
    EXPECT_EQ(redo->text().remove('&'), "Redo Delete");
    EXPECT_EQ(form->findChild<QLabel*>("PolyCount")->text(), "10");

    undo->trigger();
    EXPECT_TRUE(Same(Polys(), built));
    EXPECT_EQ(undo->text().remove('&'), "Undo Add a cuboid");

    Keys(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Scene().NumPolys, 4);
    EXPECT_EQ(undo->text().remove('&'), "Undo Add a floor");
    EXPECT_EQ(redo->text().remove('&'), "Redo Add a cuboid");
    // After an undo the scene counts as unsaved, just as after the command itself.
    EXPECT_FALSE(Scene().Saved);

    Keys(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(Same(Polys(), built));
    // Ctrl+Shift+Z is a second redo chord next to Ctrl+Y.
    Keys(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(Same(Polys(), moved));
    EXPECT_EQ(redo->text().remove('&'), "Redo Delete");
    EXPECT_EQ(undo->text().remove('&'), "Undo Move");
}

// Undo is disabled while EditMode is 3 and while ViewMode is 2, and enabled again once both are
// back. UpdateMenus is called after each change because the action's state follows only from that
// call.
TEST_F(UndoFlowTest, UndoWaitsWhileCornersAreCollectedAndInThePreviewMenu) {
    AddBySize(1, {"4", "4", nullptr, "0", "1", "1", nullptr});
    ASSERT_TRUE(undo->isEnabled());
    Scene().EditMode = 3;
    UpdateMenus();
    EXPECT_FALSE(undo->isEnabled());
    Scene().EditMode = 1;
    Scene().ViewMode = 2;
    UpdateMenus();
    EXPECT_FALSE(undo->isEnabled()) << "the Edit menu is closed in the rendered preview";
    Scene().ViewMode = 0;
    UpdateMenus();
    EXPECT_TRUE(undo->isEnabled());
}

// The light dialog stores its boxes on every key; each box typed in is one step.
TEST_F(UndoFlowTest, TypingInTheLightDialogIsOneStepPerBox) {
    // Adding a light is a single recorded step, named after the whole light dialog.
    form->MenuItem("BuildSzeneAddLight")->trigger();
    auto* dialog = Find<QWidget>("LightForm");
    ASSERT_TRUE(dialog->isVisible());
    QApplication::setActiveWindow(dialog);
    dialog->findChild<QPushButton*>("NewLight")->click();
    Idle();
    ASSERT_EQ(Scene().NumLights, 1);
    EXPECT_EQ(undo->text().remove('&'), "Undo Add / edit directional light sources");
    const Light added = Scene().Lights[0];

    // Replaces the box's text key by key: selectAll makes the first key overwrite the old text,
    // and each key is sent as text only, with no key code.
    auto type = [](QLineEdit* box, const QString& text) {
        box->setFocus();
        box->selectAll();
        for (QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            Idle();  // each key is stored and recorded on its own
        }
    };
    auto* red = dialog->findChild<QLineEdit*>("Inp0");
    auto* green = dialog->findChild<QLineEdit*>("Inp1");
    type(red, "120");
    ASSERT_EQ(Scene().Lights[0].diffuse.r, 120);
    type(green, "45");
    ASSERT_EQ(Scene().Lights[0].diffuse.g, 45);

    // The three undos go back through the green box, the red box and then the added light, after
    // which nothing is left to undo.
    undo->trigger();
    EXPECT_EQ(Scene().Lights[0].diffuse.r, 120);
    EXPECT_EQ(Scene().Lights[0].diffuse.g, added.diffuse.g) << "the green box's keys, all of them";
    undo->trigger();
    EXPECT_EQ(Scene().Lights[0].diffuse.r, added.diffuse.r) << "the red box's keys, all of them";
    undo->trigger();
    EXPECT_EQ(Scene().NumLights, 0);
    EXPECT_FALSE(undo->isEnabled());
}
}  // namespace
