#include "workspace/ViewEvents.h"

#include "ViewTestFixture.h"
#include "workspace/MainWindowRules.h"
#include "workspace/Views.h"

namespace {
using Kind = DrawnShape::Kind;

// Squares at x = 0, 2, 4 (z = 0): polygon k has its centre at (6750 + 3000 k, 2250) and its
// corners A B C D at (6000 + 3000 k, 3000), (.., 1500), (7500 + 3000 k, 1500), (.., 3000).
class ViewEventsTest : public ViewTest {
protected:
    ViewEventsTest() {
        for (int k = 0; k < 3; ++k) AddSquare(static_cast<float>(2 * k));
        RedrawView();
    }
    void Click(float x, float y) {
        ViewMouseDown(x, y);
        ViewMouseUp(x, y);
    }
    void CtrlClick(float x, float y) {
        ViewKeyDown(ViewKeys::Ctrl);
        Click(x, y);
        ViewKeyUp(ViewKeys::Ctrl);
    }
    static float CentreX(int k) { return 6750.0f + 3000 * k; }
    static constexpr float CentreY = 2250;
    void ExpectSelected(std::vector<int> expected) {
        std::vector<int> actual;
        for (int16_t i = 0; i < s.NumPolys; ++i)
            if (s.Polys[i].Sel == 1) actual.push_back(i);
        EXPECT_EQ(expected, actual);
        EXPECT_EQ(static_cast<int16_t>(expected.size()), s.NumSelPolys);
    }
};

TEST_F(ViewEventsTest, AClickSelectsThePolygonOnReleaseAndAClickOnNothingDeselects) {
    const int draws = host.redraws;
    ViewMouseDown(CentreX(1) + 40, CentreY);
    EXPECT_EQ(draws, host.redraws);  // the press alone draws nothing in "Edit polygons"
    EXPECT_EQ(DrawMode::Invert, host.canvas.Mode());
    ExpectSelected({});
    ViewMouseUp(CentreX(1) + 40, CentreY);
    ExpectSelected({1});
    EXPECT_EQ(1, s.SelKind);
    EXPECT_EQ(DrawMode::Copy, host.canvas.Mode());
    EXPECT_EQ(draws + 1, host.redraws);

    Click(CentreX(0), CentreY);  // another polygon replaces the selection
    ExpectSelected({0});
    Click(100, 100);  // farther than MaxClickDiff from every centre
    ExpectSelected({});
    EXPECT_EQ(0, s.SelKind);
}

TEST_F(ViewEventsTest, CtrlClickAddsAndRemovesPolygonsFromTheSelection) {
    Click(CentreX(0), CentreY);
    CtrlClick(CentreX(2), CentreY);
    ExpectSelected({0, 2});
    s.NumNearPoints = 3;
    CtrlClick(CentreX(0), CentreY);
    ExpectSelected({2});
    EXPECT_EQ(0, s.NumNearPoints);  // built for the old selection
    CtrlClick(CentreX(2), CentreY);
    ExpectSelected({});
    EXPECT_EQ(1, s.SelKind);  // stays 1 with nothing left selected
    EXPECT_FALSE(s.SelCenterValid);
    CtrlClick(100, 100);  // nothing near: the selection stays as it is
    ExpectSelected({});
}

TEST_F(ViewEventsTest, TheRubberBandIsDrawnInInvertModeAndSelectsInEitherDirection) {
    struct Case {
        float fromX, fromY, toX, toY;
    } cases[] = {{6000, 1000, 10000, 2500}, {10000, 2500, 6000, 1000}, {6000, 2500, 10000, 1000}};
    for (const Case& c : cases) {
        Click(100, 100);
        host.canvas.shapes.clear();
        ViewMouseDown(c.fromX, c.fromY);
        ViewMouseMove(8000, 2000);
        ViewMouseMove(c.toX + 0.4f, c.toY);
        const auto rects = host.canvas.Of(Kind::Rect);
        ASSERT_EQ(4u, rects.size());
        const float ends[4][2] = {
            {c.fromX, c.fromY}, {8000, 2000}, {8000, 2000}, {c.toX + 0.4f, c.toY}};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(DrawMode::Invert, rects[k].mode);
            EXPECT_EQ(Colors::Black, rects[k].color);
            EXPECT_EQ(c.fromX, rects[k].x1);
            EXPECT_EQ(c.fromY, rects[k].y1);
            EXPECT_EQ(ends[k][0], rects[k].x2);
            EXPECT_EQ(ends[k][1], rects[k].y2);
        }
        EXPECT_EQ(c.toX, w.BandEndX);  // kept to the whole twip
        ViewMouseUp(c.toX, c.toY);
        ExpectSelected({0, 1});
        EXPECT_EQ(DrawMode::Copy, host.canvas.Mode());
    }
}

