/*
 * Drives pick requests through the view. An Edit handler or StartPickRequest enters EditMode 3
 * with a PickAction and a PickNeeded count, and shows its prompt. Each Click is a mouse down and
 * up at a projected corner position. The request completes when the count of picked corners equals
 * the needed count: it runs its action and returns to idle. The fixture draws two squares so that
 * corners have cached screen positions. Prompts are scripted, so each message is announced with
 * ExpectMessage before the call that shows it.
 */
#include "workspace/PickRequests.h"

#include <QLocale>

#include "ViewTestFixture.h"
#include "workspace/MainWindowRules.h"
#include "workspace/ViewEvents.h"
#include "workspace/Views.h"

namespace {
// Squares at x = 0 and x = 2 (z = 0); polygon k's corners A B C D appear at
// (6000 + 3000 k, 3000), (.., 1500), (7500 + 3000 k, 1500), (.., 3000).
class PickRequestsTest : public ViewTest {
protected:
    PickRequestsTest() {
        AddSquare(0);
        AddSquare(2);
        // Clicks are matched against the screen positions cached by this redraw.
        RedrawView();
    }
    // Down and up at one point, so the click never drags.
    void Click(float x, float y) {
        ViewMouseDown(x, y);
        ViewMouseUp(x, y);
    }
    static Vec3 At(int16_t i, int t, int v) { return VertexPos(Scene().Polys[i].Tri[t][v]); }
    // Idle means EditMode 1, no action and no collected corners.
    void ExpectIdle() {
        EXPECT_EQ(1, s.EditMode);
        EXPECT_EQ(0, s.PickAction);
        EXPECT_EQ(0, s.NumPicked);
    }
};

constexpr const char* ConnectText =
    "Please select first a point of a selected polygon and then a point of a not selected "
    "polygon.";

TEST_F(PickRequestsTest, GetLengthMeasuresBetweenTwoClickedCorners) {
    // ScriptedPrompts checks both the text and the style of the next message.
    prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
    const int updates = host.menuUpdates;
    EditGetLenClick();
    EXPECT_EQ(3, s.EditMode);
    EXPECT_EQ(13, s.PickAction);
    EXPECT_EQ(2, s.PickNeeded);
    // Starting a request refreshes the menus exactly once.
    EXPECT_EQ(updates + 1, host.menuUpdates);

    Click(6000, 3000);  // A of polygon 0, (0, 0, 0)
    EXPECT_EQ(1, s.NumPicked);
    // Each picked corner is marked with a red circle.
    EXPECT_EQ(1u, host.canvas.Of(DrawnShape::Kind::Circle, Colors::Red).size());
    Click(6000, 3000);  // the same corner cannot be taken twice
    EXPECT_EQ(1, s.NumPicked);
    // From (0, 0, 0) to (3, 1, 0) is sqrt(10), written with 15 significant digits.
    prompts.ExpectMessage("The distance between the two points is 3.16227766016838 meters.",
                          MsgStyle::InfoOk);
    ViewMouseDown(10500, 1500);    // C of polygon 1, (3, 1, 0)
    EXPECT_FALSE(w.MousePressed);  // the completing release selects nothing
    ViewMouseUp(10500, 1500);
    ExpectIdle();
    EXPECT_EQ(0, s.NumSelPolys);
    // Completing the request clears the markers.
    EXPECT_EQ(0u, host.canvas.Of(DrawnShape::Kind::Circle).size());
}

TEST_F(PickRequestsTest, GetLengthWritesWholeAndShortDistancesWithoutTrailingZeros) {
    struct Case {
        Vec3 a, b;
        const char* text;
    } cases[] = {
        {{0, 0, 0}, {0, 1, 0}, "1"},
        {{0, 0, 0}, {0.5f, 0, 0}, "0.5"},
        {{0, 0, 0}, {0.00001f, 0, 0}, "9.99999971981246E-06"},
        {{0, 0, 0}, {0, 0, 2.5f}, "2.5"},
    };
    QLocale::setDefault(QLocale::c());
    for (const Case& c : cases) {
        ClearPolygons();
        // The corners picked below are A and B of this polygon, which hold c.a and c.b; C and D
        // are placed well away.
        AddPoly(c.a, c.b, {9, 9, 9}, {9, 8, 9}, true, 3);
        RedrawView();
        prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
        EditGetLenClick();
        // Vertices (0, 0, 0) and (0, 0, 1) are A and B; they are set directly instead of clicked.
        s.NumPicked = 1;
        s.PickedPoints[0] = {0, 0, 0};
        s.PickedPoints[1] = {0, 0, 1};
        s.NumPicked = 2;
        prompts.ExpectMessage(
            std::string("The distance between the two points is ") + c.text + " meters.",
            MsgStyle::InfoOk);
        // Runs the length action on the two corners, as a completing click would.
        CompletePick();
    }
}

TEST_F(PickRequestsTest, GetCoordinatesShowsThePositionOfOneCorner) {
    QLocale::setDefault(QLocale::c());
    // Only the scene changes, with no redraw, so A of polygon 1 is still found at its cached
    // screen position.
    s.Polys[1].Tri[0][0].x = 1;
    s.Polys[1].Tri[0][0].y = 2.5f;
    s.Polys[1].Tri[0][0].z = -3;
    prompts.ExpectMessage("Please select a point to see its coordinates.", MsgStyle::Ok);
    EditGetCoordClick();
    // Whole values are written without decimals: 1 and -3.
    prompts.ExpectMessage("The coordinates of this point are: x: 1, y: 2.5, z: -3", MsgStyle::Ok);
    Click(9000, 3000);  // the cached position of A of polygon 1
    ExpectIdle();
}

TEST_F(PickRequestsTest, CoordinatesFollowTheLocaleDecimalSeparator) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    s.Polys[1].Tri[0][0].x = 0.1f;
    prompts.ExpectMessage("Please select a point to see its coordinates.", MsgStyle::Ok);
    EditGetCoordClick();
    // 0.1f at 7 significant digits is 0.1, written with the German comma.
    prompts.ExpectMessage("The coordinates of this point are: x: 0,1, y: 0, z: 0", MsgStyle::Ok);
    Click(9000, 3000);
    QLocale::setDefault(QLocale::c());
}

