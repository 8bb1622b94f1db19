// Adding objects through the real dialogs: by size from the menu, and by clicking corners in the
// view.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "modelling/CurvedGenerators.h"
#include "modelling/ObjectBuild.h"
#include "modelling/forms/AddPolyForm.h"
#include "modelling/forms/DirectCrForm.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "modelling/forms/EditPosForm.h"
#include "modelling/forms/ObjectsWiring.h"
#include "scene/PolyOps.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/PickRequests.h"
#include "workspace/Views.h"
#include "workspace/forms/MainFormFixture.h"
#include "workspace/forms/ViewBox.h"

namespace {
// Fixture that walks the add-object chooser and the size dialog as a user would. SetUp looks both
// dialogs up once and every helper below works on those two pointers. Scripted prompts must be
// queued before the button that shows them is pressed.
class ObjectsFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ResetObjectBuild();
        ConnectObjectsToMainForm(*form);
        form->resize(1000, 700);
        // Both dialogs are looked up after ConnectObjectsToMainForm has run on the form, and later
        // helpers reuse these pointers instead of searching again.
        chooser = FindDialog<AddPolyForm>("AddPolyForm");
        sizes = FindDialog<EditPosForm>("EditPosForm");
    }

    // Clears the selection and refreshes the menus first, because BuildSzeneAddObj is disabled
    // while anything is selected. The ASSERT_TRUE returns only from this helper, so a test carries
    // on even if the chooser did not show.
    void OpenAddObject() {
        DeselectAll();
        UpdateMenus();
        form->MenuItem("BuildSzeneAddObj")->trigger();
        ASSERT_TRUE(chooser->isVisible());
    }
    QRadioButton* Option(int k) {
        // Options are found by the object name Auswahl followed by the index. The tests use 0 to
        // 11 and 14, and findChild gives null for an index with no button.
        return chooser->findChild<QRadioButton*>(QString("Auswahl%1").arg(k));
    }
    void Choose(int k) { Option(k)->click(); }
    void Press(QWidget* dialog, const char* button) {
        dialog->findChild<QPushButton*>(button)->click();
    }
    QLineEdit* Box(int row) {
        return sizes->findChild<QLineEdit*>(QString("PositionsBox%1").arg(row));
    }
    // A null entry leaves that row as it is, so a later call can change a few rows and keep the
    // rest. For example, after Type({"2", "abc", nullptr, "0", "1", "1"}), the call Type({nullptr,
    // "3", nullptr, nullptr, "0"}) changes only L and nW.
    void Type(const std::array<const char*, SizeRowCount>& texts) {
        for (int row = 0; row < SizeRowCount; ++row)
            if (texts[row]) Box(row)->setText(texts[row]);
    }
    // Reads which size rows are enabled, checking that each label is enabled exactly when its box
    // is and that every box is still empty. It therefore has to be called before Type fills
    // anything in.
    SizeRowSet EnabledRows() {
        SizeRowSet rows;
        for (int row = 0; row < SizeRowCount; ++row) {
            rows[row] = Box(row)->isEnabled();
            EXPECT_EQ(rows[row],
                      sizes->findChild<QLabel*>(QString("TextLabels%1").arg(row))->isEnabled());
            EXPECT_TRUE(Box(row)->text().isEmpty()) << row;
        }
        return rows;
    }

    // A few unselected polygons to click on, drawn so their corners can be clicked.
    void AddClickTargets() {
        // Corner k of each square is its k-th argument, so ClickCorner(0, 0) hits (-1, 0, 0) and
        // ClickCorner(2, 2) hits (1, 1, 2). The third square lies at z = 2, so two picks can span
        // depth.
        AddPoly({-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {0, 0, 0}, true, 3);
        AddPoly({1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, true, 3);
        AddPoly({0, 0, 2}, {0, 1, 2}, {1, 1, 2}, {1, 0, 2}, true, 3);
        // The view is redrawn after the polygons exist, before any ClickCorner reads
        // Scene().ScreenCorners.
        UpdateMenus();
        RedrawView();
    }
    void ClickCorner(int16_t poly, int corner) {
        const ScreenQuad& q = Scene().ScreenCorners[poly];
        // Scene().ScreenCorners holds the corner's position from the last drawing; divided by 15,
        // it is used as a point in the view widget.
        const QPointF at(q.x[corner] / 15, q.y[corner] / 15);
        auto* view = form->Anzeige();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The press reports the left button as held and the release reports none, as Qt does
            // for a button that has just gone up.
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }
    // OK in the add-object dialog with a by-click option: its start messages come.
    void StartByClick(int option, int16_t needed, const char* second) {
        OpenAddObject();
        Choose(option);
        prompts.ExpectMessage(PickCountMessage(needed), MsgStyle::InfoOk);
        if (second) prompts.ExpectMessage(second, MsgStyle::InfoOk);
        Press(chooser, "OK");
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(3, Scene().EditMode);
    }

    // Set in SetUp; null before it.
    AddPolyForm* chooser = nullptr;
    EditPosForm* sizes = nullptr;
};

constexpr const char* TwoCorners =
    "Please select two points to define the coordinates of the corners left, lower and right, "
    "upper.";

TEST_F(ObjectsFlowTest, EveryObjectBySizeThroughBothDialogs) {
    // One object built by size. option is the chooser index and texts go into the size rows. polys
    // is how many polygons the object adds. Corner `corner` of new polygon `poly`, counted from
    // the first one added, must land at `at`.
    struct Case {
        int option;
        std::array<const char*, SizeRowCount> texts;  // W, L, H, B, nW, nL, R
        int16_t polys;
        int16_t poly;
        int16_t corner;
        Vec3 at;
    };
    const Case cases[] = {
        {0, {"2", "3", nullptr, "1"}, 1, 0, 0, {0, 1, 3}},
        {1, {"2", "3", nullptr, "1", "2", "3"}, 6, 5, 2, {2, 1, 0}},
        {2, {"2", nullptr, "3", "1", "1", "1"}, 1, 0, 0, {0, 4, 0}},
        {3, {"4", "4", "1", "0", "4", "1"}, 4, 1, 1, {2, 1, 4}},
        {4, {"1", "2", "3", "0.5", "1", "1"}, 6, 1, 0, {0, 3.5f, 0}},
        {5, {"2", "2", "3", "0", "1", "1"}, 5, 1, 2, {1, 3, 1}},
        {6, {"2", "6", "3", "0", "6", "1"}, 6, 0, 0, {2, 0, 3}},
        // The ball rests on the begin height: centre (0, B + R, 0), its lowest corner at B.
        {7, {nullptr, nullptr, nullptr, "5", "6", "6", "1"}, 36, 0, 0, {0, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        const int16_t before = Scene().NumPolys;
        OpenAddObject();
        Choose(c.option);
        Press(chooser, "OK");
        EXPECT_FALSE(chooser->isVisible());
        ASSERT_TRUE(sizes->isVisible());
        EXPECT_EQ(RowsForObject(c.option), EnabledRows());
        QLineEdit* first = nullptr;
        // Walks from the last row down, so first ends on the enabled row with the lowest index,
        // which must hold the focus.
        for (int row = SizeRowCount - 1; row >= 0; --row)
            if (Box(row)->isEnabled()) first = Box(row);
        EXPECT_EQ(first, sizes->focusWidget());
        Type(c.texts);
        // Only option 3 asks a yes/no curvature question on OK; the scripted Yes lets the build go
        // on.
        if (c.option == 3)
            prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
        Press(sizes, "OK");
        EXPECT_FALSE(sizes->isVisible());
        // ASSERT, since the corner read below indexes into the new polygons.
        ASSERT_EQ(before + c.polys, Scene().NumPolys);
        EXPECT_EQ(c.polys, Scene().NumSelPolys);
        EXPECT_EQ(1, Scene().SelKind);
        // Polygons are counted from before, the scene size ahead of this case; option 1, for
        // example, reads polygon before + 5, the last of its six.
        const Vec3 at = CornerPos(before + c.poly, c.corner);
        EXPECT_NEAR(c.at.x, at.x, 1e-5);
        EXPECT_NEAR(c.at.y, at.y, 1e-5);
        EXPECT_NEAR(c.at.z, at.z, 1e-5);
        EXPECT_FALSE(form->MenuItem("BuildSzeneAddObj")->isEnabled());  // a selection exists
    }
}

TEST_F(ObjectsFlowTest, TheAddObjectDialogsRules) {
    OpenAddObject();
    EXPECT_EQ("Add object", chooser->windowTitle());
    EXPECT_TRUE(Option(0)->isChecked());
    EXPECT_FALSE(chooser->findChild<QGroupBox*>("SecFr")->isEnabled());  // nothing to click on
    // With an empty scene, option 11 is greyed as well.
    EXPECT_FALSE(Option(11)->isEnabled());
    Choose(5);
    Press(chooser, "Cancel");
    EXPECT_FALSE(chooser->isVisible());

    AddClickTargets();
    OpenAddObject();
    EXPECT_TRUE(Option(5)->isChecked());  // a by-size option stays chosen
    EXPECT_TRUE(Option(11)->isEnabled());
    Choose(11);
    EXPECT_FALSE(Option(5)->isChecked());  // one choice across all four frames
    // Both start messages are queued before Enter, which acts as OK here.
    prompts.ExpectMessage(PickCountMessage(2), MsgStyle::InfoOk);
    prompts.ExpectMessage(TwoCorners, MsgStyle::InfoOk);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(Option(11), &enter);  // Enter on an option is OK
    EXPECT_EQ(4, Scene().PickAction);
    EXPECT_FALSE(chooser->isVisible());

    // The chooser is hidden by now, so Escape goes to the view, where the click request is
    // pending.
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form->Anzeige(), &esc);
    OpenAddObject();
    EXPECT_TRUE(Option(0)->isChecked());  // back to the first option after a by-click use
}

TEST_F(ObjectsFlowTest, DirectCreatorButtonHidesTheDialogAndShowsTheCreator) {
    int asked = 0;
    // Counts emissions of directCreatorRequested, to show that DiCr emits it exactly once.
    QObject::connect(chooser, &AddPolyForm::directCreatorRequested, [&asked] { ++asked; });
    OpenAddObject();
    Press(chooser, "DiCr");
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(1, asked);
    EXPECT_FALSE(sizes->isVisible());
    // ASSERT before TheDirectCreator() is dereferenced below.
    ASSERT_NE(nullptr, TheDirectCreator());
    EXPECT_TRUE(TheDirectCreator()->isVisible());
    EXPECT_EQ(form.get(), TheDirectCreator()->parentWidget());
}

TEST_F(ObjectsFlowTest, SizeDialogKeepsTheTextsOnBadInputAndCancelGoesBack) {
    OpenAddObject();
    Choose(1);
    Press(chooser, "OK");
    // Row 1 (L) holds letters, so OK shows the input message and leaves the dialog open with every
    // text as typed.
    Type({"2", "abc", nullptr, "0", "1", "1"});
    prompts.ExpectMessage(InputsNotCorrectMessage, MsgStyle::InfoOk);
    Press(sizes, "OK");
    EXPECT_TRUE(sizes->isVisible());
    EXPECT_EQ("abc", Box(1)->text());
    // Only L and nW change while W stays 2 and B stays 0, so the one thing left wrong is nW = 0.
    Type({nullptr, "3", nullptr, nullptr, "0"});
    Press(sizes, "OK");  // no polygons in width: nothing, silently
    EXPECT_TRUE(sizes->isVisible());
    EXPECT_EQ(0, Scene().NumPolys);
    // Cancel returns to the chooser with option 1 still chosen.
    Press(sizes, "Cancel");
    EXPECT_FALSE(sizes->isVisible());
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(Option(1)->isChecked());
    // Shown again, the size dialog starts empty.
    Press(chooser, "OK");
    EXPECT_TRUE(Box(0)->text().isEmpty());
}

TEST_F(ObjectsFlowTest, FloorByClickingFourCorners) {
    AddClickTargets();
    StartByClick(9, 4, nullptr);
    ClickCorner(0, 0);  // (-1, 0, 0)
    ClickCorner(1, 3);  // (2, 0, 0)
    ClickCorner(2, 3);  // (1, 0, 2)
    // Three picks are not enough; the size dialog waits for the fourth.
    EXPECT_FALSE(sizes->isVisible());
    ClickCorner(2, 0);  // (0, 0, 2)
    ASSERT_TRUE(sizes->isVisible());
    // 2 is the PickAction the floor request keeps while it is pending, as
    // CancelOfTheSizeDialogKeepsTheRequestPending also checks.
    EXPECT_EQ(RowsForPickAction(2), EnabledRows());
    EXPECT_EQ(3, Scene().EditMode);  // pending until OK
    // nW = nL = 2 splits the floor into 2 × 2 = 4 polygons after the three targets: 3 + 4 = 7,
    // with the new ones at indices 3 to 6.
    Type({nullptr, nullptr, nullptr, nullptr, "2", "2"});
    Press(sizes, "OK");
    EXPECT_FALSE(sizes->isVisible());
    ASSERT_EQ(7, Scene().NumPolys);
    EXPECT_EQ(MakeVec(-1, 0, 0), CornerPos(3, 0));
    EXPECT_EQ(MakeVec(1, 0, 2), CornerPos(6, 2));
    EXPECT_EQ(2, Scene().Polys[3].Visibility);
    // Once OK has built the floor, EditMode is back to 1 and the pick action is cleared.
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ(0, Scene().PickAction);
    EXPECT_TRUE(Find<QComboBox>("Wahlmodus")->isEnabled());
}

// The status line keeps the request's instruction after its message box has gone.
TEST_F(ObjectsFlowTest, TheStatusLineFollowsAFloorByClicking) {
    AddClickTargets();
    auto* status = Find<QLabel>("StatusText");
    StartByClick(9, 4, nullptr);
    EXPECT_EQ("Floor by clicking: pick corner 1 of 4 — Enter starts over, Esc cancels",
              status->text());
    ClickCorner(0, 0);
    ClickCorner(1, 3);
    EXPECT_EQ("Floor by clicking: pick corner 3 of 4 — Enter starts over, Esc cancels",
              status->text());
    // Enter sent to the view drops the two picks already made, so the count starts again at corner
    // 1.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(form->Anzeige(), &enter);
    EXPECT_EQ("Floor by clicking: pick corner 1 of 4 — Enter starts over, Esc cancels",
              status->text());
    // The same four corners as in FloorByClickingFourCorners.
    for (auto [poly, corner] : {std::pair{0, 0}, {1, 3}, {2, 3}, {2, 0}}) ClickCorner(poly, corner);
    ASSERT_TRUE(sizes->isVisible());
    EXPECT_EQ("Floor by clicking: all 4 corners picked — Esc cancels", status->text());
    Type({nullptr, nullptr, nullptr, nullptr, "1", "1"});
    Press(sizes, "OK");
    EXPECT_EQ("Edit polygons — scale 100 pixels per metre", status->text());
}

TEST_F(ObjectsFlowTest, CuboidByClickingTwoCorners) {
    AddClickTargets();
    // Option 11 needs two picks and shows TwoCorners as its second start message.
    StartByClick(11, 2, TwoCorners);
    ClickCorner(0, 3);  // (0, 0, 0)
    ClickCorner(2, 2);  // (1, 1, 2)
    ASSERT_TRUE(sizes->isVisible());
    // nW = nL = 1 gives one polygon per face: 3 + 6 = 9, and all six new ones are selected.
    Type({nullptr, nullptr, nullptr, nullptr, "1", "1"});
    Press(sizes, "OK");
    ASSERT_EQ(9, Scene().NumPolys);
    EXPECT_EQ(MakeVec(1, 0, 2), CornerPos(3, 2));  // the bottom face
    EXPECT_EQ(MakeVec(0, 1, 0), CornerPos(4, 0));  // the top face
    EXPECT_EQ(6, Scene().NumSelPolys);
}

TEST_F(ObjectsFlowTest, BallByClickingItsCentreAndASurfacePoint) {
    AddClickTargets();
    StartByClick(14, 2,
                 "Please select two points. The first is the midpoint of the ball and the second "
                 "is any point on the surface of the ball.");
    // The centre (1, 0, 0) and the surface point (1, 1, 0) are 1 apart, so the radius is 1.
    ClickCorner(1, 0);  // (1, 0, 0)
    ClickCorner(1, 1);  // (1, 1, 0)
    ASSERT_TRUE(sizes->isVisible());
    Type({nullptr, nullptr, nullptr, nullptr, "5", "6"});
    // nW = 5 with nL = 6 is refused with BallCountMessage and the dialog stays open. Then 6 and 6
    // give 6 × 6 = 36 polygons, so 3 + 36 = 39.
    prompts.ExpectMessage(BallCountMessage, MsgStyle::InfoOk);
    Press(sizes, "OK");
    EXPECT_TRUE(sizes->isVisible());
    Type({nullptr, nullptr, nullptr, nullptr, "6", "6"});
    Press(sizes, "OK");
    ASSERT_EQ(39, Scene().NumPolys);
    // Every corner of the 36 new polygons lies at the radius, 1, from the centre.
    for (int16_t i = 3; i < 39; ++i)
        for (int16_t c = 0; c < 4; ++c)
            EXPECT_NEAR(1, std::sqrt(DistSq(CornerPos(i, c), MakeVec(1, 0, 0))), 1e-5);
    EXPECT_EQ(1, Scene().EditMode);
}

TEST_F(ObjectsFlowTest, CancelOfTheSizeDialogKeepsTheRequestPending) {
    AddClickTargets();
    StartByClick(9, 4, nullptr);
    // All four corners of square 0 complete the floor request.
    for (int c = 0; c < 4; ++c) ClickCorner(0, c);
    ASSERT_TRUE(sizes->isVisible());
    Press(sizes, "Cancel");
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_TRUE(Option(0)->isChecked());
    EXPECT_EQ(2, Scene().PickAction);
    EXPECT_EQ(3, Scene().EditMode);
}
// "Get length" started while the size dialog is open: back in the dialog every row is greyed
// (the request builds nothing), and its OK ends the request and closes the dialog.
TEST_F(ObjectsFlowTest, OkOfTheSizeDialogEndsARequestThatBuildsNothing) {
    AddClickTargets();
    OpenAddObject();
    Choose(1);
    Press(chooser, "OK");
    ASSERT_TRUE(sizes->isVisible());
    // The distance request shows its message when its menu item runs, so the message is queued
    // first.
    prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
    // The main window is made active for its menu command, and the size dialog is made active
    // again before its rows are read.
    QApplication::setActiveWindow(form.get());
    form->MenuItem("EditGetLen")->trigger();
    ASSERT_EQ(PickActions::GetLength, Scene().PickAction);
    ClickCorner(0, 0);  // one of the two corners
    QApplication::setActiveWindow(sizes);
    EXPECT_EQ(SizeRowSet{}, EnabledRows());

    Press(sizes, "OK");
    EXPECT_FALSE(sizes->isVisible());
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ(0, Scene().PickAction);
    // The half-done pick is dropped and no polygon is added, leaving only the three targets.
    EXPECT_EQ(0, Scene().NumPicked);
    EXPECT_EQ(3, Scene().NumPolys);
    EXPECT_TRUE(Find<QComboBox>("Wahlmodus")->isEnabled());
}
}  // namespace
