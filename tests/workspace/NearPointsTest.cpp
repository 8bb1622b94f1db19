/*
 * Checks how the near-point list is built from the selection or from picked corners, and how it
 * moves vertices. Each test fills the scene through the ViewTest helpers and calls
 * BuildNearPoints. It then reads the list back through List, which copies the first NumNearPoints
 * entries of s.NearPoints. Pick appends to PickedPoints and sets SelKind, so it comes before
 * BuildNearPoints in the picked-corner cases. Entries are compared field by field, weight
 * included, in the order the builder wrote them.
 */
#include "workspace/NearPoints.h"

#include "ViewTestFixture.h"

namespace {
class NearPointsTest : public ViewTest {
protected:
    std::vector<NearPoint> List() const {
        // std::max clamps the count at 0, so the -1 that marks a built but empty list gives an
        // empty vector instead of an end before begin.
        return {s.NearPoints.begin(), s.NearPoints.begin() + std::max<int16_t>(0, s.NumNearPoints)};
    }
    // Reads vertex v of triangle t of polygon i back from the scene, so it shows what the move
    // functions wrote.
    static Vec3 At(int16_t i, int t, int v) { return VertexPos(Scene().Polys[i].Tri[t][v]); }
    // The caller keeps NumPicked within PickedPoints; the tests here pick at most two corners.
    void Pick(PickedPoint p, int32_t selKind) {
        s.PickedPoints[s.NumPicked++] = p;
        s.SelKind = selKind;
    }
};

// Weight is compared exactly; the expected weights used here (1, 0.75, 0.9375, 0) are exact in
// binary.
bool Same(const NearPoint& a, const NearPoint& b) {
    return a.PolyNr == b.PolyNr && a.TriNr == b.TriNr && a.VertNr == b.VertNr &&
           a.Weight == b.Weight;
}

void ExpectList(const std::vector<NearPoint>& expected, const std::vector<NearPoint>& actual) {
    // Asserting the size first stops the loop from indexing past the shorter list.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t k = 0; k < expected.size(); ++k)
        EXPECT_TRUE(Same(expected[k], actual[k]))
            << k << ": " << actual[k].PolyNr << "," << actual[k].TriNr << "," << actual[k].VertNr
            << " w " << actual[k].Weight;
}

TEST_F(NearPointsTest, SelectionListsTheUnselectedVerticesAtItsCornersInCornerOrder) {
    w.settings.MaxMovDiff = 0.25f;
    AddSquare(0, 0, 0, false);  // selected; corners C (1, 1) and D (1, 0)
    AddSquare(1);               // shares C and D as its B and A
    AddSquare(1.25f, 5);        // far from everything
    // A (stored twice) exactly MaxMovDiff from C, B a little farther from D.
    AddPoly({1.25f, 1, 0}, {1.26f, 0, 0}, {9, 9, 0}, {9, 8, 0}, true, 3);
    BuildNearPoints();
    // C's neighbours come first: polygon 1's B, then polygon 3's A in both stored places, 0.25
    // away, so the limit is inclusive. D's follow: polygon 1's A twice, while polygon 3's B at
    // 0.26 stays out. Every weight is 1.
    ExpectList({{1, 0, 1, 1}, {3, 0, 0, 1}, {3, 1, 2, 1}, {1, 0, 0, 1}, {1, 1, 2, 1}}, List());
    EXPECT_FALSE(prompts.Busy());
}

TEST_F(NearPointsTest, NothingNearMarksTheListBuiltAndEmpty) {
    AddSquare(0, 0, 0, false);
    AddSquare(5);
    BuildNearPoints();
    // -1, not 0, records a list that was built and found nothing; 0 is what DeletePoly leaves.
    EXPECT_EQ(-1, s.NumNearPoints);
    MoveNearPoints(1, 1, 1);  // moves nothing
    EXPECT_EQ(MakeVec(5, 0, 0), At(1, 0, 0));
}

TEST_F(NearPointsTest, EditPointsListsThePickedVertexAndEverythingWithinMaxMovDiff) {
    AddSquare(0);
    AddSquare(1);
    Pick({0, 1, 1}, 2);  // corner D (1, 0) of polygon 0
    BuildNearPoints();
    // The picked corner D comes first, then polygon 1's A in both places at distance 0. Polygon
    // 1's B sits on C, 1 away, and is not listed.
    ExpectList({{0, 1, 1, 1}, {1, 0, 0, 1}, {1, 1, 2, 1}}, List());
}

TEST_F(NearPointsTest, EditPointsExtendedWeighsByDistanceUpToMaxXMovDiff) {
    // MaxXMovDiff 2: weight 1 - s / 4 for the squared distance s.
    AddPoly({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2.01f, 0, 0}, true, 3);
    // From (0, 0, 0), A (0, 1, 0) and D (0, -1, 0) have s = 1 and weight 0.75, B (0, 2, 0) has s =
    // 4 and weight 0, and C (3, 3, 0) is too far.
    AddPoly({0, 1, 0}, {0, 2, 0}, {3, 3, 0}, {0, -1, 0}, true, 3);
    Pick({0, 0, 0}, 3);
    BuildNearPoints();
    // Here the entries follow the stored order, polygon by polygon and triangle by triangle, so
    // the picked vertex opens the list.
    ExpectList({{0, 0, 0, 1},
                {0, 0, 1, 0.75f},
                {0, 0, 2, 0},  // exactly MaxXMovDiff: listed with weight 0
                {0, 1, 0, 0},  // the second stored copy of corner C
                {0, 1, 2, 1},  // the second stored copy of corner A
                {1, 0, 0, 0.75f},
                {1, 0, 1, 0},
                {1, 1, 1, 0.75f},
                {1, 1, 2, 0.75f}},
               List());
}

TEST_F(NearPointsTest, AVertexReachedTwiceKeepsTheFirstWeight) {
    AddPoly({0, 0, 0}, {1, 0, 0}, {5, 5, 5}, {6, 6, 6}, true, 3);
    AddPoly({0.5f, 0, 0}, {7, 7, 7}, {8, 8, 8}, {9, 9, 9}, true, 3);
    Pick({0, 0, 1}, 3);  // (1, 0, 0): (0.5, 0, 0) is 0.5 away
    Pick({0, 0, 0}, 3);  // (0, 0, 0): also 0.5 away, already listed
    BuildNearPoints();
    const auto list = List();
    // Polygon 0's A and B and polygon 1's A are within reach, each A in its two stored places:
    // five entries. The second pick adds none.
    ASSERT_EQ(5u, list.size());
    // 0.9375 = 1 - 0.25 / 4 comes from polygon 1's A at squared distance 0.25 from the first pick.
    EXPECT_TRUE(Same({1, 0, 0, 1 - 0.25f / 4}, list[3])) << list[3].PolyNr;
}

TEST_F(NearPointsTest, TheListStopsAtItsCapacity) {
    for (int k = 0; k < 2000; ++k) AddSquare(0);  // 12000 vertices within reach
    w.settings.MaxMovDiff = 5;
    Pick({0, 0, 0}, 2);
    BuildNearPoints();
    // The count stops at MaxNearPoints, although far more vertices lie within the reach of 5.
    EXPECT_EQ(MaxNearPoints, s.NumNearPoints);
}

TEST_F(NearPointsTest, MovingTheSelectionDragsTheNearPointsOnlyWhenAsked) {
    AddSquare(0, 0, 0, false);
    AddSquare(1);
    BuildNearPoints();
    // Both flags start true so that the move can be seen to clear them.
    s.PivotValid = true;
    s.Saved = true;
    // false: only the selected polygon moves, and the built list is left unused.
    MoveSelection(0, 0, 1, false);
    EXPECT_EQ(MakeVec(1, 0, 1), At(0, 1, 1));
    EXPECT_EQ(MakeVec(1, 0, 0), At(1, 0, 0));
    EXPECT_FALSE(s.PivotValid);
    EXPECT_FALSE(s.Saved);

    // true: every listed vertex moves by the same offset as the selection.
    MoveSelection(0, 0, 1, true);
    EXPECT_EQ(MakeVec(1, 0, 2), At(0, 1, 1));
    EXPECT_EQ(MakeVec(1, 0, 1), At(1, 0, 0));  // the listed neighbours follow one step
    EXPECT_EQ(MakeVec(1, 0, 1), At(1, 1, 2));
    EXPECT_EQ(MakeVec(2, 0, 0), At(1, 1, 1));  // the rest of the neighbour stays
}

TEST_F(NearPointsTest, MoveNearPointsMovesEachVertexByItsShare) {
    AddPoly({0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, true, 3);
    // A texture coordinate on B that the move must leave alone.
    s.Polys[0].Tri[0][1].tu = 0.5f;
    Pick({0, 0, 0}, 3);
    BuildNearPoints();
    s.Saved = true;
    // Each vertex moves by its weight times (0, 2, 0): A and its second copy by 2, B by 0.75 × 2 =
    // 1.5, and C, at weight 0, not at all.
    MoveNearPoints(0, 2, 0);
    EXPECT_EQ(MakeVec(0, 2, 0), At(0, 0, 0));
    EXPECT_EQ(MakeVec(1, 1.5f, 0), At(0, 0, 1));
    EXPECT_EQ(MakeVec(2, 0, 0), At(0, 0, 2));
    EXPECT_EQ(MakeVec(0, 2, 0), At(0, 1, 2));
    EXPECT_EQ(0.5f, s.Polys[0].Tri[0][1].tu);
    EXPECT_FALSE(s.Saved);
}

TEST_F(NearPointsTest, DeletingAPolygonForgetsPickedCornersAndTheList) {
    AddSquare(0);
    AddSquare(1);
    Pick({1, 0, 0}, 2);
    BuildNearPoints();
    DeletePoly(0);
    // The picked corner lay in polygon 1, not in the deleted one, and it is still dropped.
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(0, s.NumNearPoints);
}
}  // namespace
