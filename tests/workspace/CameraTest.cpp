/*
 * Tests the view buttons that move or turn either the camera or the edited geometry, depending on
 * what is selected or picked. The ViewTest fixture supplies the scene s, the window state w and a
 * recording host that counts redraws and menu updates and keeps the drawn shapes. Each camera test
 * starts from the position (0, 2, -5) in view mode 1.
 */
#include "workspace/Camera.h"

#include "ViewTestFixture.h"
#include "workspace/Views.h"

namespace {
class CameraTest : public ViewTest {
protected:
    CameraTest() {
        s.CamPos = MakeVec(0, 2, -5);
        s.ViewMode = 1;
    }
    // The position of corner v of triangle t in polygon i.
    static Vec3 At(int16_t i, int t, int v) { return VertexPos(Scene().Polys[i].Tri[t][v]); }
};

void ExpectNear(Vec3 expected, Vec3 actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-5);
    EXPECT_NEAR(expected.y, actual.y, 1e-5);
    EXPECT_NEAR(expected.z, actual.z, 1e-5);
}

// Buttons 0 to 5 step +x, -x, +y, -y, +z and -z by 0.25, and each click redraws once.
TEST_F(CameraTest, PositionButtonsMoveTheCameraWhenNothingIsSelected) {
    const Vec3 steps[6] = {{0.25f, 0, 0},  {-0.25f, 0, 0}, {0, 0.25f, 0},
                           {0, -0.25f, 0}, {0, 0, 0.25f},  {0, 0, -0.25f}};
    for (int i = 0; i < 6; ++i) {
        s.CamPos = MakeVec(0, 2, -5);
        const int draws = host.redraws;
        MoveButtClick(i);
        EXPECT_EQ(VectorAdd(MakeVec(0, 2, -5), steps[i]), s.CamPos) << i;
        EXPECT_EQ(draws + 1, host.redraws);
    }
}

TEST_F(CameraTest, PositionButtonsMoveTheSelectionAndItsCentre) {
    AddSquare(0, 0, 0, false);
    AddSquare(1);  // its corners A and B lie on the selection's D and C
    w.NearMoveChecked = true;
    s.SelCenter = MakeVec(0.5f, 0.5f, 0);
    // Button 2 raises by 0.25 both the selected square and the neighbour corner it shares, which
    // gives three near points. The selection's centre moves with them.
    MoveButtClick(2);
    ExpectNear(MakeVec(0, 0.25f, 0), At(0, 0, 0));
    ExpectNear(MakeVec(1, 0.25f, 0), At(1, 0, 0));
    ExpectNear(MakeVec(0.5f, 0.75f, 0), s.SelCenter);
    EXPECT_EQ(3, s.NumNearPoints);

    // The list is reused for the next step; without the box ticked the neighbours stay.
    w.NearMoveChecked = false;
    // The second step moves only the selection, from 0.25 up to 0.5. The neighbour stays at 0.25
    // and the camera never moves.
    MoveButtClick(2);
    ExpectNear(MakeVec(0, 0.5f, 0), At(0, 0, 0));
    ExpectNear(MakeVec(1, 0.25f, 0), At(1, 0, 0));
    EXPECT_EQ(MakeVec(0, 2, -5), s.CamPos);
}

TEST_F(CameraTest, PositionButtonsMoveAPickedPointWithItsFalloff) {
    AddPoly({0, 0, 0}, {1, 0, 0}, {5, 0, 0}, {6, 0, 0}, true, 3);
    s.NumPicked = 1;
    s.PickedPoints[0] = {0, 0, 0};
    s.SelKind = 3;  // "Edit points extended": MaxXMovDiff 2
    // Button 4 moves the picked corner and the corner sharing its place a full 0.25 along z. The
    // corner at x = 1 moves 0.1875, three quarters of the step, and the one at x = 5 is out of
    // reach.
    MoveButtClick(4);
    ExpectNear(MakeVec(0, 0, 0.25f), At(0, 0, 0));
    ExpectNear(MakeVec(0, 0, 0.25f), At(0, 1, 2));
    ExpectNear(MakeVec(1, 0, 0.1875f), At(0, 0, 1));
    ExpectNear(MakeVec(5, 0, 0), At(0, 0, 2));
}

TEST_F(CameraTest, RotationButtonsTurnTheViewWhenNothingIsSelected) {
    // The default step is 5 degrees, each converted with the factor 0.017453.
    const float a = 5 * 0.017453f;
    const Vec3 turns[6] = {{a, 0, 0}, {-a, 0, 0}, {0, a, 0}, {0, -a, 0}, {0, 0, a}, {0, 0, -a}};
    for (int i = 0; i < 6; ++i) {
        s.CamRot = MakeVec(0, 0, 0);
        RotateButtClick(i);
        EXPECT_EQ(turns[i], s.CamRot) << i;
    }
}