TEST_F(PickRequestsTest, ConnectPolygonsMovesTheSelectionOntoTheUnselectedCorner) {
    SelectPoly(0);
    // Saved starts true so that the request itself can be seen to clear it.
    s.Saved = true;
    prompts.ExpectMessage(ConnectText, MsgStyle::InfoOk);
    EditSzeneConnPolyClick();
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(9, s.PickAction);
    Click(9000, 3000);  // an unselected corner first: not taken
    EXPECT_EQ(0, s.NumPicked);
    Click(7500, 1500);  // C of the selected polygon, (1, 1, 0)
    EXPECT_EQ(1, s.NumPicked);
    Click(7500, 3000);  // D of the selected polygon: the second must be unselected
    EXPECT_EQ(1, s.NumPicked);
    Click(9000, 1500);  // B of polygon 1, (2, 1, 0)
    ExpectIdle();
    // Polygon 0 moves by the offset from C (1, 1, 0) to (2, 1, 0), which is (+1, 0, 0): A lands at
    // (1, 0, 0) and C at (2, 1, 0). Polygon 1 stays put.
    EXPECT_EQ(MakeVec(1, 0, 0), At(0, 0, 0));
    EXPECT_EQ(MakeVec(2, 1, 0), At(0, 0, 2));
    EXPECT_EQ(MakeVec(2, 0, 0), At(1, 0, 0));
    EXPECT_TRUE(s.SelCenterValid);
    // The centre is recomputed for the moved square, which spans 1..2 by 0..1.
    EXPECT_EQ(MakeVec(1.5f, 0.5f, 0), s.SelCenter);
}

