/*
 * Tests the vector helpers: exact distance checks, unit triangle normals, rotation matrices for
 * row vectors, matrix products whose result may alias an operand, and RotateAround. RotateAround
 * keeps a cache of its last rotation, and SetUp clears that cache so every test starts without
 * one.
 */
#include "scene/VectorMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
// Close to, but not exactly, π/2, so rotated points are compared within a tolerance.
constexpr float HalfPi = 1.5707963f;

class VectorMathTest : public ::testing::Test {
protected:
    void SetUp() override { ResetRotateCache(); }
};

void ExpectNear(const Vec3& expected, const Vec3& actual, float tolerance = 1e-6f) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The check is inclusive: a distance of exactly 5 passes with d = 5. With d = 0, only identical
// points pass, so a z off by 0.0001 fails.
TEST_F(VectorMathTest, WithinDistCountsTheExactDistanceAndZeroMeansEqual) {
    struct Case {
        Vec3 p, q;
        float d;
        bool within;
    } cases[] = {
        {{0, 0, 0}, {3, 4, 0}, 5, true},  // exactly d
        {{0, 0, 0}, {3, 4, 0}, 4.99f, false},   {{1, 2, 3}, {1, 2, 3}, 0, true},
        {{1, 2, 3}, {1, 2, 3.0001f}, 0, false}, {{-1, 0, 0}, {1, 0, 0}, 2, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.within, WithinDist(c.p, c.q, c.d)) << c.q.z << " " << c.d;
    }
    // 3² + 4² = 25.
    EXPECT_EQ(25.0f, DistSq({0, 0, 0}, {3, 0, 4}));
}

TEST_F(VectorMathTest, TriangleNormalIsUnitAndZeroForDegenerateTriangles) {
    // Clockwise to a viewer looking along +z: the normal points back at the viewer (−z).
    ExpectNear({0, 0, -1}, TriangleNormal({0, 0, 0}, {0, 2, 0}, {2, 2, 0}));
    ExpectNear({0, 0, 1}, TriangleNormal({0, 0, 0}, {2, 2, 0}, {0, 2, 0}));
    // Collinear points and repeated points give the zero vector rather than a normalised NaN.
    EXPECT_EQ(Vec3{}, TriangleNormal({0, 0, 0}, {1, 1, 1}, {3, 3, 3}));  // collinear
    EXPECT_EQ(Vec3{}, TriangleNormal({1, 2, 3}, {1, 2, 3}, {4, 5, 7}));  // two equal points
}

TEST_F(VectorMathTest, RotateAroundWithZeroAnglesAsFirstCallKeepsThePoint) {
    // The cache starts empty, yet zero angles on the first call still leave the point unchanged.
    EXPECT_EQ(MakeVec(1.5f, -2, 7), RotateAround({1.5f, -2, 7}, {3, 3, 3}, {0, 0, 0}));
}

TEST_F(VectorMathTest, RotateAroundTurnsAboutFixedAxesInTheOrderXYZ) {
    ExpectNear({1, 0, 0}, RotateAround({0, 0, 1}, {0, 0, 0}, {0, HalfPi, 0}));
    ExpectNear({0, 0, 1}, RotateAround({0, 1, 0}, {0, 0, 0}, {HalfPi, 0, 0}));
    ExpectNear({0, 1, 0}, RotateAround({1, 0, 0}, {0, 0, 0}, {0, 0, HalfPi}));
    // x first: (0, 1, 0) goes to (0, 0, 1), then y takes that to (1, 0, 0).
    ExpectNear({1, 0, 0}, RotateAround({0, 1, 0}, {0, 0, 0}, {HalfPi, HalfPi, 0}));
    // About a centre other than the origin.
    ExpectNear({6, 5, 5}, RotateAround({5, 5, 6}, {5, 5, 5}, {0, HalfPi, 0}), 1e-5f);
}