TEST_F(ViewEventsTest, ADragThatCatchesNoNewPolygonActsAsAClickAtTheRelease) {
    ViewMouseDown(CentreX(2) + 200, CentreY + 200);
    ViewMouseMove(CentreX(2) + 100, CentreY + 100);
    ViewMouseUp(CentreX(2) + 50, CentreY + 50);  // the band holds no centre: polygon 2 is clicked
    ExpectSelected({2});

    // With Ctrl, a band around the selected polygon catches nothing new: the release clicks it.
    ViewKeyDown(ViewKeys::Ctrl);
    ViewMouseDown(CentreX(2) - 100, CentreY - 100);
    ViewMouseUp(CentreX(2) + 10, CentreY + 100);
    ExpectSelected({});
}

TEST_F(ViewEventsTest, AMoveWithoutPressInInvertModeRedrawsInCopyMode) {
    ViewMouseDown(100, 100);
    const int draws = host.redraws;
    ViewMouseMove(300, 300);  // pressed in "Edit polygons": the band, no redraw
    EXPECT_EQ(draws, host.redraws);
    w.MousePressed = false;
    ViewMouseMove(400, 400);
    EXPECT_EQ(draws + 1, host.redraws);
    EXPECT_EQ(DrawMode::Copy, host.canvas.Mode());
    ViewMouseMove(500, 500);  // already copy: nothing more
    EXPECT_EQ(draws + 1, host.redraws);
    EXPECT_EQ(0u, host.canvas.Of(Kind::Rect).size());
}

TEST_F(ViewEventsTest, EditPointsPicksCornersOfUnselectedPolygons) {
    s.EditMode = 2;
    w.ModeListIndex = 1;
    const int draws = host.redraws;
    ViewMouseDown(6010, 1500);           // corner B of polygon 0
    EXPECT_EQ(draws + 1, host.redraws);  // redrawn with the mark
    EXPECT_EQ(DrawMode::Invert, host.canvas.Mode());
    ASSERT_EQ(1, s.NumPicked);
    EXPECT_EQ((PickedPoint{0, 0, 1}), s.PickedPoints[0]);
    EXPECT_EQ(2, s.SelKind);
    EXPECT_EQ(1u, host.canvas.Of(Kind::Circle, Colors::Red).size());
    ViewMouseUp(6010, 1500);
    ExpectSelected({});

    s.NumNearPoints = 5;
    CtrlClick(9000, 3000);  // corner A of polygon 1 joins
    EXPECT_EQ(2, s.NumPicked);
    EXPECT_EQ(0, s.NumNearPoints);
    CtrlClick(6000, 1500);  // already picked: nothing found, with Ctrl nothing changes
    EXPECT_EQ(2, s.NumPicked);
    Click(7500, 3000);  // without Ctrl a new corner becomes the only one
    EXPECT_EQ(1, s.NumPicked);
    EXPECT_EQ((PickedPoint{0, 1, 1}), s.PickedPoints[0]);
    Click(7500, 3000);  // the picked corner again: nothing found, the list empties
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(0, s.SelKind);
}

TEST_F(ViewEventsTest, EditPointsExtendedMarksTheExtendedKind) {
    s.EditMode = 2;
    w.ModeListIndex = 2;
    Click(6000, 3000);
    EXPECT_EQ(3, s.SelKind);
}

