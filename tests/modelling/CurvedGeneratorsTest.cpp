#include "modelling/CurvedGenerators.h"

#include <cmath>
#include <limits>

#include "ModellingTestSupport.h"
#include "modelling/Generators.h"

namespace {
using CurvedGeneratorsTest = ModellingTest;

// The floor-like base of 4 × 4 that the size dialog hands over, across x.
const std::array<Vec3, 4> Base = {MakeVec(0, 0, 4), MakeVec(4, 0, 4), MakeVec(4, 0, 0),
                                  MakeVec(0, 0, 0)};

TEST_F(CurvedGeneratorsTest, CurvatureUpwardsFollowsItsArchFormula) {
    prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    ASSERT_TRUE(AddCurvature(Base, 4, 1, 1));
    ASSERT_EQ(4, Scene().NumPolys);
    // Column by column: polygon q runs from arch point q to q + 1, on the line z = 4 first.
    EXPECT_VEC_NEAR(MakeVec(0, 0, 4), Corner(0, 0), 1e-6);
    EXPECT_VEC_NEAR(MakeVec(0, 0, 0), Corner(0, 3), 1e-6);
    EXPECT_VEC_NEAR(MakeVec(2, 1, 4), Corner(1, 1), 1e-6);  // the top
    EXPECT_VEC_NEAR(MakeVec(2, 1, 0), Corner(1, 2), 1e-6);
    EXPECT_VEC_NEAR(MakeVec(4, 0, 4), Corner(3, 1), 1e-5);  // 3.1415 ends a hair short of π
    // The quarter point lies on the ellipse with half-axes 2 and 1.
    const Vec3 quarter = Corner(0, 1);
    EXPECT_VEC_NEAR(MakeVec(0.58577f, 0.70712f, 4), quarter, 1e-4);
    const float dx = (quarter.x - 2) / 2;
    EXPECT_NEAR(1, dx * dx + quarter.y * quarter.y, 1e-4);
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(3, Scene().Polys[i].Visibility);
        const Vec3 fromAxis = VectorSubtract(Centre(i), MakeVec(2, 0, Centre(i).z));
        EXPECT_GT(Dot(TriangleNormal(Corner(i, 0), Corner(i, 1), Corner(i, 2)), fromAxis), 0);
        EXPECT_GT(Dot(DrawnSide(i), fromAxis), 0) << "the convex outside is drawn";
    }
}

TEST_F(CurvedGeneratorsTest, CurvatureMeetsTheEllipseOnlyAtItsQuarterPoints) {
    prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    ASSERT_TRUE(AddCurvature(Base, 8, 1, 1));
    ASSERT_EQ(8, Scene().NumPolys);
    const Vec3 eighth = Corner(0, 1);
    EXPECT_VEC_NEAR(MakeVec(0.13870f, 0.31022f, 4), eighth, 1e-4);
    const float dx = (eighth.x - 2) / 2;
    EXPECT_NEAR(0.9623f, dx * dx + eighth.y * eighth.y, 1e-3);
}

TEST_F(CurvedGeneratorsTest, CurvatureDownwardsHangsBelowAndIsDrawnFromOutside) {
    prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::No);
    ASSERT_TRUE(AddCurvature(Base, 4, 2, 1));
    ASSERT_EQ(8, Scene().NumPolys);
    // Column 0 holds rows 0 and 1; the top is arch point 2, the corner B of column 1.
    EXPECT_VEC_NEAR(MakeVec(2, -1, 4), Corner(2, 1), 1e-6);
    EXPECT_VEC_NEAR(MakeVec(2, -1, 2), Corner(2, 2), 1e-6);
    for (int16_t i = 0; i < 8; ++i) {
        EXPECT_EQ(2, Scene().Polys[i].Visibility);
        const Vec3 fromAxis = VectorSubtract(Centre(i), MakeVec(2, 0, Centre(i).z));
        EXPECT_LT(Dot(TriangleNormal(Corner(i, 0), Corner(i, 1), Corner(i, 2)), fromAxis), 0);
        EXPECT_GT(Dot(DrawnSide(i), fromAxis), 0) << "the convex outside is drawn";
    }
}