// After other angles, the same angles must give bit-identical results. This shows that each new
// rotation is rebuilt from its angles rather than multiplied onto the previous one.
TEST_F(VectorMathTest, RotateAroundRebuildsTheCacheInsteadOfAccumulating) {
    const Vec3 p{1, 2, 3}, centre{0.5f, 0, -1}, first{0.3f, -0.7f, 1.1f};
    const Vec3 once = RotateAround(p, centre, first);
    RotateAround(p, centre, {2, 0, 0});
    RotateAround(p, centre, {0, 0, 0});
    EXPECT_EQ(once, RotateAround(p, centre, first));
    EXPECT_EQ(once, RotateAround(p, centre, first));  // cache hit gives the same
    EXPECT_EQ(p, RotateAround(p, centre, {0, 0, 0}));
}

TEST_F(VectorMathTest, VectorHelpers) {
    EXPECT_EQ(MakeVec(5, 7, 9), VectorAdd({1, 2, 3}, {4, 5, 6}));
    EXPECT_EQ(MakeVec(-3, -3, -3), VectorSubtract({1, 2, 3}, {4, 5, 6}));
    EXPECT_EQ(MakeVec(2, -4, 1), VectorScale({1, -2, 0.5f}, 2));
    EXPECT_EQ(MakeVec(0, 0, 1), VectorCrossProduct({1, 0, 0}, {0, 1, 0}));
    EXPECT_EQ(MakeVec(-3, 6, -3), VectorCrossProduct({1, 2, 3}, {4, 5, 6}));
    Vec3 v{3, 0, 4};
    VectorNormalize(v);
    ExpectNear({0.6f, 0, 0.8f}, v);
    Vertex vertex;
    vertex.x = 1;
    vertex.y = 2;
    vertex.z = 3;
    vertex.nx = 9;
    // VertexPos takes only the position; the normal value 9 does not affect it.
    EXPECT_EQ(MakeVec(1, 2, 3), VertexPos(vertex));
}

// For a row vector v times M, row 1 of the x matrix maps the y axis to (0, cos a, sin a), turning
// it toward +z.
TEST_F(VectorMathTest, RotationMatricesMapRowVectorsAsDocumented) {
    const float a = 0.4f, c = std::cos(a), s = std::sin(a);
    const Matrix4 x = RotateXMatrix(a), y = RotateYMatrix(a), z = RotateZMatrix(a);
    EXPECT_FLOAT_EQ(c, x.m[1][1]);
    EXPECT_FLOAT_EQ(s, x.m[1][2]);
    EXPECT_FLOAT_EQ(-s, x.m[2][1]);
    EXPECT_FLOAT_EQ(-s, y.m[0][2]);
    EXPECT_FLOAT_EQ(s, y.m[2][0]);
    EXPECT_FLOAT_EQ(s, z.m[0][1]);
    EXPECT_FLOAT_EQ(-s, z.m[1][0]);
    EXPECT_EQ(1.0f, x.m[0][0]);
    EXPECT_EQ(1.0f, y.m[1][1]);
    EXPECT_EQ(1.0f, z.m[2][2]);
}

TEST_F(VectorMathTest, MatrixMultiplyMayWriteIntoEitherOperand) {
    Matrix4 a, b;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            a.m[i][j] = static_cast<float>(i * 4 + j);
            b.m[i][j] = static_cast<float>((i + 1) * (j + 2) % 7);
        }
    const Matrix4 expected = MatrixMultiply(a, b);
    // Row 0 of a = (0, 1, 2, 3); column 0 of b = (2, 4, 6, 1): 0 + 4 + 12 + 3.
    EXPECT_EQ(19.0f, expected.m[0][0]);
    Matrix4 intoA = a, intoB = b;
    // The result is written into an operand that is also being read, so the product must equal the
    // one computed into separate storage.
    MatrixMultiply(intoA, intoA, b);
    MatrixMultiply(intoB, a, intoB);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            EXPECT_EQ(expected.m[i][j], intoA.m[i][j]);
            EXPECT_EQ(expected.m[i][j], intoB.m[i][j]);
        }
    // Multiplying by the identity leaves a unchanged.
    const Matrix4 same = MatrixMultiply(IdentityMatrix(), a);
    EXPECT_EQ(a.m[3][2], same.m[3][2]);
}
}  // namespace
