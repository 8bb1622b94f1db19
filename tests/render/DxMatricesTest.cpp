#include "render/DxMatrices.h"

#include <cmath>

#include <gtest/gtest.h>

#include "render/Device.h"

namespace {

Vec3 Apply(const Matrix4& m, Vec3 p) {
    float w = p.x * m.m[0][3] + p.y * m.m[1][3] + p.z * m.m[2][3] + m.m[3][3];
    return {(p.x * m.m[0][0] + p.y * m.m[1][0] + p.z * m.m[2][0] + m.m[3][0]) / w,
            (p.x * m.m[0][1] + p.y * m.m[1][1] + p.z * m.m[2][1] + m.m[3][1]) / w,
            (p.x * m.m[0][2] + p.y * m.m[1][2] + p.z * m.m[2][2] + m.m[3][2]) / w};
}

void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(DxMatricesTest, ProjectionOfThePreview) {
    Matrix4 p = ProjectionMatrix(0.01f, 1000, 1.570795f);
    float q = 1000 / (1000 - 0.01f);
    float expected[4][4] = {{1 / std::tan(1.570795f / 2), 0, 0, 0},
                            {0, 1 / std::tan(1.570795f / 2), 0, 0},
                            {0, 0, q, 1},
                            {0, 0, -q * 0.01f, 0}};
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(p.m[i][j], expected[i][j]) << i << j;
    // The near plane maps to depth 0, the far plane to 1; 45° off the axis to the edge.
    EXPECT_NEAR(Apply(p, {0, 0, 0.01f}).z, 0, 1e-6f);
    EXPECT_NEAR(Apply(p, {0, 0, 1000}).z, 1, 1e-6f);
    EXPECT_NEAR(Apply(p, {2, -2, 2}).x, 1, 1e-5f);
    EXPECT_NEAR(Apply(p, {2, -2, 2}).y, -1, 1e-5f);
}

TEST(DxMatricesTest, ViewMatrixIsLeftHandedLookAt) {
    // The preview's start: eye (0, 5, −5) looking along +z.
    Matrix4 v = ViewMatrix({0, 5, -5}, {0, 5, -4}, {0, 1, 0}, 0);
    ExpectVec(Apply(v, {1, 6, -3}), {1, 1, 2});
    // Looking along +x with y up: −z lies to the right.
    Matrix4 side = ViewMatrix({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0);
    ExpectVec(Apply(side, {0, 0, -1}), {1, 0, 0});
    ExpectVec(Apply(side, {3, 0, 0}), {0, 0, 3});
    ExpectVec(Apply(side, {0, 2, 0}), {0, 2, 0});
}

TEST(DxMatricesTest, ColoursPackRoundedAndReadBackAsEightBitSteps) {
    EXPECT_EQ(CreateColorRGB(1, 1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(CreateColorRGB(0, 0, 0), 0xFF000000u);
    EXPECT_EQ(CreateColorRGB(0.5f, 0, 1), 0xFF8000FFu);
    EXPECT_EQ(CreateColorRGB(2, -1, 0), 0xFFFF0000u);  // out-of-range components are clamped
    EXPECT_EQ(CreateColorRGB(std::nanf(""), INFINITY, -INFINITY), 0xFF00FF00u);  // NaN reads 0
    EXPECT_FLOAT_EQ(ColorGetRed(0xFF804020u), 128 / 255.0f);
    EXPECT_FLOAT_EQ(ColorGetGreen(0xFF804020u), 64 / 255.0f);
    EXPECT_FLOAT_EQ(ColorGetBlue(0xFF804020u), 32 / 255.0f);
    // Reading back and packing again never drifts (a library saved and read many times).
    for (uint32_t b = 0; b < 256; ++b) {
        uint32_t c = 0xFF000000u | b << 16 | b << 8 | b;
        EXPECT_EQ(CreateColorRGB(ColorGetRed(c), ColorGetGreen(c), ColorGetBlue(c)), c);
    }
}

}  // namespace
