/*
 * Drives the walk-through mode inside a shown MainForm whose render wiring is connected. Key and
 * mouse events go straight to its view box, and the tests read the camera from Scene() and the
 * walk state from Walk(). The walk's clock is a lambda returning fakeNow. Hold advances that value
 * between press and release, and the tests expect a step of speed times those fake seconds,
 * whatever the real time. Settle instead runs the real event loop so timed frames can happen, and
 * FramesDrawn counts the BeginScene calls recorded on the scripted device.
 */
#include "render/WalkThrough.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>

#include "export/MapExport.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/SceneState.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "workspace/Camera.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

// File scope lets the captureless clock lambda read it; SetUp sets it to 100 before each test.
double fakeNow = 0;

class WalkFlowTest : public testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetExport();
        ResetWalk();
        fakeNow = 100;
        // TearDown removes this clock only after the form is destroyed, and then resets the walk.
        SetWalkClock([] { return fakeNow; });
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectRenderToMainForm(*form);
        StartUpEditControls();
        form->resize(1000, 800);
        form->show();
        view = form->Anzeige();
    }
    void TearDown() override {
        form.reset();
        SetWalkClock(nullptr);
        ResetWalk();
        ResetExport();
        ResetPreview();
    }

    void StartWalk() {
        form->MenuItem("ViewWalk")->trigger();
        // The short settle lets events queued by starting the walk run before the test checks
        // anything.
        Settle();
    }
    void Key(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(view, &event);
    }
    // The key held for so many seconds of the walk's clock.
    void Hold(int key, double seconds) {
        Key(QEvent::KeyPress, key);
        fakeNow += seconds;
        Key(QEvent::KeyRelease, key);
    }
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButton button) {
        // On a release the button that caused the event is no longer held; on a press or move it
        // is, and a plain move holds nothing.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
        QMouseEvent event(type, at, view->mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(view, &event);
    }
    // Lets the event loop run for a while of real time.
    static void Settle(int milliseconds = 60) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) QApplication::processEvents();
    }
    int FramesDrawn() {
        // Each frame drawn opens with one BeginScene on the last device the script made.
        return static_cast<int>(script.lastDevice->CallsStartingWith("BeginScene").size());
    }

    DriverScript script;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
    ViewBox* view = nullptr;
};

// Component by component, within 1e-4.
void ExpectNear(const Vec3& actual, const Vec3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

TEST_F(WalkFlowTest, WithoutAnExportTheWalkStartsAtThePreviewCamera) {
    StartWalk();
    EXPECT_TRUE(Walking());
    // ViewMode 2 is the mode the preview test later returns to; the walk starts from it here.
    EXPECT_EQ(Scene().ViewMode, 2);
    ExpectNear(Scene().CamPos, {0, 5, -5});
    ExpectNear(PreviewLookDirection(Scene().CamRot), {0, 0, 1});
    auto* counter = form->findChild<QLabel*>("WalkFrameCounter");
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->isVisible());
    EXPECT_TRUE(counter->text().startsWith("Walk: "));
}

// The player stands at the start of the last map written, eyes at his height, facing his angle.
TEST_F(WalkFlowTest, TheWalkStartsAtThePlayersStartOfTheLastExport) {
    ExportState& e = Export();
    e.PlayerStartWritten = true;
    e.WrittenPlayerPos = {2, 0, 7};
    e.WrittenPlayerAngle = 1.57075f;  // 90 degrees: along +x
    e.StartUpPos[0] = {-9, 0, -9};    // a later chain left half-way does not count
    StartWalk();
    // The written position has y = 0, so the eye's y is PlayerEyeHeight alone.
    ExpectNear(Scene().CamPos, {2, PlayerEyeHeight, 7});
    const Vec3 look = PreviewLookDirection(Scene().CamRot);
    EXPECT_NEAR(look.x, 1, 1e-3);
    EXPECT_NEAR(look.z, 0, 1e-3);
}

