#include "workspace/Views.h"

#include <cmath>

#include "ViewTestFixture.h"

namespace {
using Kind = DrawnShape::Kind;

class ViewsTest : public ViewTest {
protected:
    std::vector<DrawnShape> Drawn() const { return host.canvas.SinceClear(); }
};

// Unit square at x = 0: A (6000, 3000), B (6000, 1500), C (7500, 1500), D (7500, 3000).
TEST_F(ViewsTest, PolygonModelDrawsBlueOutlinesThenRedOnesAndTheCounters) {
    AddSquare(0, 0, 0, false);  // selected: drawn in the second pass
    AddSquare(2);
    s.NumLights = 3;
    DrawPolygonModel();

    const auto shapes = Drawn();
    ASSERT_EQ(9u, shapes.size());
    EXPECT_EQ(Kind::Clear, shapes[0].kind);
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(Colors::Blue, shapes[k].color);
    for (int k = 5; k <= 8; ++k) EXPECT_EQ(Colors::Red, shapes[k].color);
    const RecordingCanvas& c = host.canvas;
    EXPECT_TRUE(c.HasLine(6000, 3000, 6000, 1500, Colors::Red));
    EXPECT_TRUE(c.HasLine(6000, 1500, 7500, 1500, Colors::Red));
    EXPECT_TRUE(c.HasLine(7500, 1500, 7500, 3000, Colors::Red));
    EXPECT_TRUE(c.HasLine(7500, 3000, 6000, 3000, Colors::Red));
    EXPECT_FALSE(c.HasLine(6000, 3000, 7500, 1500, Colors::Red));  // no diagonal
    EXPECT_TRUE(c.HasLine(9000, 3000, 9000, 1500, Colors::Blue));
    for (const DrawnShape& d : shapes) EXPECT_EQ(1, d.lineWidth);
    EXPECT_EQ(2, host.polyCount);
    EXPECT_EQ(1, host.selCount);
    EXPECT_EQ(3, host.lightCount);
    EXPECT_FALSE(prompts.Busy());
    EXPECT_GE(prompts.BusyCalls(), 2);
}

TEST_F(ViewsTest, DrawingCachesTheScreenCorners) {
    AddSquare(0);
    DrawPolygonModel();
    const ScreenQuad& q = s.ScreenCorners[0];
    const float xs[4] = {6000, 6000, 7500, 7500}, ys[4] = {3000, 1500, 1500, 3000};
    for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(xs[c], q.x[c]);
        EXPECT_FLOAT_EQ(ys[c], q.y[c]);
    }
}

TEST_F(ViewsTest, CornersBehindTheEyeKeepTheirOldEntryAndTheirEdgesAreLeftOut) {
    // A and C in front, B and D behind: no edge, but the diagonal A–C in the edit model.
    AddPoly({0, 0, 0}, {0, 1, -6}, {1, 1, 0}, {1, 0, -6}, true, 3);
    s.ScreenCorners[0].x[1] = 111;
    s.ScreenCorners[0].y[3] = 333;
    DrawEditModel();
    EXPECT_EQ(1u, host.canvas.Of(Kind::Line, Colors::Blue).size());
    EXPECT_TRUE(host.canvas.HasLine(6000, 3000, 7500, 1500, Colors::Blue));
    EXPECT_EQ(111, s.ScreenCorners[0].x[1]);
    EXPECT_EQ(333, s.ScreenCorners[0].y[3]);
    EXPECT_EQ(6000, s.ScreenCorners[0].x[0]);

    // Only D behind: edges A–B and B–C, and the diagonal.
    ClearPolygons();
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, -6}, true, 3);
    DrawEditModel();
    EXPECT_EQ(3u, host.canvas.Of(Kind::Line, Colors::Blue).size());
    EXPECT_TRUE(host.canvas.HasLine(6000, 3000, 6000, 1500, Colors::Blue));
    EXPECT_TRUE(host.canvas.HasLine(6000, 1500, 7500, 1500, Colors::Blue));

    // Only C behind: two edges and no diagonal.
    ClearPolygons();
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, -6}, {1, 0, 0}, true, 3);
    DrawEditModel();
    EXPECT_EQ(2u, host.canvas.Of(Kind::Line, Colors::Blue).size());
    EXPECT_FALSE(host.canvas.HasLine(6000, 3000, 7500, 1500, Colors::Blue));
}

