// The transform dialogs and the Edit and Adjustments commands, driven through the real menu
// items and widgets of the main window.
#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "modelling/CopyPaste.h"
#include "modelling/Subdivide.h"
#include "modelling/Transforms.h"
#include "modelling/Weld.h"
#include "modelling/forms/RotateMirror.h"
#include "modelling/forms/Stretch.h"
#include "modelling/forms/ToolsWiring.h"
#include "modelling/forms/ViewForm.h"
#include "scene/PolyOps.h"
#include "scene/VectorMath.h"
#include "support/TempFolder.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/forms/MainFormFixture.h"
#include "workspace/forms/ViewBox.h"

namespace {
// Fixture that builds and shows the main form with the tool commands connected. Tests add squares,
// fire menu items and work the dialogs through the widgets' object names.
class ToolsFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ConnectToolsToMainForm(*form);
        form->resize(1000, 700);
        form->show();
    }

    // Unit squares at x = 0, 2, 4 …; the first `selected` of them selected.
    void AddSquares(int count, int selected) {
        for (int k = 0; k < count; ++k) {
            const auto x = static_cast<float>(2 * k);
            AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, k >= selected, 3);
        }
        UpdateMenus();
        RedrawView();
    }

    // Fails the test when the item is disabled. As an ASSERT in a void helper, it returns only
    // from Trigger, and the calling test carries on.
    void Trigger(const char* item) {
        QAction* action = form->MenuItem(item);
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    // Finds a child by object name and records a failure naming it when none exists. Null is then
    // returned, and only the caption loop checks for it.
    template <typename T = QWidget>
    T* In(QWidget* dialog, const char* name) {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void Click(QWidget* dialog, const char* button) { In<QPushButton>(dialog, button)->click(); }
};

TEST_F(ToolsFlowTest, DialogsShowTheirCaptionsUnderTheirControlNames) {
    auto* rotate = FindDialog<RotateMirror>("RotateMirror");
    auto* stretch = FindDialog<Stretch>("Stretch");
    auto* visibility = FindDialog<ViewForm>("ViewForm");
    EXPECT_EQ(rotate->windowTitle(), "Rotate / mirror");
    EXPECT_EQ(stretch->windowTitle(), "Stretch / compress");
    EXPECT_EQ(visibility->windowTitle(), "Set visibility");
    struct Case {
        QWidget* dialog;
        const char* name;
        const char* caption;
    };
    const Case cases[] = {
        {rotate, "RotCheck0", "Rotate around the x axis,"},
        {rotate, "RotCheck2", "Rotate around the z axis,"},
        {rotate, "MirrCheck1", "Mirror at the y axis."},
        {rotate, "DoIt", "OK"},
        {rotate, "Cancel", "Cancel"},
        {stretch, "Check0", "Stretch the x axis with factor"},
        {stretch, "Check2", "Stretch the z axis with factor"},
        {stretch, "DoIt", "OK"},
        {visibility, "ViewOption0", "Only visible on the front side"},
        {visibility, "ViewOption1", "Only visible on the back side"},
        {visibility, "ViewOption2", "Visible on both sides (not recommended)"},
        {visibility, "ViewChange", "Change visibility"},
        {visibility, "Accept", "Done"},
        {visibility, "Cancel", "Cancel"},
    };
    for (const Case& c : cases) {
        auto* button = In<QAbstractButton>(c.dialog, c.name);
        if (button) {
            // remove('&') drops the mnemonic markers, so only the visible words are compared.
            EXPECT_EQ(button->text().remove('&'), c.caption) << c.name;  // the words
        }
    }
    // These lookups only check that each box exists; In records any that is missing.
    for (const char* box : {"Dreh0", "Dreh1", "Dreh2"}) In<QLineEdit>(rotate, box);
    for (const char* box : {"Stret0", "Stret1", "Stret2"}) In<QLineEdit>(stretch, box);
    // The check boxes sit in frames whose title property reads Rotate or Mirror.
    EXPECT_EQ(In<QCheckBox>(rotate, "RotCheck1")->parentWidget()->property("title"), "Rotate");
    EXPECT_EQ(In<QCheckBox>(rotate, "MirrCheck1")->parentWidget()->property("title"), "Mirror");
}

TEST_F(ToolsFlowTest, RotateMirrorTurnsTheSelectionAndOpensCleared) {
    AddSquares(2, 1);
    Trigger("EditSzeneRotate");
    auto* dialog = FindDialog<RotateMirror>("RotateMirror");
    ASSERT_TRUE(dialog->isVisible());
    // A 180-degree turn about z plus a mirror at y, applied to the selected square 0 only.
    In<QCheckBox>(dialog, "RotCheck2")->setChecked(true);
    In<QLineEdit>(dialog, "Dreh2")->setText("180");
    In<QCheckBox>(dialog, "MirrCheck1")->setChecked(true);
    Click(dialog, "DoIt");
    EXPECT_FALSE(dialog->isVisible());
    // About the centre (0.5, 0.5): a half turn takes A (0, 0) to (1, 1), the mirror at y to (1, 0).
    const Vec3 a = CornerPos(0, 0);
    EXPECT_NEAR(a.x, 1, 1e-4);
    EXPECT_NEAR(a.y, 0, 1e-4);
    // Square 1 was not selected and keeps its corner.
    EXPECT_EQ(CornerPos(1, 0), MakeVec(2, 0, 0));
    EXPECT_FALSE(Scene().Saved);

    Trigger("EditSzeneRotate");
    EXPECT_FALSE(In<QCheckBox>(dialog, "RotCheck2")->isChecked());
    EXPECT_FALSE(In<QCheckBox>(dialog, "MirrCheck1")->isChecked());
    EXPECT_EQ(In<QLineEdit>(dialog, "Dreh2")->text(), "");
}

TEST_F(ToolsFlowTest, AnInvalidAngleKeepsTheDialogOpenWithWhatWasTyped) {
    AddSquares(1, 1);
    Trigger("EditSzeneRotate");
    auto* dialog = FindDialog<RotateMirror>("RotateMirror");
    In<QCheckBox>(dialog, "RotCheck0")->setChecked(true);
    // A word instead of a number: OK shows the invalid-number message and leaves everything as
    // typed.
    In<QLineEdit>(dialog, "Dreh0")->setText("ninety");
    prompts.ExpectMessage(InvalidTypedNumberMessage, MsgStyle::InfoOk);
    Click(dialog, "DoIt");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(In<QLineEdit>(dialog, "Dreh0")->text(), "ninety");
    // Nothing moved; corner 1 of the square is still (0, 1, 0).
    EXPECT_EQ(CornerPos(0, 1), MakeVec(0, 1, 0));
    Click(dialog, "Cancel");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(ToolsFlowTest, StretchOpensWithFactorOneOnEveryAxis) {
    AddSquares(1, 1);
    Trigger("EditSzeneStretch");
    auto* dialog = FindDialog<Stretch>("Stretch");
    ASSERT_TRUE(dialog->isVisible());
    for (const char* check : {"Check0", "Check1", "Check2"})
        EXPECT_TRUE(In<QCheckBox>(dialog, check)->isChecked()) << check;
    for (const char* box : {"Stret0", "Stret1", "Stret2"})
        EXPECT_EQ(In<QLineEdit>(dialog, box)->text(), "1") << box;
    // Factor 3 on x about the centre 0.5 takes corner 2 from x = 1 to 0.5 + 3 × 0.5 = 2. The y
    // factor is typed as 5, but Check1 is cleared, so y stays 1.
    In<QLineEdit>(dialog, "Stret0")->setText("3");
    In<QLineEdit>(dialog, "Stret1")->setText("5");
    In<QCheckBox>(dialog, "Check1")->setChecked(false);
    Click(dialog, "DoIt");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(CornerPos(0, 2), MakeVec(2, 1, 0));  // x about 0.5 tripled, y untouched
}

TEST_F(ToolsFlowTest, SetVisibilityOpensOnTheSharedValueAndDoneNeedsAnOption) {
    AddSquares(3, 2);
    // Squares 0 and 1 are selected and now differ in visibility, so the dialog opens with no
    // option checked.
    Scene().Polys[1].Visibility = 2;
    Trigger("EditSzeneVisible");
    auto* dialog = FindDialog<ViewForm>("ViewForm");
    ASSERT_TRUE(dialog->isVisible());
    for (const char* option : {"ViewOption0", "ViewOption1", "ViewOption2"})
        EXPECT_FALSE(In<QRadioButton>(dialog, option)->isChecked()) << option;
    // Saved is set so that the check after Done shows nothing was edited.
    Scene().Saved = true;
    Click(dialog, "Accept");
    EXPECT_TRUE(dialog->isVisible()) << "Done without an option changes nothing";
    EXPECT_TRUE(Scene().Saved);

    // ViewOption2 stores 1 in both selected squares; square 2 is not selected and keeps 3.
    In<QRadioButton>(dialog, "ViewOption2")->setChecked(true);
    Click(dialog, "Accept");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Scene().Polys[0].Visibility, 1);
    EXPECT_EQ(Scene().Polys[1].Visibility, 1);
    EXPECT_EQ(Scene().Polys[2].Visibility, 3);

    // Both selected squares now share 1, so the reopened dialog has ViewOption2 checked.
    Trigger("EditSzeneVisible");
    EXPECT_TRUE(In<QRadioButton>(dialog, "ViewOption2")->isChecked());
    Scene().Polys[0].Visibility = 3;
    Click(dialog, "ViewChange");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Scene().Polys[0].Visibility, 2);
    EXPECT_EQ(Scene().Polys[1].Visibility, 1);
}

