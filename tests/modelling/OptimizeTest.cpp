/*
 * Tests the optimize command, which drops selected and unselected polygons that have two or fewer
 * distinct corner positions, keeps triangles, clears the picked and near-point counts, and shifts
 * every corner so the smallest coordinates land at the origin. It then sets the pivot to the
 * centre of the moved scene, marks the scene unsaved and redraws once. A shift that would leave
 * the float range reports an error and changes nothing.
 */
#include "modelling/Optimize.h"

#include "ModellingFixture.h"
#include "modelling/Weld.h"

namespace {
using OptimizeTest = ModellingTest;

TEST_F(OptimizeTest, RemovesPolygonsOfTwoDistinctPositionsOrFewerAndKeepsTriangles) {
    const Vec3 a{1, 2, 3}, b{4, 2, 3}, c{4, 5, 3};
    AddPoly(a, a, a, a, true, 3);  // a point
    AddPoly(a, b, c, c, true, 3);  // corner D equal to corner C: a triangle
    AddPoly(a, b, a, b, true, 3);  // a line
    AddPoly(a, b, b, a, true, 3);  // a line
    // Only this polygon and the triangle survive, so this one ends up at index 1.
    AddPoly(a, b, c, {1, 5, 3}, true, 2);
    s.NumPicked = 2;
    s.NumNearPoints = 3;
    EditSzeneOptimizeClick();
    ASSERT_EQ(s.NumPolys, 2);
    EXPECT_EQ(CornerPos(0, 3), CornerPos(0, 2)) << "the triangle stays";
    EXPECT_EQ(s.Polys[1].Visibility, 2);
    EXPECT_EQ(s.NumPicked, 0);
    EXPECT_EQ(s.NumNearPoints, 0);
}

TEST_F(OptimizeTest, MovesTheSceneToStartAtTheOriginAndLeavesTheLights) {
    AddPoly({1, -2, 3}, {4, -2, 3}, {4, 5, 3}, {1, 5, 3}, true, 3);
    AddPoly({2, 0, -7}, {2, 1, -7}, {3, 1, -7}, {3, 0, -7}, true, 3);
    s.NumLights = 1;
    s.Lights[0].position = {9, 9, 9};
    s.Saved = true;
    EditSzeneOptimizeClick();
    // The minima are x 1, y -2, z -7, so the shift is (-1, 2, 7). Corner (1, -2, 3) becomes (0, 0,
    // 10), and the extents 0..3, 0..7, 0..10 put the pivot at (1.5, 3.5, 5).
    EXPECT_EQ(CornerPos(0, 0), MakeVec(0, 0, 10));
    EXPECT_EQ(CornerPos(1, 0), MakeVec(1, 2, 0));
    EXPECT_EQ(s.Lights[0].position, MakeVec(9, 9, 9));
    EXPECT_TRUE(s.PivotValid);
    EXPECT_EQ(s.Pivot, MakeVec(1.5f, 3.5f, 5));
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(OptimizeTest, AMoveBeyondTheSingleRangeChangesNothing) {
    // Lifting x by 3e38 would carry 3e38 to 6e38, past the largest float.
    AddPoly({-3e38f, 0, 0}, {-3e38f, 1, 0}, {3e38f, 1, 0}, {3e38f, 0, 0}, true, 3);
    AddPoly({1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, true, 3);
    const std::vector<Poly> before = Table();
    prompts.ExpectMessage(InvalidDistanceMessage, MsgStyle::ErrorOk);
    EditSzeneOptimizeClick();
    EXPECT_TRUE(SameTable(Table(), before));
}
}  // namespace
