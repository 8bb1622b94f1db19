// The view's real mouse and key events and the main window's camera and pick commands, in each
// edit mode.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>

#include "MainFormFixture.h"
#include "modelling/ObjectBuild.h"
#include "modelling/forms/AddPolyForm.h"
#include "modelling/forms/ObjectsWiring.h"
#include "scene/PolyOps.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/forms/ViewBox.h"

namespace {
class ViewEventsFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        form->resize(1000, 700);
        view = Find<ViewBox>("Anzeige");
        // Two unit squares lie side by side at x -1 to 0 and 1 to 2, a metre apart. Redrawing
        // fills ScreenCorners with their projected corners for the helpers below.
        AddPoly({-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {0, 0, 0}, true, 3);
        AddPoly({1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, true, 3);
        UpdateMenus();
        RedrawView();
    }

    // Pixel positions of what the last draw cached.
    QPointF Centre(int16_t i) const {
        // ScreenCorners are in twips: the sum of the four corners divided by 60 is their mean
        // divided by 15, one pixel per 15 twips.
        const ScreenQuad& q = Scene().ScreenCorners[i];
        return QPointF((q.x[0] + q.x[1] + q.x[2] + q.x[3]) / 60,
                       (q.y[0] + q.y[1] + q.y[2] + q.y[3]) / 60);
    }
    QPointF Corner(int16_t i, int c) const {
        const ScreenQuad& q = Scene().ScreenCorners[i];
        return QPointF(q.x[c] / 15, q.y[c] / 15);
    }

    // A mouse event carries the keyboard's modifiers at the moment it happens.
    void Mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // A release carries no held buttons and every other event the left one, as Qt reports a
        // real left click.
        const Qt::MouseButtons buttons =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        // The global position is mapped from the view's own position, so handlers that read either
        // one agree.
        QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(view, &event);
    }
    void Click(QPointF at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, at, modifiers);
        Mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(view, &event);
    }
    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Key(QEvent::KeyPress, key, modifiers);
        Key(QEvent::KeyRelease, key, modifiers);
    }
    void Trigger(const char* item) { form->MenuItem(item)->trigger(); }

    ViewBox* view = nullptr;
};

