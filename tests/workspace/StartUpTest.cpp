/*
 * Checks start-up: the rounding of twips per pixel, StartUpDefaults writing its start values over
 * whatever settings and scene state were there, and StartUpEditControls clearing selection and
 * picks and ticking the near-move box. Each test resets the scene and the workspace first.
 */
#include "workspace/StartUp.h"

#include <gtest/gtest.h>

#include "render/DeviceSetup.h"
#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "workspace/Workspace.h"

namespace {
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
    }
};

TEST_F(StartUpTest, TwipsPerPixelIsTheMeanRoundedHalvesToEven) {
    struct Case {
        float x, y;
        int16_t expected;
    };
    // 15 and 16 give a mean of 15.5, rounded to 16; 14 and 15 give 14.5, rounded to 14; 9.6 and
    // 9.6 round to 10.
    const Case cases[] = {{15, 15, 15},    {15, 16, 16},    {14, 15, 14},    {12, 12, 12},
                          {15, 15.4f, 15}, {15, 16.2f, 16}, {9.6f, 9.6f, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(MeanTwipsPerPixel(c.x, c.y), c.expected) << c.x << " and " << c.y;
}

TEST_F(StartUpTest, SettingsAndStateGetTheirStartValues) {
    // Each value is first set away from its start value, so every check shows that StartUpDefaults
    // writes that field.
    Workspace().settings.PixPerMeter = 7;
    Workspace().PaintAllowed = false;
    Scene().ViewMode = 2;
    Scene().EditMode = 3;
    Scene().SelKind = 2;
    Scene().Saved = false;
    Graphics().ActIntens = 0.5f;

    StartUpDefaults(15, 15);

    const Settings& set = Workspace().settings;
    EXPECT_EQ(set.PixPerMeter, 100);
    EXPECT_FLOAT_EQ(set.MoveDiff, 0.25f);
    EXPECT_FLOAT_EQ(set.RotateDiff, 5);
    EXPECT_EQ(set.PerspDist, 5);
    EXPECT_FLOAT_EQ(set.MaxMovDiff, 0.1f);
    EXPECT_FLOAT_EQ(set.MaxXMovDiff, 2);
    EXPECT_EQ(set.TwipsPerPixel, 15);
    EXPECT_FLOAT_EQ(set.MaxClickDiff, 300);
    EXPECT_FLOAT_EQ(set.MinClickDiff, 30);

    const SceneState& s = Scene();
    EXPECT_EQ(s.CamPos, (Vec3{0, 2, -5}));
    EXPECT_EQ(s.CamRot, (Vec3{0, 0, 0}));
    EXPECT_EQ(s.ViewMode, 0);
    EXPECT_EQ(s.EditMode, 1);
    EXPECT_EQ(s.SelKind, 0);
    EXPECT_TRUE(s.Saved);
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_TRUE(Workspace().ModeListLive);
    EXPECT_FLOAT_EQ(Graphics().ActIntens, 1);
}

TEST_F(StartUpTest, ClickDistancesFollowTheScreen) {
    StartUpDefaults(12, 13);  // mean 12.5 rounds to 12
    EXPECT_EQ(Workspace().settings.TwipsPerPixel, 12);
    // The click distances are 20 and 2 times the rounded twips per pixel, here 240 and 24, while
    // the per-axis values keep the unrounded 12 and 13.
    EXPECT_FLOAT_EQ(Workspace().settings.MaxClickDiff, 240);
    EXPECT_FLOAT_EQ(Workspace().settings.MinClickDiff, 24);
    EXPECT_FLOAT_EQ(Workspace().settings.TwipsPerPixelX, 12);
    EXPECT_FLOAT_EQ(Workspace().settings.TwipsPerPixelY, 13);
}

TEST_F(StartUpTest, EditControlsStartOnEditPolygonsWithTheNearMoveBoxTicked) {
    RecordingViewHost host;
    SceneState& s = Scene();
    // A selection, picked points, near points and another mode list entry are set first, so each
    // is seen to be cleared.
    s.NumPolys = 2;
    s.Polys[1].Sel = 1;
    s.NumSelPolys = 1;
    s.SelKind = 1;
    s.NumPicked = 3;
    s.NumNearPoints = 5;
    Workspace().ModeListIndex = 2;
    StartUpDefaults(15, 15);

    StartUpEditControls();

    EXPECT_EQ(s.Polys[1].Sel, 0);
    EXPECT_EQ(s.NumSelPolys, 0);
    EXPECT_EQ(s.SelKind, 0);
    EXPECT_EQ(s.NumPicked, 0);
    EXPECT_EQ(s.NumNearPoints, 0);
    EXPECT_EQ(s.EditMode, 1);
    EXPECT_EQ(Workspace().ModeListIndex, 0);
    EXPECT_TRUE(Workspace().NearMoveChecked);
    // host.applied records the control states shown; the last one must have the near-move box both
    // ticked and enabled.
    ASSERT_FALSE(host.applied.empty());
    EXPECT_TRUE(host.applied.back().checked.at("NearMoveCheck"));
    EXPECT_TRUE(host.applied.back().enabled.at("NearMoveCheck"));
    EXPECT_GE(host.canvas.clears, 1) << "the view is drawn";
}
}  // namespace