TEST_F(WalkFlowTest, KeysMoveTheEyeBySpeedTimesTheTimeTheyAreHeld) {
    StartWalk();
    // The speed is read after the walk starts, not taken from DefaultWalkSpeed, so every case
    // scales with whatever speed is in force.
    const float speed = Walk().Speed;
    struct Case {
        int key;
        double seconds;
        Vec3 step;  // in metres per second of the plain speed
    };
    const Case cases[] = {
        {Qt::Key_W, 0.5, {0, 0, 1}},     {Qt::Key_Up, 0.25, {0, 0, 1}},
        {Qt::Key_S, 0.5, {0, 0, -1}},    {Qt::Key_Down, 1, {0, 0, -1}},
        {Qt::Key_D, 0.75, {1, 0, 0}},    {Qt::Key_Right, 0.5, {1, 0, 0}},
        {Qt::Key_A, 0.5, {-1, 0, 0}},    {Qt::Key_Left, 0.25, {-1, 0, 0}},
        {Qt::Key_Space, 0.5, {0, 1, 0}}, {Qt::Key_C, 0.25, {0, -1, 0}},
    };
    // The cases run one after another from wherever the last one left the eye, so each checks only
    // its own change.
    for (const Case& c : cases) {
        const Vec3 before = Scene().CamPos;
        Hold(c.key, c.seconds);
        // For example, W held 0.5 s at speed s moves z by 0.5 s, and C held 0.25 s lowers y by
        // 0.25 s.
        const float metres = speed * static_cast<float>(c.seconds);
        ExpectNear(Scene().CamPos, {before.x + c.step.x * metres, before.y + c.step.y * metres,
                                    before.z + c.step.z * metres});
    }
}

TEST_F(WalkFlowTest, ShiftRunsAndTheSpeedCanBeSet) {
    StartWalk();
    // Plus raises the speed above the default; the run check then uses this raised speed.
    Key(QEvent::KeyPress, Qt::Key_Plus);
    const float speed = Walk().Speed;
    EXPECT_GT(speed, DefaultWalkSpeed);
    const Vec3 start = Scene().CamPos;
    Key(QEvent::KeyPress, Qt::Key_Shift);
    Hold(Qt::Key_W, 0.5);
    Key(QEvent::KeyRelease, Qt::Key_Shift);
    // Held for 0.5 s with Shift down, W moves z by speed × RunFactor × 0.5.
    EXPECT_NEAR(Scene().CamPos.z - start.z, speed * RunFactor * 0.5f, 1e-4);
    EXPECT_TRUE(form->findChild<QLabel*>("WalkFrameCounter")->text().contains(" m/s"));
}

// Turned right by the mouse, W walks along the new direction.
TEST_F(WalkFlowTest, MouseLookTurnsTheEyeWhileTheRightButtonIsHeld) {
    StartWalk();
    Mouse(QEvent::MouseMove, {100, 100}, Qt::NoButton);
    Mouse(QEvent::MouseMove, {300, 100}, Qt::NoButton);  // no button: no turn
    ExpectNear(PreviewLookDirection(Scene().CamRot), {0, 0, 1});
    Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton);
    // Dragging 50 pixels right and 20 up with the right button held turns the eye right and
    // upwards.
    Mouse(QEvent::MouseMove, {150, 80}, Qt::RightButton);
    Mouse(QEvent::MouseButtonRelease, {150, 80}, Qt::RightButton);
    const Vec3 look = PreviewLookDirection(Scene().CamRot);
    EXPECT_GT(look.x, 0.1f);   // turned right
    EXPECT_GT(look.y, 0.05f);  // and up
    const Vec3 before = Scene().CamPos;
    Hold(Qt::Key_W, 1);
    const Vec3 moved{Scene().CamPos.x - before.x, Scene().CamPos.y - before.y,
                     Scene().CamPos.z - before.z};
    EXPECT_NEAR(moved.y, 0, 1e-5);  // walking keeps to the ground's plane
    // Even with the eye pitched up, the step follows the look's heading in the x–z plane.
    EXPECT_NEAR(std::atan2(moved.x, moved.z), std::atan2(look.x, look.z), 1e-4);
    // The full speed over 1 s lands on the ground plane, so the pitch does not shorten the step.
    EXPECT_NEAR(std::hypot(moved.x, moved.z), Walk().Speed, 1e-4);
}

