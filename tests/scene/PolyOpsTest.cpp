/*
 * Tests polygon editing on the shared scene. AddPoly stores the quad A B C D as the triangles A B
 * C and C D A, selects it unless told not to, marks the scene unsaved, drops any cached pivot and
 * selection centre, and refreshes the menus through a hook. The table holds MaxPolys entries; adds
 * past it are dropped, and the message shows once until MaxPolysWarned is cleared.
 * MenuRefreshBatch moves refreshes to the end of the outermost batch. Duplicating, deleting,
 * moving and flipping polygons all mark the scene unsaved, and the corner and centre helpers read
 * the stored vertices back.
 */
#include "scene/PolyOps.h"

#include <gtest/gtest.h>

#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/ScriptedPrompts.h"

namespace {
// Every test starts from a fresh scene; the reference is taken after the reset.
SceneState& FreshScene() {
    // The rotate cache is reset along with the scene, so no test sees state left by an earlier
    // one.
    ResetScene();
    ResetRotateCache();
    return Scene();
}

// Counts the calls to the menu-refresh hook; SetUp sets it back to zero.
int menuRefreshes = 0;
void CountMenuRefresh() { ++menuRefreshes; }

class PolyOpsTest : public ::testing::Test {
protected:
    // A unit square in the z = 0 plane, shifted by x.
    static void AddSquare(float x, bool noSelect = false, int32_t visibility = 3) {
        // Corners A (x,0), B (x,1), C (x+1,1) and D (x+1,0); visibility 3 unless given.
        AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, noSelect, visibility);
    }

    void SetUp() override {
        menuRefreshes = 0;
        SetMenuRefreshHook(&CountMenuRefresh);
    }
    void TearDown() override { SetMenuRefreshHook(nullptr); }

    // The member initialiser runs before SetUp, so each test object starts with a fresh scene.
    SceneState& s = FreshScene();
};

TEST_F(PolyOpsTest, AddPolyStoresTheTwoTrianglesSelectsAndMarksChanged) {
    // These flags are set first to prove that AddPoly clears them; a NumNearPoints of -1 shows it
    // is reset to 0.
    s.Saved = true;
    s.PivotValid = true;
    s.SelCenterValid = true;
    s.NumNearPoints = -1;
    AddPoly({1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}, false, 2);

    ASSERT_EQ(1, s.NumPolys);
    const Poly& p = s.Polys[0];
    EXPECT_EQ(MakeVec(1, 2, 3), VertexPos(p.Tri[0][0]));
    EXPECT_EQ(MakeVec(4, 5, 6), VertexPos(p.Tri[0][1]));
    EXPECT_EQ(MakeVec(7, 8, 9), VertexPos(p.Tri[0][2]));
    EXPECT_EQ(MakeVec(7, 8, 9), VertexPos(p.Tri[1][0]));
    EXPECT_EQ(MakeVec(10, 11, 12), VertexPos(p.Tri[1][1]));
    EXPECT_EQ(MakeVec(1, 2, 3), VertexPos(p.Tri[1][2]));
    for (const auto& tri : p.Tri)
        for (const Vertex& v : tri) {
            EXPECT_EQ(0.0f, v.nx + v.ny + v.nz + v.tu + v.tv);
        }
    // -1 stands for no texture, no texture rotation and no material.
    EXPECT_EQ(-1, p.TexNr);
    EXPECT_EQ(-1, p.TexRot);
    EXPECT_EQ(-1, p.MatNr);
    EXPECT_EQ(2, p.Visibility);
    EXPECT_EQ(1, p.Sel);
    EXPECT_EQ(1, s.NumSelPolys);
    EXPECT_EQ(1, s.SelKind);
    EXPECT_EQ(0, s.NumNearPoints);
    EXPECT_FALSE(s.Saved);
    EXPECT_FALSE(s.PivotValid);
    EXPECT_FALSE(s.SelCenterValid);
    EXPECT_EQ(1, menuRefreshes);
}

