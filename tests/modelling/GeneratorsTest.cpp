/*
 * Checks the plate, cuboid and pyramid generators by reading back the corners, visibility and
 * selection of the polygons they append, using the Corner, DrawnSide and Centre helpers of the
 * shared fixture. Each test starts from a reset scene, so polygon indices count from 0 in build
 * order. The last three tests cover corners out of float range, a cuboid whose faces fail, and a
 * table filled to MaxPolys.
 */
#include "modelling/Generators.h"

#include <limits>

#include "ModellingTestSupport.h"

namespace {
using GeneratorsTest = ModellingTest;

TEST_F(GeneratorsTest, PlateIsAppendedRowByRowWithTheAreasCornerOrder) {
    // A floor 2 wide (x) and 3 long (z), seen from above.
    ASSERT_TRUE(AddPlate({MakeVec(0, 0, 3), MakeVec(2, 0, 3), MakeVec(2, 0, 0), MakeVec(0, 0, 0)},
                         2, 3, 3));
    SceneState& s = Scene();
    ASSERT_EQ(6, s.NumPolys);
    EXPECT_EQ(6, s.NumSelPolys);
    for (int16_t i = 0; i < 6; ++i) {
        // Polygon i sits in column i % 2 and row i / 2, with rows stepping down from z = 3. For
        // example, i = 3 gives x = 1 and z = 2, so its corners are (1,0,2) (2,0,2) (2,0,1)
        // (1,0,1).
        const float x = static_cast<float>(i % 2), z = 3.0f - static_cast<float>(i / 2);
        EXPECT_EQ(MakeVec(x, 0, z), Corner(i, 0)) << i;
        EXPECT_EQ(MakeVec(x + 1, 0, z), Corner(i, 1)) << i;
        EXPECT_EQ(MakeVec(x + 1, 0, z - 1), Corner(i, 2)) << i;
        EXPECT_EQ(MakeVec(x, 0, z - 1), Corner(i, 3)) << i;
        EXPECT_EQ(MakeVec(0, 1, 0), TriangleNormal(Corner(i, 0), Corner(i, 1), Corner(i, 2)));
        EXPECT_EQ(3, s.Polys[i].Visibility);
        EXPECT_EQ(1, s.Polys[i].Sel);
    }
}

TEST_F(GeneratorsTest, PlateOverAnUnevenAreaIsSplitBilinearly) {
    // A trapezoid: the far edge is half as wide as the near one.
    ASSERT_TRUE(AddPlate({MakeVec(0, 0, 0), MakeVec(4, 0, 0), MakeVec(3, 0, 2), MakeVec(1, 0, 2)},
                         2, 2, 2));
    ASSERT_EQ(4, Scene().NumPolys);
    EXPECT_EQ(MakeVec(2, 0, 0), Corner(0, 1));
    // The point halfway across and halfway along is the mean of the near edge's middle (2,0,0) and
    // the far edge's middle (2,0,2).
    EXPECT_EQ(MakeVec(2, 0, 1), Corner(0, 2));
    EXPECT_EQ(MakeVec(0.5f, 0, 1), Corner(0, 3));
    EXPECT_EQ(MakeVec(3, 0, 2), Corner(3, 2));
    EXPECT_EQ(2, Scene().Polys[3].Visibility);
}

TEST_F(GeneratorsTest, CuboidFacesComeInOrderAndAllShowTheirFrontOutwards) {
    ASSERT_TRUE(AddCuboid({MakeVec(0, 0, 0), MakeVec(1, 2, 3)}, 1, 1));
    ASSERT_EQ(6, Scene().NumPolys);
    EXPECT_EQ(MakeVec(0, 0, 0), Corner(0, 0));
    EXPECT_EQ(MakeVec(1, 0, 0), Corner(0, 1));
    EXPECT_EQ(MakeVec(1, 0, 3), Corner(0, 2));
    EXPECT_EQ(MakeVec(0, 0, 3), Corner(0, 3));
    const int32_t visibility[6] = {3, 2, 2, 3, 2, 3};
    // DrawnSide reverses the normal for visibility 2, so these two arrays together check that
    // every face is drawn from outside, whatever its corner order.
    const Vec3 outwards[6] = {{0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}, {-1, 0, 0}, {1, 0, 0}};
    for (int16_t i = 0; i < 6; ++i) {
        EXPECT_EQ(visibility[i], Scene().Polys[i].Visibility) << i;
        EXPECT_EQ(outwards[i], DrawnSide(i)) << "face " << i + 1;
    }
}

TEST_F(GeneratorsTest, PyramidSidesNarrowToTheTopAndFaceOutwards) {
    const Vec3 top = MakeVec(1, 3, 1);
    ASSERT_TRUE(AddPyramid(
        {MakeVec(0, 0, 0), MakeVec(2, 0, 0), MakeVec(2, 0, 2), MakeVec(0, 0, 2), top}, 1, 2));
    // The base takes polygons 0 and 1. Each side, one wide and two rows high, then takes the lower
    // polygon 2·side and the upper polygon 2·side + 1.
    ASSERT_EQ(10, Scene().NumPolys);
    EXPECT_EQ(3, Scene().Polys[0].Visibility);
    EXPECT_EQ(MakeVec(0, -1, 0), DrawnSide(0));
    EXPECT_EQ(MakeVec(0, -1, 0), DrawnSide(1));
    const Vec3 centre = MakeVec(1, 1, 1);
    for (int16_t side = 1; side <= 4; ++side) {
        const int16_t lower = side * 2, upper = lower + 1;
        EXPECT_EQ(2, Scene().Polys[lower].Visibility);
        // (1,1,1) lies inside the pyramid, so a positive dot product toward the face centre means
        // the face is drawn from outside.
        EXPECT_GT(Dot(DrawnSide(lower), VectorSubtract(Centre(lower), centre)), 0) << side;
        EXPECT_EQ(top, Corner(upper, 2)) << side;  // the last row ends in two corners at the top
        EXPECT_EQ(top, Corner(upper, 3)) << side;
    }
    // The first side runs from P0 to P1: its middle row border lies halfway up.
    EXPECT_EQ(MakeVec(0.5f, 1.5f, 0.5f), Corner(2, 3));
    // Halfway from P1 (2,0,0) to the top (1,3,1) gives the right end of the same border.
    EXPECT_EQ(MakeVec(1.5f, 1.5f, 0.5f), Corner(2, 2));
}

TEST_F(GeneratorsTest, PlateWithCornersBeyondSingleRangeAddsNothing) {
    const float big = std::numeric_limits<float>::max();
    prompts.ExpectMessage(PlateFailedMessage, MsgStyle::ErrorOk);
    // Going from -max to max spans beyond float range, so the plate reports one error and appends
    // none of its four polygons.
    EXPECT_FALSE(AddPlate(
        {MakeVec(0, 0, 0), MakeVec(-big, 0, 0), MakeVec(big, 0, 0), MakeVec(0, 0, 1)}, 2, 2, 3));
    EXPECT_EQ(0, Scene().NumPolys);
}

TEST_F(GeneratorsTest, CuboidGoesOnWithItsNextFaceAfterOneFails) {
    const float inf = std::numeric_limits<float>::infinity();
    // Every face except the bottom reaches the infinite height and reports its own error, yet the
    // remaining faces are still tried.
    for (int i = 0; i < 5; ++i) prompts.ExpectMessage(PlateFailedMessage, MsgStyle::ErrorOk);
    EXPECT_FALSE(AddCuboid({MakeVec(0, 0, 0), MakeVec(1, inf, 1)}, 1, 1));
    EXPECT_EQ(1, Scene().NumPolys);  // only the bottom face lies at the finite height
}

TEST_F(GeneratorsTest, AFullTableStopsTheBuildWithOneMessage) {
    // Passing true adds each filler unselected, and 9990 of them leave room for exactly 10 of the
    // cuboid's polygons.
    for (int i = 0; i < 9990; ++i) AddPoly({}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, true, 3);
    prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
    ASSERT_TRUE(AddCuboid({MakeVec(0, 0, 0), MakeVec(1, 1, 1)}, 2, 2));  // 24 polygons
    EXPECT_EQ(MaxPolys, Scene().NumPolys);
    EXPECT_EQ(10, Scene().NumSelPolys);
    // Bottom and top face whole, then the first two polygons of the front face.
    EXPECT_EQ(MakeVec(1, 0.5f, 0), Corner(9999, 2));
}
}  // namespace