TEST_F(ToolsFlowTest, EditMenuCommandsWorkOnTheSelection) {
    // Copy duplicates the two selected squares: 3 + 2 = 5 polygons, two of them selected, and the
    // count label shows 2.
    AddSquares(3, 2);
    Trigger("EditCopy");
    EXPECT_EQ(Scene().NumPolys, 5);
    EXPECT_EQ(Scene().NumSelPolys, 2);
    EXPECT_EQ(form->findChild<QLabel*>("SelPolyCount")->text(), "2");

    // Delete asks about the two selected polygons. The scripted Yes removes them, leaving 3
    // polygons and nothing to delete.
    prompts.ExpectMessage(DeleteQuestion(2), MsgStyle::YesNo, MsgAnswer::Yes);
    Trigger("EditDel");
    EXPECT_EQ(Scene().NumPolys, 3);
    EXPECT_FALSE(form->MenuItem("EditDel")->isEnabled());

    Trigger("EditSelectAll");
    EXPECT_EQ(Scene().NumSelPolys, 3);
    EXPECT_FALSE(form->MenuItem("EditSelectAll")->isEnabled());
    // Square 1 gets texture and material 0, and EditSelectAllNotReady then selects every square
    // except that one.
    Scene().Polys[1].TexNr = Scene().Polys[1].MatNr = 0;
    Trigger("EditSelectAllNotReady");
    EXPECT_EQ(Scene().NumSelPolys, 2);
    EXPECT_EQ(Scene().Polys[1].Sel, 0);
}