// An inner batch ending inside an outer one does not refresh; only the end of the outermost batch
// does.
TEST_F(PolyOpsTest, ABatchRefreshesTheMenusOnceAtItsEndAndBeforeTheFullTableMessage) {
    {
        MenuRefreshBatch outer;
        {
            MenuRefreshBatch inner;
            AddSquare(0);
            AddSquare(1);
        }
        EXPECT_EQ(0, menuRefreshes);  // the outer batch still runs
    }
    EXPECT_EQ(1, menuRefreshes);

    ScriptedPrompts prompts;
    // With one slot free, square 2 fills the table and square 3 overflows. The batch refreshes the
    // menus before the message box, which gives the count of 2, while the silent drop of square 4
    // leaves the last refresh to the batch's end.
    s.NumPolys = MaxPolys - 1;
    {
        MenuRefreshBatch batch;
        AddSquare(2);
        prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
        AddSquare(3);
        EXPECT_EQ(2, menuRefreshes);  // refreshed before the box
        AddSquare(4);
    }
    EXPECT_EQ(3, menuRefreshes);
}

TEST_F(PolyOpsTest, AddPolyWithNoSelectLeavesTheSelectionAlone) {
    AddSquare(0, true);
    EXPECT_EQ(0, s.Polys[0].Sel);
    EXPECT_EQ(0, s.NumSelPolys);
    EXPECT_EQ(0, s.SelKind);
}

TEST_F(PolyOpsTest, FullTableDropsPolygonsAndWarnsOnceUntilTheFlagIsCleared) {
    // One slot is free, so square 0 fits and squares 1 and 2 are dropped. The scene stays saved,
    // one message is shown, and the menus are still refreshed each time, three times in all.
    s.NumPolys = MaxPolys - 1;
    ScriptedPrompts prompts;
    AddSquare(0);
    EXPECT_EQ(MaxPolys, s.NumPolys);
    s.Saved = true;
    prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
    AddSquare(1);
    AddSquare(2);
    EXPECT_EQ(MaxPolys, s.NumPolys);
    EXPECT_TRUE(s.MaxPolysWarned);
    EXPECT_TRUE(s.Saved);
    EXPECT_EQ(3, menuRefreshes);  // also for the dropped ones

    s.MaxPolysWarned = false;  // the object build clears it
    // After the flag is cleared, the same message is shown again.
    prompts.ExpectMessage(
        "The maximum number of polygons is reached. You are not able to add any more.",
        MsgStyle::InfoOk);
    AddSquare(3);
}

TEST_F(PolyOpsTest, DuplicatePolyAppendsAMovedCopy) {
    AddSquare(0, true);
    s.Polys[0].TexNr = 4;
    s.Saved = true;
    s.PivotValid = true;
    // The second argument 0 gives a selected copy, and 1 an unselected one. The offset moves every
    // vertex of the copy, so C (1,1,0) moves to (1,1,2), while the source stays in place and the
    // texture number is copied.
    EXPECT_TRUE(DuplicatePoly(0, 0, {0, 0, 2}));
    EXPECT_TRUE(DuplicatePoly(0, 1, {0, 0, 3}));
    ASSERT_EQ(3, s.NumPolys);
    EXPECT_EQ(1, s.Polys[1].Sel);
    EXPECT_EQ(0, s.Polys[2].Sel);
    EXPECT_EQ(1, s.NumSelPolys);
    EXPECT_EQ(4, s.Polys[1].TexNr);
    EXPECT_EQ(MakeVec(1, 1, 2), CornerPos(1, 2));
    EXPECT_EQ(MakeVec(1, 1, 2), VertexPos(s.Polys[1].Tri[1][0]));
    EXPECT_EQ(MakeVec(0, 0, 3), VertexPos(s.Polys[2].Tri[1][2]));
    EXPECT_EQ(MakeVec(0, 0, 0), CornerPos(0, 0));
    EXPECT_FALSE(s.Saved);
    EXPECT_FALSE(s.PivotValid);
}

TEST_F(PolyOpsTest, DuplicatePolyDoesNothingWithAFullTable) {
    AddSquare(0);
    s.NumPolys = MaxPolys;
    s.Saved = true;
    // A copy of the last slot shows that a refused duplicate writes nothing there.
    const Poly last = s.Polys[MaxPolys - 1];
    EXPECT_FALSE(DuplicatePoly(0, 0, {1, 1, 1}));
    EXPECT_EQ(MaxPolys, s.NumPolys);
    EXPECT_EQ(1, s.NumSelPolys);
    EXPECT_TRUE(s.Saved);
    EXPECT_EQ(last.Tri[0][0].x, s.Polys[MaxPolys - 1].Tri[0][0].x);
}