// A corner far off (or seen after a camera turn about a far-off pivot) has no screen position:
// its edges and marks are left out, and everything handed to the canvas is a finite position.
TEST_F(ViewsTest, CornersWithoutAFiniteScreenPositionAreLeftOut) {
    auto expectOnlyFinitePositions = [&](const char* what) {
        for (const DrawnShape& d : Drawn())
            for (float v : {d.x1, d.y1, d.x2, d.y2}) ASSERT_TRUE(std::isfinite(v)) << what;
        for (int16_t i = 0; i < s.NumPolys; ++i)
            for (int c = 0; c < 4; ++c)
                ASSERT_TRUE(std::isfinite(s.ScreenCorners[i].x[c]) &&
                            std::isfinite(s.ScreenCorners[i].y[c]))
                    << what;
    };
    AddSquare(0, 0, 0, false);
    AddPoly({1e38f, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 1);
    s.CamPos = MakeVec(0, 0, 0);
    s.CamRot = MakeVec(0, 0, 0);
    s.Pivot = MakeVec(0, 0, 0);
    s.PivotValid = true;
    DrawEditModel();
    expectOnlyFinitePositions("corner at 1e38");
    EXPECT_TRUE(host.canvas.HasLine(6000, 3000, 6000, 1500, Colors::Red));  // the square
    EXPECT_TRUE(host.canvas.HasLine(6000, 1500, 7500, 1500, Colors::Red));  // B–C of both
    EXPECT_FALSE(host.canvas.HasLine(6000, 3000, 6000, 1500, Colors::Blue));

    // The pivot is where the view turns about, so a far-off scene turns every corner off.
    s.Polys[1].Tri[0][0].x = 2e9f;
    s.Pivot = MakeVec(3e38f, 3e38f, 0);
    s.CamRot = MakeVec(0.5f, 0.3f, 0.1f);
    DrawPolygonModel();
    expectOnlyFinitePositions("camera turned about a far-off pivot");
    DrawEditModel();
    expectOnlyFinitePositions("camera turned about a far-off pivot, edit model");
}

TEST_F(ViewsTest, EditModelMarksTheVisibleSideOfSelectedPolygonsOnly) {
    // Triangle 0 (A B C) has its centroid at (1/3, 2/3, 0), triangle 1 (C D A) at (2/3, 1/3, 0);
    // both normals point to the viewer, (0, 0, -1). One metre nearer the eye the scale is 1875.
    struct Case {
        int32_t visibility;
        float from[2][2], to[2][2];  // per triangle
        int marks;
    } cases[] = {
        {3, {{6500, 2000}, {7000, 2500}}, {{6625, 1750}, {7250, 2375}}, 2},
        {2, {{6500, 2000}, {7000, 2500}}, {{6417, 2167}, {6833, 2583}}, 2},
        {1, {{6625, 1750}, {7250, 2375}}, {{6417, 2167}, {6833, 2583}}, 2},
        {0, {}, {}, 0},
    };
    for (const Case& c : cases) {
        ClearPolygons();
        AddSquare(0, 0, 0, false, c.visibility);
        AddSquare(3, 0, 0, true, c.visibility);  // not selected: no marks
        DrawEditModel();
        const auto marks = host.canvas.Of(Kind::Line, Colors::Green);
        ASSERT_EQ(static_cast<size_t>(c.marks), marks.size()) << c.visibility;
        for (int t = 0; t < c.marks; ++t)
            EXPECT_TRUE(host.canvas.HasLine(c.from[t][0], c.from[t][1], c.to[t][0], c.to[t][1],
                                            Colors::Green))
                << "visibility " << c.visibility << " triangle " << t;
        // The marks follow the polygon's outline and diagonal.
        const auto shapes = Drawn();
        if (c.marks) {
            EXPECT_EQ(Colors::Red, shapes[shapes.size() - 3 - 3].color);
        }
    }
}

TEST_F(ViewsTest, EditModelDrawsLightsPickedPointsAndAxesInThisOrder) {
    AddSquare(0);
    s.NumLights = 4;
    s.Lights[0].position = MakeVec(1, 0, 0);  // point light at (7500, 3000)
    s.Lights[1].dltType = 3;                  // directional: no position
    s.Lights[2].dltType = 2;
    s.Lights[2].position = MakeVec(0, 0, -6);  // behind the eye
    s.Lights[3].dltType = 2;
    s.Lights[3].position = MakeVec(0, 1, 0);  // spot light at (6000, 1500), switched off
    s.LightOn[3] = false;
    s.NumPicked = 2;
    s.PickedPoints[0] = {0, 0, 1};  // corner B
    s.PickedPoints[1] = {0, 1, 1};  // corner D
    DrawEditModel();

    const auto shapes = Drawn();
    std::vector<DrawnShape> tail(shapes.end() - 7, shapes.end());
    const DrawnShape expected[] = {
        {Kind::Circle, 7500, 3000, 0, 0, 100, Colors::Orange, 5},
        {Kind::Circle, 6000, 1500, 0, 0, 100, Colors::Orange, 5},
        {Kind::Circle, 6000, 1500, 0, 0, 100, Colors::Red, 1},
        {Kind::Circle, 7500, 3000, 0, 0, 100, Colors::Red, 1},
        {Kind::Line, 6000, 3000, 21000, 3000, 0, Colors::Black, 1},
        {Kind::Line, 6000, 3000, 6000, -12000, 0, Colors::Black, 1},
        {Kind::Line, 6000, 3000, 6000, 3000, 0, Colors::Black, 1},
    };
    for (size_t k = 0; k < 7; ++k) {
        EXPECT_EQ(expected[k].kind, tail[k].kind) << k;
        EXPECT_FLOAT_EQ(expected[k].x1, tail[k].x1) << k;
        EXPECT_FLOAT_EQ(expected[k].y1, tail[k].y1) << k;
        EXPECT_FLOAT_EQ(expected[k].x2, tail[k].x2) << k;
        EXPECT_FLOAT_EQ(expected[k].y2, tail[k].y2) << k;
        EXPECT_FLOAT_EQ(expected[k].radius, tail[k].radius) << k;
        EXPECT_EQ(expected[k].color, tail[k].color) << k;
        EXPECT_EQ(expected[k].lineWidth, tail[k].lineWidth) << k;
    }
}

TEST_F(ViewsTest, PickedPointsUseTheCachedPositionEvenWhenTheCornerIsBehindTheEye) {
    AddPoly({0, 0, 0}, {0, 1, -6}, {1, 1, 0}, {1, 0, 0}, true, 3);
    s.ScreenCorners[0].x[1] = 1234;
    s.ScreenCorners[0].y[1] = 567;
    s.NumPicked = 1;
    s.PickedPoints[0] = {0, 0, 1};
    DrawPolygonModel();
    const auto circles = host.canvas.Of(Kind::Circle, Colors::Red);
    ASSERT_EQ(1u, circles.size());
    EXPECT_EQ(1234, circles[0].x1);
    EXPECT_EQ(567, circles[0].y1);
    EXPECT_EQ(100, circles[0].radius);
}

TEST_F(ViewsTest, EmptySceneShowsOnlyAxesAndLights) {
    s.NumLights = 1;
    s.Lights[0].position = MakeVec(0, 0, 1);
    DrawEditModel();
    EXPECT_EQ(3u, host.canvas.Of(Kind::Line, Colors::Black).size());
    EXPECT_EQ(1u, host.canvas.Of(Kind::Circle, Colors::Orange).size());
    EXPECT_EQ(0, host.polyCount);
    EXPECT_EQ(0, host.selCount);
    EXPECT_EQ(1, host.lightCount);

    DrawPolygonModel();
    EXPECT_EQ(1u, Drawn().size());  // just the clear
}

TEST_F(ViewsTest, AxesNeedAVisibleOriginAndAreDrawnOnlyToVisibleEnds) {
    s.CamRot = MakeVec(0, 3.14159265f, 0);  // the z axis now points at the eye
    DrawEditModel();
    EXPECT_EQ(2u, host.canvas.Of(Kind::Line, Colors::Black).size());

    s.CamRot = MakeVec(0, 0, 0);
    s.CamPos = MakeVec(0, 0, 6);  // the origin is behind the eye
    DrawEditModel();
    EXPECT_EQ(0u, host.canvas.Of(Kind::Line, Colors::Black).size());
}

int previewRenders = 0;
void CountPreview() { ++previewRenders; }

TEST_F(ViewsTest, RedrawViewDrawsTheViewOfTheViewMode) {
    AddSquare(0, 0, 0, false);
    s.ViewMode = 0;
    RedrawView();
    EXPECT_EQ(0u, host.canvas.Of(Kind::Line, Colors::Green).size());
    s.ViewMode = 1;
    RedrawView();
    EXPECT_EQ(2u, host.canvas.Of(Kind::Line, Colors::Green).size());

    const int drawsBefore = host.redraws;
    s.ViewMode = 2;
    RedrawView();  // no preview installed: nothing happens
    SetPreviewRenderer(CountPreview);
    RedrawView();
    SetPreviewRenderer(nullptr);
    EXPECT_EQ(1, previewRenders);
    EXPECT_EQ(drawsBefore, host.redraws);
}
}  // namespace