TEST_F(PickRequestsTest, ConnectWithoutSelectionCollectsNothing) {
    prompts.ExpectMessage(ConnectText, MsgStyle::InfoOk);
    EditSzeneConnPolyClick();
    Click(6000, 3000);
    Click(9000, 3000);
    // With nothing selected no corner qualifies as the first, so nothing is collected and the
    // request stays open.
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(3, s.EditMode);
}

TEST_F(PickRequestsTest, ConnectPointsWeldsOnlyVerticesExactlyAtTheFirstPoint) {
    SelectPoly(0);
    s.Polys[0].Tri[1][1].x = 1.0001f;  // D merely near (1, 0, 0)
    s.Polys[0].Tri[1][1].y = 1;
    prompts.ExpectMessage(ConnectText, MsgStyle::InfoOk);
    EditSzeneConnPointClick();
    EXPECT_EQ(10, s.PickAction);
    Click(7500, 1500);  // C (1, 1, 0), stored twice
    Click(9000, 3000);  // A of polygon 1, (2, 0, 0)
    ExpectIdle();
    // Both stored copies of C move to the second point. D, 0.0001 away, stays where it was.
    EXPECT_EQ(MakeVec(2, 0, 0), At(0, 0, 2));
    EXPECT_EQ(MakeVec(2, 0, 0), At(0, 1, 0));
    EXPECT_EQ(MakeVec(1.0001f, 1, 0), At(0, 1, 1));
    // A stays, so unlike the polygon connection only the matching vertices move.
    EXPECT_EQ(MakeVec(0, 0, 0), At(0, 0, 0));
    EXPECT_EQ(MakeVec(2, 0, 0), At(1, 0, 0));  // the unselected polygon stays
}

TEST_F(PickRequestsTest, SinglePolygonIsAddedUnselectedFromFourCorners) {
    prompts.ExpectMessage(PickCountMessage(4), MsgStyle::InfoOk);
    StartPickRequest(PickActions::AddSinglePoly, 4, PickCountMessage(4), MsgStyle::InfoOk);
    EXPECT_EQ("Please select 4 points in the 3d scene to define the coordinates.",
              PickCountMessage(4));
    Click(6000, 3000);
    Click(6000, 1500);
    Click(9000, 1500);
    Click(9000, 3000);
    ExpectIdle();
    // The new polygon is appended as index 2.
    ASSERT_EQ(3, s.NumPolys);
    EXPECT_EQ(0, s.Polys[2].Sel);
    EXPECT_EQ(0, s.NumSelPolys);
    EXPECT_EQ(3, s.Polys[2].Visibility);
    // The clicks give A (0, 0, 0), B (0, 1, 0), C (2, 1, 0) and D (2, 0, 0). C is stored at (2, 0,
    // 2) and D at (2, 1, 1).
    EXPECT_EQ(MakeVec(2, 1, 0), At(2, 0, 2));
    EXPECT_EQ(MakeVec(2, 0, 0), At(2, 1, 1));
}

TEST_F(PickRequestsTest, CornersPickedBeforehandCountAndTooManyNeverComplete) {
    s.EditMode = 2;
    w.ModeListIndex = 1;
    // In EditMode 2 with ModeListIndex 1, a click picks a corner.
    Click(6000, 3000);  // one corner picked in "Edit points"
    prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
    EditGetLenClick();
    // The earlier corner (0, 0, 0) counts as the first point; to (2, 0, 0) the distance is 2.
    prompts.ExpectMessage("The distance between the two points is 2 meters.", MsgStyle::InfoOk);
    Click(9000, 3000);
    ExpectIdle();

    s.EditMode = 2;
    Click(6000, 3000);
    // With Ctrl held, the second click adds a corner instead of replacing the first.
    ViewKeyDown(ViewKeys::Ctrl);
    Click(9000, 3000);
    prompts.ExpectMessage("Please select a point to see its coordinates.", MsgStyle::Ok);
    EditGetCoordClick();
    Click(7500, 3000);  // a third corner: one was needed, the request does not complete
    // The count went past the one needed, so equality never comes and the request stays open.
    EXPECT_EQ(3, s.NumPicked);
    EXPECT_EQ(3, s.EditMode);
    ViewKeyDown(ViewKeys::Esc);
    ExpectIdle();
}

