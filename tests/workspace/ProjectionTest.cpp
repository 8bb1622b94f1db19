#include "workspace/Projection.h"

#include <cmath>

#include "ViewTestFixture.h"

namespace {
class ProjectionTest : public ViewTest {};

TEST_F(ProjectionTest, ScaleAndCentreComeFromTheSettingsAndTheViewSize) {
    w.settings.PixPerMeter = 80;
    w.settings.TwipsPerPixelX = 15;
    w.settings.TwipsPerPixelY = 12;
    const ViewProjection p = MakeProjection(12001, 6003);
    EXPECT_FLOAT_EQ(5 * 80 * 15, p.sx);
    EXPECT_FLOAT_EQ(5 * 80 * 12, p.sy);
    EXPECT_EQ(6000, p.cx);  // 6000.5 to the even neighbour
    EXPECT_EQ(3002, p.cy);  // 3001.5 to the even neighbour
}

TEST_F(ProjectionTest, ScreenPositionsAndClipPlane) {
    struct Case {
        Vec3 p;
        bool visible;
        float x, y;
    } cases[] = {
        {{0, 0, 0}, true, 6000, 3000},
        {{1, 0, 0}, true, 7500, 3000},
        {{0, 1, 0}, true, 6000, 1500},  // y grows upwards on the screen
        {{1, 1, 5}, true, 6750, 2250},  // twice as far, half the size
        {{0, 0, -4.5f}, true, 6000, 3000},
        {{0, 0, -5}, false, 0, 0},     // in the eye's plane
        {{1, 1, -6}, false, 0, 0},     // behind the eye
        {{3e38f, 0, 0}, false, 0, 0},  // so far off that its position overflows
        {{0, std::nanf(""), 0}, false, 0, 0},
    };
    const ViewProjection proj = MakeProjection(12000, 6000);
    for (const Case& c : cases) {
        const ScreenPoint sp = Project(proj, c.p);
        EXPECT_EQ(c.visible, sp.visible) << c.p.x << "," << c.p.y << "," << c.p.z;
        if (!c.visible) continue;
        EXPECT_FLOAT_EQ(c.x, sp.x);
        EXPECT_FLOAT_EQ(c.y, sp.y);
    }
}

TEST_F(ProjectionTest, CameraPositionAndRotationAboutThePivot) {
    AddSquare(0);  // bounding box centre (0.5, 0.5, 0)
    s.CamPos = MakeVec(0.5f, 0, 0);
    s.CamRot = MakeVec(0, 3.14159265f / 2, 0);
    const ViewProjection proj = MakeProjection(12000, 6000);
    EXPECT_TRUE(s.PivotValid);
    // (1.5, 0.5, 0) turns about the pivot to (0.5, 0.5, -1): depth 4, then the camera shift.
    const ScreenPoint sp = Project(proj, MakeVec(1.5f, 0.5f, 0));
    ASSERT_TRUE(sp.visible);
    EXPECT_NEAR(6000, sp.x, 0.01);
    EXPECT_NEAR(3000 - 0.5 * 7500 / 4, sp.y, 0.01);
}

TEST_F(ProjectionTest, UnclippedProjectionRoundsAndRefusesTheEyePlane) {
    const ViewProjection proj = MakeProjection(12000, 6000);
    int32_t x = 0, y = 0;
    ASSERT_TRUE(ProjectUnclipped(proj, MakeVec(0.1f, 0, 0), x, y));
    EXPECT_EQ(6150, x);
    EXPECT_EQ(3000, y);
    // Behind the eye the point is still projected (mirrored), without the clip test.
    ASSERT_TRUE(ProjectUnclipped(proj, MakeVec(1, 0, -10), x, y));
    EXPECT_EQ(6000 - 1500, x);
    EXPECT_FALSE(ProjectUnclipped(proj, MakeVec(1, 0, -5), x, y));
    EXPECT_FALSE(ProjectUnclipped(proj, MakeVec(1e30f, 0, 0), x, y));
}
}  // namespace
