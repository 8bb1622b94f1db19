#pragma once
// Helpers of the modelling tests: a fresh scene with scripted boxes, corners and facing of the
// polygons built.
#include <gtest/gtest.h>

#include "modelling/ObjectBuild.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/ScriptedPrompts.h"
#include "workspace/Workspace.h"

class ModellingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        ResetObjectBuild();
        Scene().EditMode = 1;
    }

    static Vec3 Corner(int16_t poly, int16_t corner) { return CornerPos(poly, corner); }

    // The normal of the side the polygon is drawn from: the triangle normal for front-only,
    // reversed for back-only. Taken over both triangles, so a polygon with two equal corners
    // still has one.
    static Vec3 DrawnSide(int16_t poly) {
        const Poly& p = Scene().Polys[poly];
        Vec3 n = VectorAdd(TriangleNormal(Corner(poly, 0), Corner(poly, 1), Corner(poly, 2)),
                           TriangleNormal(Corner(poly, 2), Corner(poly, 3), Corner(poly, 0)));
        if (!WithinDist(n, {}, 0)) VectorNormalize(n);
        return p.Visibility == 2 ? VectorScale(n, -1) : n;
    }

    static Vec3 Centre(int16_t poly) {
        Vec3 sum;
        for (int16_t c = 0; c < 4; ++c) sum = VectorAdd(sum, Corner(poly, c));
        return VectorScale(sum, 0.25f);
    }

    static float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

    ScriptedPrompts prompts;
};

#define EXPECT_VEC_NEAR(expected, actual, tolerance) \
    do {                                             \
        const Vec3 e_ = (expected), a_ = (actual);   \
        EXPECT_NEAR(e_.x, a_.x, tolerance) << "x";   \
        EXPECT_NEAR(e_.y, a_.y, tolerance) << "y";   \
        EXPECT_NEAR(e_.z, a_.z, tolerance) << "z";   \
    } while (0)
