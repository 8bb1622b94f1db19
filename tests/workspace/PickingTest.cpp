#include "workspace/Picking.h"

#include "ViewTestFixture.h"

namespace {
// MaxClickDiff 300 and MinClickDiff 30 twips (20 and 2 pixels at 15 twips per pixel).
class PickingTest : public ViewTest {
protected:
    void AddSquares(int n) {
        for (int k = 0; k < n; ++k) AddSquare(static_cast<float>(2 * k));
    }
    // Puts corner c of polygon i at (x, y).
    void PlaceCorner(int16_t i, int c, float x, float y) {
        s.ScreenCorners[i].x[c] = x;
        s.ScreenCorners[i].y[c] = y;
    }
    // Moves every corner of polygon i far away from the test clicks.
    void Park(int16_t i) { PlaceCentre(i, 50000, 50000); }
};

TEST_F(PickingTest, FindPolyAtTakesTheNearestCentreWithinTheClickDistance) {
    struct Case {
        const char* what;
        float centres[3][2];
        int16_t expected;
    } cases[] = {
        {"nearest wins", {{1100, 1000}, {1050, 1000}, {1200, 1000}}, 1},
        {"a tie keeps the lower index", {{1100, 1000}, {1000, 1100}, {900, 1000}}, 0},
        {"within MinClickDiff stops the scan", {{1029, 1000}, {1000, 1000}, {2000, 2000}}, 0},
        {"exactly MinClickDiff does not stop it", {{1030, 1000}, {1000, 1000}, {2000, 2000}}, 1},
        {"exactly MaxClickDiff is too far", {{1300, 1000}, {1000, 1300}, {700, 1000}}, -1},
        {"just inside MaxClickDiff", {{1299, 1000}, {5000, 5000}, {5000, 5000}}, 0},
    };
    AddSquares(3);
    for (const Case& c : cases) {
        for (int16_t i = 0; i < 3; ++i) PlaceCentre(i, c.centres[i][0], c.centres[i][1]);
        EXPECT_EQ(c.expected, FindPolyAt(1000, 1000)) << c.what;
    }
    EXPECT_FALSE(prompts.Busy());
}

TEST_F(PickingTest, FindPolyAtLooksAtSelectedAndUnselectedPolygons) {
    AddSquares(2);
    SelectPoly(1);
    PlaceCentre(0, 1200, 1000);
    PlaceCentre(1, 1100, 1000);
    EXPECT_EQ(1, FindPolyAt(1000, 1000));
}

TEST_F(PickingTest, FindCornerAtTakesTheNearestCornerOfPolygonsInTheAskedState) {
    AddSquares(3);
    SelectPoly(1);
    for (int16_t i = 0; i < 3; ++i) Park(i);
    PlaceCorner(0, 2, 1100, 1000);
    PlaceCorner(1, 3, 1010, 1000);  // nearer, but selected
    PlaceCorner(2, 3, 1050, 1000);
    EXPECT_EQ((PickedPoint{2, 1, 1}), FindCornerAt(1000, 1000, 0));
    EXPECT_EQ((PickedPoint{1, 1, 1}), FindCornerAt(1000, 1000, 1));
    EXPECT_EQ(-1, FindCornerAt(1000, 1300, 1).PolyNr);
}

TEST_F(PickingTest, FindCornerAtMinClickDiffEndsOnlyTheScanOfItsOwnPolygon) {
    AddSquares(2);
    Park(0);
    Park(1);
    PlaceCorner(0, 1, 1020, 1000);  // within MinClickDiff: corners 2 and 3 are skipped
    PlaceCorner(0, 2, 1000, 1000);
    PlaceCorner(1, 0, 1010, 1000);  // the next polygon still wins by being nearer
    EXPECT_EQ((PickedPoint{1, 0, 0}), FindCornerAt(1000, 1000, 0));

    PlaceCorner(1, 0, 1020, 1000);  // a tie does not replace the answer
    EXPECT_EQ((PickedPoint{0, 0, 1}), FindCornerAt(1000, 1000, 0));
}

TEST_F(PickingTest, FindCornerAtNamesCornersAsStoredVerticesAndRefusesPickedOnes) {
    AddSquares(1);
    const PickedPoint expected[4] = {{0, 0, 0}, {0, 0, 1}, {0, 0, 2}, {0, 1, 1}};
    for (int c = 0; c < 4; ++c) {
        Park(0);
        PlaceCorner(0, c, 1000, 1000);
        EXPECT_EQ(expected[c], FindCornerAt(1000, 1000, 0)) << c;
    }
    // Two corners at the same place: the first in scan order is reported, or nothing when it
    // is picked already, even though the other one is free.
    PlaceCorner(0, 0, 1000, 1000);
    EXPECT_EQ((PickedPoint{0, 0, 0}), FindCornerAt(1000, 1000, 0));
    s.NumPicked = 1;
    s.PickedPoints[0] = {0, 0, 0};
    EXPECT_EQ(-1, FindCornerAt(1000, 1000, 0).PolyNr);
}

TEST_F(PickingTest, SelectInRectTakesCentresInsideOrOnTheBorderInAnyDirection) {
    AddSquares(5);
    PlaceCentre(0, 1000, 1000);  // on the corner of the rectangle
    PlaceCentre(1, 1500, 1200);  // inside
    PlaceCentre(2, 2000, 1500);  // on the opposite corner
    PlaceCentre(3, 2001, 1200);  // just outside
    PlaceCentre(4, 1500, 999);   // just outside
    const int32_t rects[4][4] = {{1000, 1000, 2000, 1500},
                                 {2000, 1500, 1000, 1000},
                                 {1000, 1500, 2000, 1000},
                                 {2000, 1000, 1000, 1500}};
    for (const auto& r : rects) {
        DeselectAll();
        const int updates = host.menuUpdates;
        SelectInRect(r[0], r[1], r[2], r[3]);
        EXPECT_EQ(3, s.NumSelPolys);
        EXPECT_EQ(1, s.Polys[0].Sel);
        EXPECT_EQ(1, s.Polys[1].Sel);
        EXPECT_EQ(1, s.Polys[2].Sel);
        EXPECT_EQ(0, s.Polys[3].Sel);
        EXPECT_EQ(0, s.Polys[4].Sel);
        EXPECT_EQ(1, s.SelKind);
        EXPECT_EQ(updates + 1, host.menuUpdates);
    }
}

TEST_F(PickingTest, SelectInRectLeavesSelectedPolygonsAlone) {
    AddSquares(2);
    PlaceCentre(0, 1000, 1000);
    PlaceCentre(1, 1000, 1000);
    SelectPoly(0);
    SelectInRect(0, 0, 2000, 2000);
    EXPECT_EQ(2, s.NumSelPolys);  // not counted twice
}
}  // namespace