// A plain click selects polygon 0 and enables Delete, and a Ctrl-click adds polygon 1. A click in
// empty space clears the selection. A drag from past polygon 1's centre to before polygon 0's
// centre then rubber-bands both.
TEST_F(ViewEventsFlowTest, EditPolygonsClickCtrlClickAndRubberBand) {
    Click(Centre(0));
    EXPECT_EQ(1, Scene().Polys[0].Sel);
    EXPECT_EQ(1, Scene().NumSelPolys);
    EXPECT_TRUE(form->MenuItem("EditDel")->isEnabled());

    // Ctrl goes down and up as key events around the click, as it would on a real keyboard, as
    // well as in the click's modifiers.
    Key(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
    Click(Centre(1), Qt::ControlModifier);
    Key(QEvent::KeyRelease, Qt::Key_Control);
    EXPECT_EQ(2, Scene().NumSelPolys);

    Click(QPointF(2, 2));  // nothing near: the selection goes
    EXPECT_EQ(0, Scene().NumSelPolys);

    // 20 pixels beyond each centre, so the band encloses both centres.
    const QPointF from = Centre(1) + QPointF(20, 20), to = Centre(0) - QPointF(20, 20);
    Mouse(QEvent::MouseButtonPress, from);
    Mouse(QEvent::MouseMove, (from + to) / 2);
    Mouse(QEvent::MouseMove, to);
    Mouse(QEvent::MouseButtonRelease, to);
    EXPECT_EQ(2, Scene().NumSelPolys);
}

// Ctrl+H opens "Add object", which takes the keyboard, so the view never sees Ctrl let go.
TEST_F(ViewEventsFlowTest, CtrlReleasedInADialogOpenedByItsShortcutEndsCtrlClicks) {
    // The add-object actions must be wired and the form active for Ctrl+H to open the dialog.
    ResetObjectBuild();
    ConnectObjectsToMainForm(*form);
    DeselectAll();
    UpdateMenus();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    view->setFocus();
    QTest::keyPress(view, Qt::Key_H, Qt::ControlModifier);  // Ctrl goes down in the view
    auto* chooser = Find<AddPolyForm>("AddPolyForm");
    ASSERT_TRUE(chooser->isVisible());
    QTest::keyRelease(chooser, Qt::Key_H, Qt::ControlModifier);  // H and Ctrl come up there

    // The view saw Ctrl go down but never come up, yet this click must act as a plain one that
    // replaces the selection.
    Click(Centre(0));
    EXPECT_EQ(1, Scene().NumSelPolys);
    Click(QPointF(2, 2));  // empty space
    EXPECT_EQ(0, Scene().NumSelPolys);
    chooser->hide();
}

TEST_F(ViewEventsFlowTest, EditPointsPicksACornerAndThePositionButtonsMoveIt) {
    auto* list = Find<QComboBox>("Wahlmodus");
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // the test emits it. List entry 1 is edit mode 2.
    list->setCurrentIndex(1);
    emit list->activated(1);
    EXPECT_EQ(2, Scene().EditMode);
    // Picking a corner sets selection kind 2 and disables the rotate buttons.
    Click(Corner(1, 0));
    ASSERT_EQ(1, Scene().NumPicked);
    EXPECT_EQ((PickedPoint{1, 0, 0}), Scene().PickedPoints[0]);
    EXPECT_EQ(2, Scene().SelKind);
    EXPECT_FALSE(Find<QAbstractButton>("RotateButt0")->isEnabled());

    // With MoveDiff 0.25 the corner rises to y 0.25; the corner at the same place in the second
    // triangle moves with it, and the others stay.
    Find<QAbstractButton>("MoveButt2")->click();  // y +
    EXPECT_EQ(MakeVec(1, 0.25f, 0), VertexPos(Scene().Polys[1].Tri[0][0]));
    EXPECT_EQ(MakeVec(1, 0.25f, 0), VertexPos(Scene().Polys[1].Tri[1][2]));
    EXPECT_EQ(MakeVec(1, 1, 0), VertexPos(Scene().Polys[1].Tri[0][1]));
}

TEST_F(ViewEventsFlowTest, EditPointsExtendedDragsNeighboursWithTheFalloff) {
    auto* list = Find<QComboBox>("Wahlmodus");
    // Entry 2 picks with selection kind 3. The picked corner moves the full 0.25 and the corner 1
    // m away moves 0.1875, three quarters of the step.
    list->setCurrentIndex(2);
    emit list->activated(2);
    Click(Corner(1, 0));  // (1, 0, 0); (0, 0, 0) of polygon 0 is 1 m away
    EXPECT_EQ(3, Scene().SelKind);
    Find<QAbstractButton>("MoveButt4")->click();  // z +
    EXPECT_EQ(MakeVec(1, 0, 0.25f), VertexPos(Scene().Polys[1].Tri[0][0]));
    EXPECT_EQ(MakeVec(0, 0, 0.1875f), VertexPos(Scene().Polys[0].Tri[1][1]));
}

// Get length starts pick action 13 in edit mode 3 and disables the mode list. The corners (-1, 0,
// 0) and (2, 0, 0) are 3 m apart, and measuring them ends the request back in mode 1.
TEST_F(ViewEventsFlowTest, GetLengthRequestThroughMenuClicksAndEnter) {
    prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
    Trigger("EditGetLen");
    EXPECT_EQ(3, Scene().EditMode);
    EXPECT_FALSE(Find<QComboBox>("Wahlmodus")->isEnabled());
    Click(Corner(0, 0));
    EXPECT_EQ(1, Scene().NumPicked);
    Press(Qt::Key_Return);  // the corners go, the request stays
    EXPECT_EQ(0, Scene().NumPicked);
    EXPECT_EQ(13, Scene().PickAction);
    Click(Corner(0, 0));
    // The result message is expected before the second click, because that click shows it.
    prompts.ExpectMessage("The distance between the two points is 3 meters.", MsgStyle::InfoOk);
    Click(Corner(1, 3));  // (2, 0, 0)
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ(0, Scene().PickAction);
    EXPECT_TRUE(Find<QComboBox>("Wahlmodus")->isEnabled());
}

// "Edit points": a corner of polygon 1 picked, stepped down and up again (so the near-point list
// is built and the corner is back at (1, 0, 0)), then "Get length" started with it.
class EndOfRequestFlowTest : public ViewEventsFlowTest {
protected:
    void SetUp() override {
        ViewEventsFlowTest::SetUp();
        auto* list = Find<QComboBox>("Wahlmodus");
        list->setCurrentIndex(1);
        emit list->activated(1);
        Click(Corner(1, 0));
        Find<QAbstractButton>("MoveButt3")->click();
        Find<QAbstractButton>("MoveButt2")->click();
        ASSERT_GT(Scene().NumNearPoints, 0);
        prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
        Trigger("EditGetLen");
        // The corner picked while editing points counts as the request's first corner.
        ASSERT_EQ(1, Scene().NumPicked);
    }

    // After the request the Position button moves the camera, not the corner that was picked.
    void ExpectNothingLeftPicked() {
        EXPECT_EQ(0, Scene().SelKind);
        EXPECT_EQ(0, Scene().NumNearPoints);
        EXPECT_TRUE(Find<QAbstractButton>("RotateButt0")->isEnabled());
        // With nothing picked, MoveButt2 moves the camera up 0.25 from y 2, so the corner stays at
        // (1, 0, 0) and CamPos becomes (0, 2.25, -5).
        Find<QAbstractButton>("MoveButt2")->click();
        EXPECT_EQ(MakeVec(1, 0, 0), VertexPos(Scene().Polys[1].Tri[0][0]));
        EXPECT_EQ(MakeVec(0, 2.25f, -5), Scene().CamPos);
    }
};

TEST_F(EndOfRequestFlowTest, ACompletedRequestLeavesNoPickedCorner) {
    // The kept corner (1, 0, 0) and the clicked (-1, 0, 0) are 2 m apart.
    prompts.ExpectMessage("The distance between the two points is 2 meters.", MsgStyle::InfoOk);
    Click(Corner(0, 0));  // (-1, 0, 0)
    ASSERT_EQ(0, Scene().PickAction);
    ExpectNothingLeftPicked();
}

TEST_F(EndOfRequestFlowTest, EscLeavesNoPickedCorner) {
    Press(Qt::Key_Escape);
    ASSERT_EQ(0, Scene().PickAction);
    ExpectNothingLeftPicked();
}

// The controls above the view are clicked with the mouse; the keys then still reach the view.
TEST_F(ViewEventsFlowTest, TheKeyboardStaysWithTheViewAfterAControlIsClicked) {
    form->show();
    QApplication::setActiveWindow(form.get());
    // Presses and releases at the control's centre; a popup the click opened on a combo box is
    // closed again so it does not take the keys.
    auto mouseClick = [](QWidget* control) {
        const QPointF at = QRectF(control->rect()).center();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, control->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(control, &event);
        }
        if (auto* list = qobject_cast<QComboBox*>(control)) list->hidePopup();
    };
    // Keys go to whichever widget has focus, as real typing does, not straight to the view.
    auto keyboard = [](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
        QKeyEvent event(type, key, modifiers);
        if (QWidget* focused = QApplication::focusWidget())
            QApplication::sendEvent(focused, &event);
    };
    // For each control the test selects polygon 0 and clicks the control. The view must then still
    // hold focus, so that a Ctrl-click adds polygon 1 and keypad plus zooms.
    for (const char* name :
         {"MoveButt0", "RotateButt0", "PosReset", "RotReset", "Wahlmodus", "NearMoveCheck"}) {
        Click(Centre(0));
        mouseClick(Find(name));
        EXPECT_EQ(QApplication::focusWidget(), view) << name;
        keyboard(QEvent::KeyPress, Qt::Key_Control, Qt::ControlModifier);
        Click(Centre(1), Qt::ControlModifier);
        keyboard(QEvent::KeyRelease, Qt::Key_Control, Qt::NoModifier);
        EXPECT_EQ(2, Scene().NumSelPolys) << name << ": Ctrl-click keeps the selection";
        const int16_t scale = Workspace().settings.PixPerMeter;
        keyboard(QEvent::KeyPress, Qt::Key_Plus, Qt::KeypadModifier);
        EXPECT_GT(Workspace().settings.PixPerMeter, scale) << name << ": keypad plus zooms";
    }
}

