#include "appearance/TextureProjection.h"

#include <cmath>

#include "appearance/TextureAssign.h"
#include "workspace/PickRequests.h"
#include "workspace/ViewTestFixture.h"

namespace {
// The floor A (0, 0, 0), B (2, 0, 0), C (2, 0, 2), D (0, 0, 2), and a selected neighbour whose
// corners lie beside it: (3, 0, 1) to the right, (-1, 0, 1) to the left, and one 1 m above the
// floor's plane.
class TextureProjectionTest : public ViewTest {
protected:
    TextureProjectionTest() {
        ResetAssign();
        AddPoly({0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, false, 3);
        AddPoly({3, 0, 1}, {-1, 0, 1}, {1, 1, 1}, {1, 0, 0.5f}, false, 3);
        s.Saved = true;
    }
    static TexCoord At(int16_t poly, int t, int v) {
        const Vertex& x = Scene().Polys[poly].Tri[t][v];
        return {x.tu, x.tv};
    }
    const std::vector<Vec3> floorABD = {{0, 0, 0}, {2, 0, 0}, {0, 0, 2}};
};

void ExpectCoord(TexCoord want, TexCoord got) {
    EXPECT_NEAR(want.tu, got.tu, 1e-6f);
    EXPECT_NEAR(want.tv, got.tv, 1e-6f);
}

TEST_F(TextureProjectionTest, FloorSheetGivesDistancesAlongTheEdges) {
    ASSERT_TRUE(ProjectTextureCoords(floorABD, 4, 0));
    ExpectCoord({0, 0}, At(0, 0, 0));        // A
    ExpectCoord({1, 0}, At(0, 0, 1));        // B
    ExpectCoord({1, 1}, At(0, 0, 2));        // C
    ExpectCoord({1, 1}, At(0, 1, 0));        // C again
    ExpectCoord({0, 1}, At(0, 1, 1));        // D
    ExpectCoord({0, 0}, At(0, 1, 2));        // A again
    ExpectCoord({1.5f, 0.5f}, At(1, 0, 0));  // (3, 0, 1), beyond the right edge
    ExpectCoord({0.5f, 0.5f}, At(1, 0, 1));  // (-1, 0, 1): a distance, never negative
    ExpectCoord({0.5f, 0.5f}, At(1, 0, 2));  // (1, 1, 1): the point below it on the plane
    ExpectCoord({0.5f, 0.25f}, At(1, 1, 1));
    for (int16_t p : {0, 1}) {
        EXPECT_EQ(4, s.Polys[p].TexNr);
        EXPECT_EQ(0, s.Polys[p].TexRot);
    }
    EXPECT_FALSE(s.Saved);
}

TEST_F(TextureProjectionTest, QuarterTurnsTurnTheSheetLikeTheSeparateAssignment) {
    ASSERT_TRUE(ProjectTextureCoords(floorABD, 0, 2));
    ExpectCoord({-0.5f, 0.5f}, At(1, 0, 0));
    for (int16_t turns = 0; turns < 4; ++turns) {
        SCOPED_TRACE(turns);
        ASSERT_TRUE(ProjectTextureCoords(floorABD, 1, turns));
        Poly projected = s.Polys[0];
        SetCornerTexCoords(0, 1, 1, 0, 0);
        for (int t = 0; t < 2; ++t)
            for (int v = 0; v < 3; ++v) {
                EXPECT_NEAR(s.Polys[0].Tri[t][v].tu, projected.Tri[t][v].tu, 1e-6f);
                EXPECT_NEAR(s.Polys[0].Tri[t][v].tv, projected.Tri[t][v].tv, 1e-6f);
            }
    }
}

TEST_F(TextureProjectionTest, OnlyTheSelectedPolygonsTakeTheSheet) {
    AddPoly({5, 0, 5}, {6, 0, 5}, {6, 0, 6}, {5, 0, 6}, true, 3);
    s.Polys[2].Tri[0][0].tu = 7;
    ASSERT_TRUE(ProjectTextureCoords(floorABD, 3, 0));
    EXPECT_EQ(-1, s.Polys[2].TexNr);
    EXPECT_EQ(7, s.Polys[2].Tri[0][0].tu);
}

// Corners that span no sheet change nothing, and the user is told the texture was not set.
TEST_F(TextureProjectionTest, CornersSpanningNoSheetChangeNothing) {
    static int shown = 0;
    InstallTextureSheetAction([] { ++shown; });
    const std::vector<Vec3> cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {0, 0, 2}},  // the second at the first
        {{0, 0, 0}, {2, 0, 0}, {0, 0, 0}},  // the third at the first
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},  // on one line
    };
    s.Polys[0].Tri[0][1].tu = 0.25f;
    const Poly before = s.Polys[0];
    for (const auto& points : cases) {
        prompts.ExpectMessage(TextureNotSetMessage, MsgStyle::InfoOk);
        ProjectTexture(points, 2, 0);
        EXPECT_EQ(before.TexNr, s.Polys[0].TexNr);
        EXPECT_EQ(0.25f, s.Polys[0].Tri[0][1].tu);
        EXPECT_TRUE(s.Saved);
    }
    EXPECT_EQ(3, shown);
    InstallTextureSheetAction(nullptr);
}