TEST_F(ToolsFlowTest, AdjustmentCommandsRunFromTheirMenuItems) {
    AddSquares(2, 1);
    // Density puts four quarters in place of the one selected square, so 2 polygons become 5, with
    // the unselected square at index 0.
    prompts.ExpectMessage(DensityQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    Trigger("EditSzenePolyDen");
    EXPECT_EQ(Scene().NumPolys, 5);
    EXPECT_EQ(form->findChild<QLabel*>("PolyCount")->text(), "5");

    // Move the quarters next to the other square, then weld them onto it.
    for (int16_t i = 1; i < 5; ++i) TranslatePoly(i, MakeVec(0.95f, 0, 0));
    SelectPoly(0);
    UpdateMenus();
    prompts.ExpectMessage(ConnectNoticeMessage, MsgStyle::InfoOk);
    // 0.1 is typed as the connect distance. A quarter's corner at 1.95 is 0.05 from the square's
    // corner at x = 2, which is inside that distance.
    prompts.ExpectInput("0.1");
    prompts.ExpectMessage(ConnectedMessage, MsgStyle::InfoOk);
    Trigger("EditSzeneConnNearPoint");
    EXPECT_EQ(CornerPos(0, 0), MakeVec(2, 0, 0)) << "the square's A was an anchor first";
    EXPECT_EQ(CornerPos(3, 3), MakeVec(2, 0, 0)) << "a quarter's corner pulled from 1.95 onto it";

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(form->Anzeige(), &escape);
    // A polygon with all four corners at one point, which optimizing removes.
    AddPoly({7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {7, 7, 7}, true, 3);
    UpdateMenus();
    Trigger("EditSzeneOptimize");
    EXPECT_EQ(Scene().NumPolys, 5) << "the collapsed polygon is gone";
    // Before optimizing, the moved quarters start at x = 0.95. Afterwards the smallest coordinate
    // on each axis is 0.
    Vec3 lowest = CornerPos(0, 0);
    for (int16_t i = 0; i < Scene().NumPolys; ++i)
        for (int16_t c = 0; c < 4; ++c) {
            const Vec3 p = CornerPos(i, c);
            lowest = {std::min(lowest.x, p.x), std::min(lowest.y, p.y), std::min(lowest.z, p.z)};
        }
    EXPECT_EQ(lowest, MakeVec(0, 0, 0));
}

TEST_F(ToolsFlowTest, PasteFromFileAppendsTheFilesPolygons) {
    AddSquares(1, 0);
    TempFolder folder;
    std::string polygon = "1\r\n\"\"\r\n\"\"\r\n3\r\n2\r\n-1\r\n";
    // Thirty number lines follow, 9 at every fifth and 0 elsewhere; the pasted polygon's first
    // corner reads (9, 0, 0).
    for (int k = 0; k < 30; ++k) polygon += std::to_string(k % 5 == 0 ? 9 : 0) + "\r\n";
    TempFolder::Write(folder / "one.obj", polygon);
    // A .lig file with the same base name is written beside the .obj.
    TempFolder::Write(folder / "one.lig", "0\r\n");
    // The scripted file dialog answers the insert-scene title with the .obj path.
    prompts.ExpectFileDialog(InsertSceneTitle, folder / "one.obj");
    Trigger("EditPasteFile");
    ASSERT_EQ(Scene().NumPolys, 2);
    // The pasted polygon comes in selected, which is why EditDel is enabled afterwards.
    EXPECT_EQ(Scene().Polys[1].Sel, 1);
    EXPECT_EQ(Scene().Polys[1].TexNr, 2);
    EXPECT_EQ(CornerPos(1, 0), MakeVec(9, 0, 0));
    EXPECT_TRUE(form->MenuItem("EditDel")->isEnabled());
}
}  // namespace