TEST_F(ViewEventsTest, AFullPickedListIgnoresTheClick) {
    s.EditMode = 2;
    w.ModeListIndex = 1;
    s.NumPicked = MaxPicked;
    for (int16_t k = 0; k < MaxPicked; ++k) s.PickedPoints[k] = {2, 0, 0};
    CtrlClick(6000, 3000);
    EXPECT_EQ(MaxPicked, s.NumPicked);
    EXPECT_EQ((PickedPoint{2, 0, 0}), s.PickedPoints[MaxPicked - 1]);
    EXPECT_EQ(0, s.SelKind);

    // The same during a request: nothing is appended, nothing completes.
    s.EditMode = 3;
    s.PickAction = 13;
    s.PickNeeded = 2;
    Click(6000, 3000);
    EXPECT_EQ(MaxPicked, s.NumPicked);
    EXPECT_EQ(3, s.EditMode);
}

TEST_F(ViewEventsTest, EnterClearsSelectionAndPickedCorners) {
    Click(CentreX(0), CentreY);
    s.NumPicked = 2;
    s.EditMode = 2;
    ViewKeyDown(ViewKeys::Enter);
    ExpectSelected({});
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(2, s.EditMode);
    EXPECT_EQ(0, s.SelKind);
}

TEST_F(ViewEventsTest, EscReturnsToEditPolygons) {
    Click(CentreX(0), CentreY);
    s.EditMode = 3;
    s.PickAction = 13;
    s.NumPicked = 1;
    const int updates = host.menuUpdates, draws = host.redraws;
    ViewKeyDown(ViewKeys::Esc);
    ExpectSelected({});
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(1, s.EditMode);
    EXPECT_EQ(0, s.PickAction);
    EXPECT_EQ(0, s.SelKind);
    EXPECT_EQ(updates + 1, host.menuUpdates);
    EXPECT_EQ(draws + 1, host.redraws);
}

TEST_F(ViewEventsTest, AnyKeyButCtrlEndsTheCtrlState) {
    ViewKeyDown(ViewKeys::Ctrl);
    EXPECT_TRUE(w.CtrlHeld);
    ViewKeyDown('A');
    EXPECT_FALSE(w.CtrlHeld);
    ViewKeyDown(ViewKeys::Ctrl);
    ViewKeyUp(ViewKeys::Ctrl);
    EXPECT_FALSE(w.CtrlHeld);
}

TEST_F(ViewEventsTest, KeypadPlusAndMinusZoomWithinTheirLimits) {
    struct Case {
        int key;
        int16_t before, after;
    } cases[] = {
        {ViewKeys::KeypadPlus, 100, 110},
        {ViewKeys::KeypadMinus, 100, 91},
        {ViewKeys::KeypadPlus, 4, 4},
        {ViewKeys::KeypadPlus, 5, 6},
        {ViewKeys::KeypadMinus, 5, 5},
        {ViewKeys::KeypadMinus, 6, 5},
        {ViewKeys::KeypadMinus, 1, 1},
        {ViewKeys::KeypadPlus, 29788, 32767},
        {ViewKeys::KeypadPlus, 29789, 29789},  // 32768 would leave the 16-bit range
        {ViewKeys::KeypadPlus, 32767, 32767},
        // 1.1f is a little above 1.1, so these products lie just above the half and go up
        {ViewKeys::KeypadPlus, 15, 17},
        {ViewKeys::KeypadPlus, 25, 28},
        {ViewKeys::KeypadPlus, 35, 39},
    };
    for (const Case& c : cases) {
        w.settings.PixPerMeter = c.before;
        const int draws = host.redraws;
        ViewKeyDown(c.key);
        EXPECT_EQ(c.after, w.settings.PixPerMeter) << c.key << " " << c.before;
        EXPECT_EQ(draws + 1, host.redraws);
    }
}

TEST_F(ViewEventsTest, TheRenderedPreviewIgnoresMouseAndKeys) {
    s.ViewMode = 2;
    const int updates = host.menuUpdates;
    Click(CentreX(0), CentreY);
    ViewMouseMove(10, 10);
    ViewKeyDown(ViewKeys::Esc);
    ViewKeyDown(ViewKeys::KeypadPlus);
    ExpectSelected({});
    EXPECT_FALSE(w.MousePressed);
    EXPECT_EQ(100, w.settings.PixPerMeter);
    EXPECT_EQ(updates, host.menuUpdates);
}
}  // namespace