// A far corner on a tiny sheet gives a coordinate beyond the range of a single: the first
// polygon, computed before it, keeps its values too.
TEST_F(TextureProjectionTest, CoordinatesBeyondTheSingleRangeChangeNothing) {
    s.Polys[1].Tri[1][1].x = 3e38f;
    EXPECT_FALSE(ProjectTextureCoords({{0, 0, 0}, {1e-3f, 0, 0}, {0, 0, 1e-3f}}, 2, 0));
    EXPECT_EQ(-1, s.Polys[0].TexNr);
}

TEST(LineIntersectionTest, MeetingPointOrTheOrigin) {
    struct Case {
        const char* what;
        Vec3 a, b, c, e, want;
    };
    const Case cases[] = {
        {"crossing in the x-y plane", {0, 0, 5}, {2, 0, 5}, {1, -1, 5}, {1, 3, 5}, {1, 0, 5}},
        {"crossing in the x-z plane", {0, 0, 0}, {2, 0, 0}, {3, 0, 1}, {3, 0, -1}, {3, 0, 0}},
        {"crossing in the y-z plane", {0, 0, 0}, {0, 1, 0}, {0, 4, 1}, {0, 4, 3}, {0, 4, 0}},
        {"parallel", {0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 0}},
        {"missing by 0.2: the midpoint",
         {0, 0, 0},
         {1, 0, 0},
         {3, 0.2f, 1},
         {3, 0.2f, -1},
         {3, 0.1f, 0}},
        {"missing by 0.3", {0, 0, 0}, {1, 0, 0}, {3, 0.3f, 1}, {3, 0.3f, -1}, {0, 0, 0}},
        // Seen from above, the second line is almost a point: solving there would put the
        // meeting point far off, so the plane where the lines cross widest decides.
        {"nearly parallel in x-y",
         {0, 0, 0},
         {2, 0, 0},
         {3, 0.01f, 1},
         {3, 0.010001f, -1},
         {3, 0.005f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 got = LineIntersection(c.a, c.b, c.c, c.e);
        EXPECT_NEAR(c.want.x, got.x, 1e-5f);
        EXPECT_NEAR(c.want.y, got.y, 1e-5f);
        EXPECT_NEAR(c.want.z, got.z, 1e-5f);
    }
}

// The third corner picked lays the sheet, ends the request and shows the dialog again.
TEST_F(TextureProjectionTest, TheThirdPickedCornerCompletesTheRequest) {
    static int shown = 0;
    InstallTextureSheetAction([] { ++shown; });
    Assign().ActTex = 5;
    prompts.ExpectMessage(TextureSheetMessage, MsgStyle::InfoOk);
    StartTextureSheet(1);
    s.PickedPoints[0] = {0, 0, 0};  // A
    s.PickedPoints[1] = {0, 0, 1};  // B
    s.PickedPoints[2] = {0, 1, 1};  // D
    s.NumPicked = 3;
    prompts.ExpectMessage(TextureSetMessage, MsgStyle::InfoOk);
    CompletePick();
    EXPECT_EQ(1, shown);
    EXPECT_EQ(5, s.Polys[0].TexNr);
    EXPECT_EQ(1, s.Polys[0].TexRot);
    ExpectCoord({0, 1}, At(0, 0, 0));
    EXPECT_EQ(1, s.EditMode);
    EXPECT_EQ(0, s.PickAction);
    InstallTextureSheetAction(nullptr);
}
}  // namespace