TEST_F(ViewEventsFlowTest, EscCancelsARequestStartedFromTheMenu) {
    // Connecting polygons needs a selected polygon and starts pick action 9. Esc ends it, returns
    // to mode 1 and also clears the selection.
    SelectPoly(0);
    UpdateMenus();
    prompts.ExpectMessage(
        "Please select first a point of a selected polygon and then a point of a not selected "
        "polygon.",
        MsgStyle::InfoOk);
    Trigger("EditSzeneConnPoly");
    EXPECT_EQ(9, Scene().PickAction);
    Press(Qt::Key_Escape);
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ(0, Scene().PickAction);
    EXPECT_EQ(0, Scene().NumSelPolys);
}

TEST_F(ViewEventsFlowTest, KeypadZoomsAndTheCameraButtonsMoveTheView) {
    // Keypad plus and minus step PixPerMeter by 10 from 100.
    Press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(110, Workspace().settings.PixPerMeter);
    Press(Qt::Key_Plus);  // the plus key of the main keyboard does nothing
    EXPECT_EQ(110, Workspace().settings.PixPerMeter);
    Press(Qt::Key_Minus, Qt::KeypadModifier);
    EXPECT_EQ(100, Workspace().settings.PixPerMeter);

    // The camera starts at (0, 2, -5). MoveButt0 adds 0.25 to x, PosReset returns to (0, 0, -5),
    // and RotateButt3 turns y by -5 degrees at 0.017453 radians each.
    Find<QAbstractButton>("MoveButt0")->click();
    EXPECT_EQ(MakeVec(0.25f, 2, -5), Scene().CamPos);
    Find<QAbstractButton>("PosReset")->click();
    EXPECT_EQ(MakeVec(0, 0, -5), Scene().CamPos);
    Find<QAbstractButton>("RotateButt3")->click();
    EXPECT_FLOAT_EQ(-5 * 0.017453f, Scene().CamRot.y);
    Find<QAbstractButton>("RotReset")->click();
    EXPECT_EQ(MakeVec(0, 0, 0), Scene().CamRot);

    // ViewEdit and ViewDG set view modes 1 and 0, and the menu item shows a check for the mode in
    // use.
    Trigger("ViewEdit");
    EXPECT_EQ(1, Scene().ViewMode);
    EXPECT_TRUE(form->MenuItem("ViewEdit")->isChecked());
    Trigger("ViewDG");
    EXPECT_EQ(0, Scene().ViewMode);
}

TEST_F(ViewEventsFlowTest, TheViewShowsTheRubberBandAndRemovesItOnRelease) {
    // Each move removes the old band before drawing the new one, and release removes the last
    // band, leaving the image exactly as before.
    const QImage before = view->Image().copy();
    Mouse(QEvent::MouseButtonPress, QPointF(10, 10));
    Mouse(QEvent::MouseMove, QPointF(60, 50));
    // The image's pixel under a position of the view, on a screen of any resolution.
    auto at = [this](const QImage& image, int x, int y) {
        const qreal ratio = view->devicePixelRatioF();
        return image.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) & 0xFFFFFF;
    };
    const QImage banded = view->Image().copy();
    EXPECT_EQ(0u, at(banded, 35, 10)) << "white under the band turns black";
    Mouse(QEvent::MouseMove, QPointF(80, 70));
    // (35, 50) lay on the first band's bottom edge and is now inside the second band.
    EXPECT_EQ(0xFFFFFFu, at(view->Image(), 35, 50)) << "the old band is gone";
    Mouse(QEvent::MouseButtonRelease, QPointF(80, 70));
    EXPECT_EQ(before, view->Image());
}
}  // namespace