TEST_F(CameraTest, TheRotationAngleIsTheDegreesTimes0_017453KeptInSinglePrecision) {
    for (const float degrees : {5.0f, 7.5f, 15.0f, 45.0f}) {
        w.settings.RotateDiff = degrees;
        s.CamRot = MakeVec(0, 0, 0);
        RotateButtClick(3);
        // The expected angle is worked out in double and then cast to float, just as the button
        // keeps it.
        EXPECT_EQ(MakeVec(0, -static_cast<float>(degrees * 0.017453), 0), s.CamRot) << degrees;
    }
}

TEST_F(CameraTest, RotationButtonsTurnAllSelectedPolygonsAboutTheirJointCentre) {
    AddSquare(0, 0, 0, false);
    AddSquare(2, 0, 0, false);  // joint box (0..3, 0..1): centre (1.5, 0.5, 0)
    AddSquare(5);
    // Picked so that RotateDiff times 0.017453 gives pi/2.
    w.settings.RotateDiff = 90.0f / 0.017453f * 3.14159265f / 180;  // a quarter turn
    s.Saved = true;
    RotateButtClick(4);  // about z
    // Corner (0,0) lies (-1.5,-0.5) from the centre (1.5,0.5). A quarter turn maps it to
    // (0.5,-1.5), which is (2,-1) in the scene. The square at x = 5 is not selected and stays put.
    ExpectNear(MakeVec(2, -1, 0), At(0, 0, 0));
    ExpectNear(MakeVec(2, 2, 0), At(1, 1, 1));
    EXPECT_EQ(MakeVec(5, 0, 0), At(2, 0, 0));
    EXPECT_TRUE(s.SelCenterValid);
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(MakeVec(0, 0, 0), s.CamRot);
}

TEST_F(CameraTest, RotationButtonsLeaveAPickedPointAlone) {
    AddSquare(0);
    s.NumPicked = 1;
    s.PickedPoints[0] = {0, 0, 0};
    s.SelKind = 2;
    // With a corner picked under SelKind 2 the button turns neither the geometry nor the camera.
    RotateButtClick(0);
    EXPECT_EQ(MakeVec(0, 0, 0), s.CamRot);
    EXPECT_EQ(MakeVec(0, 0, 0), At(0, 0, 0));
}

TEST_F(CameraTest, ResetButtons) {
    s.CamRot = MakeVec(1, 2, 3);
    PosResetClick();
    EXPECT_EQ(MakeVec(0, 0, -5), s.CamPos);  // two metres lower than at start
    EXPECT_EQ(MakeVec(1, 2, 3), s.CamRot);
    RotResetClick();
    EXPECT_EQ(MakeVec(0, 0, 0), s.CamRot);
    // Each reset button redraws once.
    EXPECT_EQ(2, host.redraws);
}

int releases = 0;
void CountRelease() { ++releases; }

TEST_F(CameraTest, ChoosingAWireframeViewAfterThePreviewPutsTheCameraBack) {
    SetPreviewReleaser(CountRelease);
    releases = 0;
    w.EditCamPos = MakeVec(1, 1, 1);
    w.EditCamRot = MakeVec(0.5f, 0, 0);
    s.ViewMode = 2;
    s.CamPos = MakeVec(9, 9, 9);
    SetViewDrawMode(DrawMode::Invert);
    const int updates = host.menuUpdates;
    ViewDGClick();
    EXPECT_EQ(0, s.ViewMode);
    EXPECT_EQ(MakeVec(1, 1, 1), s.CamPos);
    EXPECT_EQ(MakeVec(0.5f, 0, 0), s.CamRot);
    EXPECT_EQ(DrawMode::Copy, host.canvas.Mode());
    EXPECT_EQ(updates + 1, host.menuUpdates);
    EXPECT_EQ(1, releases);
    EXPECT_EQ(1u, host.canvas.Of(DrawnShape::Kind::Clear).size());

    s.CamPos = MakeVec(2, 2, 2);
    ViewEditClick();  // from a wireframe view the camera stays
    EXPECT_EQ(1, s.ViewMode);
    EXPECT_EQ(MakeVec(2, 2, 2), s.CamPos);
    EXPECT_EQ(3u, host.canvas.Of(DrawnShape::Kind::Line, Colors::Black).size());  // the axes
    // The releaser is cleared so that later tests do not call this test's counter.
    SetPreviewReleaser(nullptr);
}
}  // namespace