TEST_F(PickRequestsTest, EnterDiscardsTheCollectedCornersAndTheRequestStays) {
    prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
    EditGetLenClick();
    Click(6000, 3000);
    // Enter drops the collected corners, but the request stays active.
    ViewKeyDown(ViewKeys::Enter);
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(3, s.EditMode);
    EXPECT_EQ(13, s.PickAction);
    Click(6000, 3000);
    // From A of polygon 0 (0, 0, 0) to D of polygon 1 (3, 0, 0).
    prompts.ExpectMessage("The distance between the two points is 3 meters.", MsgStyle::InfoOk);
    Click(10500, 3000);
    ExpectIdle();
}

TEST_F(PickRequestsTest, EscEndsARequestWithoutItsAction) {
    prompts.ExpectMessage("Please select a point to see its coordinates.", MsgStyle::Ok);
    EditGetCoordClick();
    ViewKeyDown(ViewKeys::Esc);
    ExpectIdle();
    Click(6000, 3000);  // back in "Edit polygons": a click near a corner selects nothing
    EXPECT_EQ(0, s.NumPicked);
}

// Filled by RecordPoints, which the installed actions call with the picked positions.
std::vector<Vec3> handedOver;
void RecordPoints(const std::vector<Vec3>& points) { handedOver = points; }

TEST_F(PickRequestsTest, InstalledActionsGetThePointsAndEndAsTheirSlotSays) {
    InstallPickAction(PickActions::LightPosition, RecordPoints);
    InstallPickAction(PickActions::AddCuboid, RecordPoints);
    prompts.ExpectMessage("light", MsgStyle::InfoOk);
    // One point is needed, so the first click completes the request.
    StartPickRequest(PickActions::LightPosition, 1, "light", MsgStyle::InfoOk);
    Click(9000, 1500);
    // B of polygon 1.
    EXPECT_EQ(std::vector<Vec3>{MakeVec(2, 1, 0)}, handedOver);
    ExpectIdle();

    // Objects by clicking wait for their dialog: the request stays with its corners.
    prompts.ExpectMessage("cuboid", MsgStyle::InfoOk);
    StartPickRequest(PickActions::AddCuboid, 2, "cuboid", MsgStyle::InfoOk);
    Click(6000, 3000);
    Click(9000, 3000);
    // The action received both positions in click order.
    EXPECT_EQ((std::vector<Vec3>{MakeVec(0, 0, 0), MakeVec(2, 0, 0)}), handedOver);
    EXPECT_EQ(3, s.EditMode);
    EXPECT_EQ(2, s.NumPicked);
    Click(6000, 1500);  // more corners are collected, the action does not run again
    EXPECT_EQ(3, s.NumPicked);
    // Cleared so that later tests do not call RecordPoints.
    InstallPickAction(PickActions::LightPosition, nullptr);
    InstallPickAction(PickActions::AddCuboid, nullptr);
}

TEST_F(PickRequestsTest, TextureSheetTakesCornersOfSelectedPolygonsOnly) {
    SelectPoly(1);
    s.EditMode = 3;
    s.PickAction = PickActions::TextureSheet;
    // For TextureSheet the corner's polygon must have Sel 1, whatever the count picked.
    EXPECT_EQ(1, PickSelState());
    s.NumPicked = 2;
    EXPECT_EQ(1, PickSelState());
    s.PickAction = PickActions::ConnectPoints;
    // For ConnectPoints, once corners are picked the polygon must have Sel 0; GetLength also gives
    // 0.
    EXPECT_EQ(0, PickSelState());
    s.PickAction = PickActions::GetLength;
    s.NumPicked = 0;
    EXPECT_EQ(0, PickSelState());
}
}  // namespace