// The picked corners and the near points name polygons by index, which the shift changes.
TEST_F(PolyOpsTest, DeletePolyClosesTheGapForgetsIndexListsAndLeavesCountsToTheCaller) {
    // Four selected squares at x 0, 10, 20 and 30. ComputeCenter makes the pivot valid, to show
    // that DeletePoly leaves it alone.
    for (int i = 0; i < 4; ++i) AddSquare(static_cast<float>(i * 10));
    ComputeCenter(0, 0);
    const Vec3 pivot = s.Pivot;
    s.Saved = true;
    s.PickedPoints[0] = {3, 0, 1};
    s.NumPicked = 1;
    s.NearPoints[0] = {2, 1, 1, 1};
    s.NumNearPoints = 1;
    // Later entries shift down by one, so the square at x 20 now sits at index 1. NumSelPolys
    // stays 4 and the pivot is kept, so adjusting them is left to the caller.
    DeletePoly(1);
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_EQ(0, s.NumNearPoints);
    ASSERT_EQ(3, s.NumPolys);
    EXPECT_EQ(0.0f, CornerPos(0, 0).x);
    EXPECT_EQ(20.0f, CornerPos(1, 0).x);
    EXPECT_EQ(30.0f, CornerPos(2, 0).x);
    EXPECT_EQ(4, s.NumSelPolys);
    EXPECT_TRUE(s.PivotValid);
    EXPECT_EQ(pivot, s.Pivot);
    EXPECT_FALSE(s.Saved);
    // Deleting the last slot has nothing to shift.
    DeletePoly(2);  // the last one
    EXPECT_EQ(2, s.NumPolys);
}

TEST_F(PolyOpsTest, DeselectAllClearsTheSelectionButNotThePickedPoints) {
    AddSquare(0);
    AddSquare(2);
    s.NumPicked = 2;
    s.PickedPoints[1] = {1, 0, 2};
    s.SelCenterValid = true;
    DeselectAll();
    EXPECT_EQ(0, s.Polys[0].Sel);
    EXPECT_EQ(0, s.Polys[1].Sel);
    EXPECT_EQ(0, s.NumSelPolys);
    EXPECT_EQ(0, s.SelKind);
    EXPECT_FALSE(s.SelCenterValid);
    EXPECT_EQ(2, s.NumPicked);
    EXPECT_EQ((PickedPoint{1, 0, 2}), s.PickedPoints[1]);
}

// Moving all six stored vertices keeps the two copies of A and C matched. Moving a single vertex
// changes only the copy it names and leaves the pivot valid.
TEST_F(PolyOpsTest, TranslatePolyMovesAllSixVerticesTranslateVertexOnlyOne) {
    AddSquare(0);
    s.PivotValid = true;
    s.Saved = true;
    TranslatePoly(0, {1, 2, 3});
    for (const auto& tri : s.Polys[0].Tri)
        for (const Vertex& v : tri) EXPECT_EQ(3.0f, v.z);
    EXPECT_EQ(MakeVec(2, 3, 3), CornerPos(0, 2));
    EXPECT_FALSE(s.PivotValid);
    EXPECT_FALSE(s.Saved);

    s.PivotValid = true;
    s.Saved = true;
    TranslateVertex({0, 0, 0}, {0, 0, 1});  // corner A, first copy only
    EXPECT_EQ(4.0f, s.Polys[0].Tri[0][0].z);
    EXPECT_EQ(3.0f, s.Polys[0].Tri[1][2].z);
    EXPECT_TRUE(s.PivotValid);
    EXPECT_FALSE(s.Saved);
}

TEST_F(PolyOpsTest, FlipVisibilitySwapsFrontAndBackOnly) {
    // Visibility 3 and 2 swap, and 1 stays; the scene is marked unsaved even when the value does
    // not change.
    const struct { int32_t before, after; } cases[] = {{3, 2}, {2, 3}, {1, 1}};
    AddSquare(0, true);
    for (const auto& c : cases) {
        s.Polys[0].Visibility = c.before;
        s.Saved = true;
        FlipVisibility(0);
        EXPECT_EQ(c.after, s.Polys[0].Visibility);
        EXPECT_FALSE(s.Saved);
    }
}