TEST_F(CurvedGeneratorsTest, CurvatureThatCannotBeBuiltAddsNothing) {
    const float big = std::numeric_limits<float>::max();
    struct Case {
        const char* what;
        std::array<Vec3, 4> base;
        float h;
    };
    const Case cases[] = {
        {"no height", Base, 0},
        {"a base of one point", {Vec3{}, Vec3{}, Vec3{}, Vec3{}}, 1},
        {"an arch beyond single range", Base, big},
        {"a base beyond single range",
         {MakeVec(-big, 0, 4), MakeVec(big, 0, 4), MakeVec(big, 0, 0), MakeVec(-big, 0, 0)},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
        prompts.ExpectMessage(CurvatureFailedMessage, MsgStyle::ErrorOk);
        EXPECT_FALSE(AddCurvature(c.base, 4, 2, c.h));
        EXPECT_EQ(0, Scene().NumPolys);
    }
}

TEST_F(CurvedGeneratorsTest, CylinderRadiusIsHalfTheWidthAndTheAxisInTheMiddle) {
    ASSERT_TRUE(AddCylinder({MakeVec(0, 0, 0), MakeVec(2, 3, 6)}, 6, 2));
    ASSERT_EQ(12, Scene().NumPolys);
    for (int16_t i = 0; i < 12; ++i) {
        for (int16_t c = 0; c < 4; ++c) {
            const Vec3 p = Corner(i, c);
            EXPECT_NEAR(1, std::hypot(p.x - 1, p.z - 3), 1e-6) << i << " " << c;
        }
        EXPECT_EQ(2, Scene().Polys[i].Visibility);
        const Vec3 fromAxis = VectorSubtract(Centre(i), MakeVec(1, Centre(i).y, 3));
        EXPECT_LT(Dot(TriangleNormal(Corner(i, 0), Corner(i, 1), Corner(i, 2)), fromAxis), 0);
    }
    // Segment by segment, each divided from the height of P0 up.
    EXPECT_VEC_NEAR(MakeVec(2, 0, 3), Corner(0, 0), 1e-6);
    EXPECT_VEC_NEAR(MakeVec(2, 1.5f, 3), Corner(0, 3), 1e-6);
    EXPECT_VEC_NEAR(MakeVec(2, 3, 3), Corner(1, 3), 1e-6);
    // 6.283 falls short of a full turn: the last segment ends just before the first begins.
    EXPECT_VEC_NEAR(MakeVec(2, 0, 2.99981f), Corner(10, 1), 1e-5);
    EXPECT_NE(Corner(0, 0), Corner(10, 1));
}

TEST_F(CurvedGeneratorsTest, BallClosesAtBothPolesAndFacesInwards) {
    const Vec3 centre = MakeVec(1, 2, 3);
    ASSERT_TRUE(AddBall(centre, 2, 6, 20));
    ASSERT_EQ(120, Scene().NumPolys);
    for (int16_t j = 0; j < 6; ++j) {
        EXPECT_VEC_NEAR(MakeVec(1, 0, 3), Corner(j, 0), 1e-6);  // bottom ring: A and B at the pole
        EXPECT_VEC_NEAR(MakeVec(1, 0, 3), Corner(j, 1), 1e-6);
        EXPECT_VEC_NEAR(MakeVec(1, 4, 3), Corner(114 + j, 2), 1e-5);  // top ring: C and D
        EXPECT_VEC_NEAR(MakeVec(1, 4, 3), Corner(114 + j, 3), 1e-5);
    }
    for (int16_t i = 0; i < 120; ++i) {
        const int ring = i / 6;
        EXPECT_NEAR(ring * 0.2f, Corner(i, 0).y, 1e-5) << i;  // rings from the bottom up
        for (int16_t c = 0; c < 4; ++c)
            EXPECT_NEAR(2, std::sqrt(DistSq(Corner(i, c), centre)), 1e-5) << i << " " << c;
        EXPECT_EQ(2, Scene().Polys[i].Visibility);
        EXPECT_GT(Dot(DrawnSide(i), VectorSubtract(Centre(i), centre)), 0) << i;
    }
    // Segments in order of angle: the second begins where the first ends.
    EXPECT_EQ(Corner(6, 1), Corner(7, 0));
}

TEST_F(CurvedGeneratorsTest, BallBeyondSingleRangeAddsNothing) {
    EXPECT_FALSE(AddBall(MakeVec(3e38f, 0, 0), 1e38f, 6, 6));
    EXPECT_EQ(0, Scene().NumPolys);
    EXPECT_FALSE(AddBall({}, std::numeric_limits<float>::infinity(), 6, 6));
    EXPECT_EQ(0, Scene().NumPolys);
}

// Every generator at the largest counts the size dialog takes: it stops at the table's end,
// with the full-table message once, without wrapping a 16-bit counter or allocating for the
// polygons that cannot be stored.
TEST_F(CurvedGeneratorsTest, EveryGeneratorAtItsLargestCountsStopsAtTheTablesEnd) {
    constexpr int16_t most = 32767;
    struct Case {
        const char* what;
        bool asks;
        bool (*build)();
    };
    const Case cases[] = {
        {"plate", false, [] { return AddPlate(Base, most, most, 3); }},
        {"cuboid", false,
         [] {
             return AddCuboid({MakeVec(0, 0, 0), MakeVec(1, 1, 1)}, most, most);
         }},
        {"pyramid", false,
         [] {
             return AddPyramid({Base[0], Base[1], Base[2], Base[3], MakeVec(2, 2, 2)}, most, most);
         }},
        {"curvature", true, [] { return AddCurvature(Base, 32766, most, 1); }},
        {"cylinder", false,
         [] {
             return AddCylinder({MakeVec(0, 0, 0), MakeVec(2, 3, 2)}, most, most);
         }},
        {"ball", false, [] { return AddBall({}, 1, most, most); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetScene();
        if (c.asks) prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
        prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
        EXPECT_TRUE(c.build());
        EXPECT_EQ(MaxPolys, Scene().NumPolys);
        EXPECT_EQ(MaxPolys, Scene().NumSelPolys);
    }
}
}  // namespace