// M captures the pointer: the mouse turns the eye without a button, each move measured from the
// view's centre; M again, or Esc, frees it.
TEST_F(WalkFlowTest, WithThePointerCapturedTheMouseLooksWithoutAButton) {
    StartWalk();
    const QPoint centre = view->rect().center();
    Key(QEvent::KeyPress, Qt::Key_M);
    EXPECT_TRUE(Walk().PointerCaptured);
    // With the pointer captured, a move 40 pixels left of centre is read as a turn to the left.
    Mouse(QEvent::MouseMove, centre + QPoint(-40, 0), Qt::NoButton);
    EXPECT_LT(PreviewLookDirection(Scene().CamRot).x, -0.1f);  // turned left
    const Vec3 turned = Scene().CamRot;
    Mouse(QEvent::MouseMove, centre, Qt::NoButton);  // the pointer put back: no turn
    ExpectNear(Scene().CamRot, turned);
    Key(QEvent::KeyPress, Qt::Key_M);
    EXPECT_FALSE(Walk().PointerCaptured);
    Mouse(QEvent::MouseMove, centre + QPoint(40, 0), Qt::NoButton);
    ExpectNear(Scene().CamRot, turned);
    Key(QEvent::KeyPress, Qt::Key_M);
    // Capture is taken again and freed by Esc this time; no widget may keep the mouse grab
    // afterwards.
    Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(Walk().PointerCaptured);
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(WalkFlowTest, FramesFollowOneAnotherOnlyWhileTheEyeMoves) {
    StartWalk();
    // Waiting once more lets the frame from starting the walk finish, so the count below starts
    // from rest.
    Settle();
    int before = FramesDrawn();
    Settle(150);
    EXPECT_EQ(FramesDrawn(), before) << "frames drawn while nothing moved";

    Key(QEvent::KeyPress, Qt::Key_W);
    Settle(150);
    // 150 ms with W held must yield at least three frames.
    EXPECT_GE(FramesDrawn(), before + 3) << "frames must follow one another while a key is held";
    Key(QEvent::KeyRelease, Qt::Key_W);
    Settle();
    before = FramesDrawn();
    Settle(150);
    EXPECT_EQ(FramesDrawn(), before);
    EXPECT_GT(Walk().Frames.Frames(), 3);

    Mouse(QEvent::MouseButtonPress, {100, 100}, Qt::RightButton);
    Mouse(QEvent::MouseMove, {120, 100}, Qt::RightButton);
    Settle();
    // A 20-pixel drag with the right button draws at least one frame, and then the frames stop
    // again.
    EXPECT_GT(FramesDrawn(), before);
    before = FramesDrawn();
    Settle(150);
    EXPECT_EQ(FramesDrawn(), before);
}

TEST_F(WalkFlowTest, EscLeavesToTheViewTheWalkStartedFrom) {
    // From the edit model: the wireframe camera comes back, the counter goes.
    ViewEditClick();
    // The position is set before walking, so its return after Esc shows that the walk's movement
    // was undone.
    Scene().CamPos = {1, 2, 3};
    StartWalk();
    Hold(Qt::Key_W, 1);
    Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_FALSE(Walking());
    EXPECT_EQ(Scene().ViewMode, 1);
    ExpectNear(Scene().CamPos, {1, 2, 3});
    EXPECT_FALSE(form->findChild<QLabel*>("WalkFrameCounter")->isVisible());

    // From the preview: the preview camera as it was.
    form->MenuItem("ViewPreview")->trigger();
    Scene().CamPos = {0, 1, 0};
    // A camera pitched down by 0.5 must come back exactly as it was.
    Scene().CamRot = {0, -0.5f, 0};
    StartWalk();
    Hold(Qt::Key_D, 1);
    Key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(Scene().ViewMode, 2);
    EXPECT_FALSE(Walking());
    ExpectNear(Scene().CamPos, {0, 1, 0});
    ExpectNear(Scene().CamRot, {0, -0.5f, 0});
    EXPECT_TRUE(form->MenuItem("ViewPreview")->isChecked());
}

// Choosing another view while walking ends the walk; the keys then belong to the view again.
TEST_F(WalkFlowTest, AnotherViewItemEndsTheWalk) {
    StartWalk();
    // ViewDG is view mode 0.
    form->MenuItem("ViewDG")->trigger();
    EXPECT_FALSE(Walking());
    EXPECT_EQ(Scene().ViewMode, 0);
    const Vec3 before = Scene().CamPos;
    // A second of W no longer moves the camera, because the key now goes to the view instead of
    // the walk.
    Hold(Qt::Key_W, 1);
    ExpectNear(Scene().CamPos, before);
    EXPECT_FALSE(form->findChild<QLabel*>("WalkFrameCounter")->isVisible());
}

}  // namespace