TEST_F(PolyOpsTest, CornerAccessorsNameABCAndD) {
    AddPoly({1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, true, 3);
    Poly& p = s.Polys[0];
    p.Tri[0][0].tu = 0.1f;
    p.Tri[0][1].tu = 0.2f;
    p.Tri[0][2].tu = 0.3f;
    p.Tri[1][1].tu = 0.4f;
    p.Tri[1][1].tv = 0.9f;
    // Corners 0 to 3 are A, B, C and D, and corner 4 also reads D. A, B and C come from the first
    // triangle, and D comes from Tri[1][1].
    const float xs[] = {1, 2, 3, 4, 4};
    const float tus[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.4f};
    for (int16_t corner = 0; corner < 5; ++corner) {
        EXPECT_EQ(xs[corner], CornerPos(0, corner).x) << corner;
        EXPECT_EQ(tus[corner], CornerTexCoord(0, corner).tu) << corner;
    }
    EXPECT_EQ((TexCoord{0.4f, 0.9f}), CornerTexCoord(0, 3));
}

TEST_F(PolyOpsTest, TriangleCentroidMultipliesByTheSingleNearestAThird) {
    AddPoly({1, 0, 0}, {1, 0, 0}, {3, 3, 0}, {0, 0, 6}, true, 3);
    const Vec3 c0 = TriangleCentroid(0, 0);
    EXPECT_EQ(1.66666675f, c0.x);  // 5 × 0.33333334, one step above 5 / 3
    EXPECT_NE(5.0f / 3.0f, c0.x);
    EXPECT_EQ(1.0f, c0.y);
    const Vec3 c1 = TriangleCentroid(0, 1);  // C, D, A
    EXPECT_EQ(4.0f * 0.33333334f, c1.x);
    EXPECT_EQ(6.0f * 0.33333334f, c1.z);
}

// Scope 0 fills Pivot from all polygons, and scope 1 fills SelCenter from the selected ones. Kind
// 0 is the middle of the bounds, kind 1 their minimum and kind 2 their maximum. For the first
// polygon alone, x runs from -1 to 1 and y from -1 to 5, which gives the centre (0,2,2).
TEST_F(PolyOpsTest, ComputeCenterOfAllOrSelectedByKind) {
    AddPoly({-1, 0, 2}, {0, 5, 2}, {1, 0, 2}, {0, -1, 2}, false, 3);
    AddPoly({10, 10, 10}, {11, 10, 10}, {11, 11, 10}, {10, 11, 14}, true, 3);
    const struct {
        int32_t scope, kind;
        Vec3 expected;
    } cases[] = {
        {0, 0, {5, 5, 8}}, {0, 1, {-1, -1, 2}}, {0, 2, {11, 11, 14}},
        {1, 0, {0, 2, 2}}, {1, 1, {-1, -1, 2}}, {1, 2, {1, 5, 2}},
    };
    for (const auto& c : cases) {
        s.PivotValid = s.SelCenterValid = false;
        ComputeCenter(c.scope, c.kind);
        if (c.scope == 0) {
            EXPECT_EQ(c.expected, s.Pivot) << c.kind;
            EXPECT_TRUE(s.PivotValid);
            EXPECT_FALSE(s.SelCenterValid);
        } else {
            EXPECT_EQ(c.expected, s.SelCenter) << c.kind;
            EXPECT_TRUE(s.SelCenterValid);
            EXPECT_FALSE(s.PivotValid);
        }
    }
}

// With no polygons, or none selected, the result is the origin, and the valid flag is still set.
TEST_F(PolyOpsTest, ComputeCenterOverNothingIsTheOriginAndStillValid) {
    s.Pivot = {5, 5, 5};
    ComputeCenter(0, 0);
    EXPECT_EQ(Vec3{}, s.Pivot);
    EXPECT_TRUE(s.PivotValid);
    AddSquare(3, true);  // nothing selected
    s.SelCenter = {5, 5, 5};
    ComputeCenter(1, 2);
    EXPECT_EQ(Vec3{}, s.SelCenter);
    EXPECT_TRUE(s.SelCenterValid);
}
}  // namespace
