#include "render/forms/RenderWiring.h"

#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QWheelEvent>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/Setting3DLogic.h"
#include "render/forms/Setting3DForm.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "workspace/Camera.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

class RenderWiringTest : public testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetSetting3D();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectRenderToMainForm(*form);
        StartUpEditControls();
        form->resize(1000, 800);
        form->show();
    }
    void TearDown() override {
        form.reset();
        ResetPreview();
    }

    int FramesDrawn() {
        return static_cast<int>(script.lastDevice->CallsStartingWith("BeginScene").size());
    }

    DriverScript script;  // hardware kind, 640 × 480
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
};

// The program's start: the software kind first, the hardware kind once the main window has been
// painted, or before that when the 3D settings are opened; the dialog then names the hardware kind
// and offers its sizes, as if the start had chosen it.
TEST_F(RenderWiringTest, TheStartTakesTheHardwareKindAfterTheFirstPaintOrForTheSettings) {
    for (bool openSettingsFirst : {true, false}) {
        SCOPED_TRACE(openSettingsFirst ? "settings opened first" : "window painted");
        form.reset();
        ResetGraphics();
        script.modes = {{640, 480}, {800, 600}};
        const int driversBefore = script.driversMade;
        ASSERT_TRUE(StartGraphics([] { return MakePlatformDriver(nullptr); }));
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectRenderToMainForm(*form);
        StartUpEditControls();
        EXPECT_EQ(Graphics().DeviceGuid, RgbDeviceGuid);
        EXPECT_EQ(script.driversMade, driversBefore) << "no hardware driver before the paint";

        if (openSettingsFirst) {
            form->MenuItem("Extra3DSettings")->trigger();
        } else {
            form->resize(1000, 800);
            form->show();
            for (int round = 0; round < 50 && Graphics().DeviceGuid != HalDeviceGuid; ++round)
                QApplication::processEvents();
            EXPECT_EQ(Graphics().DeviceGuid, HalDeviceGuid);
            form->MenuItem("Extra3DSettings")->trigger();
        }
        auto* dialog = form->findChild<Setting3DForm*>("Setting3DForm");
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->findChild<QLabel*>("RenderDev")->text(), "Render-Device: Hardware");
        auto* sizes = dialog->findChild<QComboBox*>("Resolut");
        ASSERT_EQ(sizes->count(), 3);  // the two modes and "Size of the view"
        EXPECT_EQ(sizes->itemText(2), "Size of the view");
        EXPECT_EQ(script.driversMade, driversBefore + 1);
        dialog->hide();
        Setting3DCancel();
    }
}

TEST_F(RenderWiringTest, RenderShowsTheFrameStretchedTwoPixelsIn) {
    form->MenuItem("ViewPreview")->trigger();
    EXPECT_EQ(Scene().ViewMode, 2);
    ViewBox* view = form->Anzeige();
    QImage shown = view->grab().toImage();
    ASSERT_GT(shown.width(), 10);
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), 0xFF808080u);  // the frame
    EXPECT_EQ(shown.pixel(0, 0), 0xFFFFFFFFu);                                   // the border
    // Two of the view's pixels, as many of the screen's own as that is.
    const int in = static_cast<int>(std::ceil(2 * view->devicePixelRatioF()));
    EXPECT_EQ(shown.pixel(in, in), 0xFF808080u);
    EXPECT_EQ(shown.pixel(in - 1, in - 1), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), 0xFFFFFFFFu);
    EXPECT_EQ(shown.pixel(shown.width() - in - 1, shown.height() - in - 1), 0xFF808080u);
}

// On a high-resolution screen the frame is stretched onto the screen's own pixels: a frame with as
// many pixels as the screen has under the destination shows every one of its columns.
TEST_F(RenderWiringTest, TheFrameIsShownAtTheScreensFullResolution) {
    form->MenuItem("ViewPreview")->trigger();
    ViewBox* view = form->Anzeige();
    const qreal ratio = view->devicePixelRatioF();
    const PixelRect dest = PreviewDestination(view->width(), view->height());
    const QRect onScreen =
        QRectF(QPointF(dest.left, dest.top) * ratio, QPointF(dest.right, dest.bottom) * ratio)
            .toAlignedRect();
    QImage frame(onScreen.size(), QImage::Format_RGB32);
    for (int x = 0; x < frame.width(); ++x)
        for (int y = 0; y < frame.height(); ++y)
            frame.setPixel(x, y, x % 2 ? 0xFFFFFFFFu : 0xFF000000u);
    ThePreviewScreen()->ShowFrame(frame, dest);

    const QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.size(), view->size() * ratio);
    const int y = onScreen.center().y();
    int differing = 0;
    for (int x = 0; x < frame.width(); ++x)
        differing += shown.pixel(onScreen.left() + x, y) != frame.pixel(x, 0);
    EXPECT_EQ(differing, 0) << "of " << frame.width() << " columns";
}

TEST_F(RenderWiringTest, EveryPaintDrawsANewFrameUnlessASettingsDialogIsOpen) {
    form->MenuItem("ViewPreview")->trigger();
    form->Anzeige()->grab();
    int before = FramesDrawn();
    form->Anzeige()->grab();
    EXPECT_EQ(FramesDrawn(), before + 1);
    form->MenuItem("Extra3DSettings")->trigger();
    auto* dialog = form->findChild<Setting3DForm*>("Setting3DForm");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(Workspace().PaintAllowed);
    form->Anzeige()->grab();
    EXPECT_EQ(FramesDrawn(), before + 1);
}

// In the preview the wheel steps the camera as the z buttons do and leaves the scale alone.
TEST_F(RenderWiringTest, TheWheelMovesThePreviewCameraLikeTheZButtons) {
    form->MenuItem("ViewPreview")->trigger();
    auto wheel = [&](int eighths) {
        const QPointF at(50, 50);
        QWheelEvent event(at, form->Anzeige()->mapToGlobal(at), QPoint(), QPoint(0, eighths),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->Anzeige(), &event);
    };
    MoveButtClick(4);
    MoveButtClick(4);
    const Vec3 byButtons = Scene().CamPos;
    MoveButtClick(5);
    MoveButtClick(5);
    const int framesBefore = FramesDrawn();
    wheel(240);
    EXPECT_EQ(byButtons, Scene().CamPos);
    EXPECT_EQ(framesBefore + 2, FramesDrawn()) << "each notch draws, as each click does";
    wheel(-240);
    EXPECT_EQ(MakeVec(0, 5, -5), Scene().CamPos);
    EXPECT_EQ(100, Workspace().settings.PixPerMeter);
}

// "Size of the view" renders at the picture's size in the screen's own pixels (the view less its
// 2-pixel border, times the pixel ratio: 96 DPI here, scale factor 2 in render_forms_scale_2),
// keeps the picture's proportions, and follows the view when the window is resized.
TEST_F(RenderWiringTest, SizeOfTheViewRendersAtTheViewsDevicePixelsAndFollowsResizes) {
    ViewBox* view = form->Anzeige();
    const qreal ratio = view->devicePixelRatioF();
    auto pictureSize = [&] {
        const PixelRect dest = PreviewDestination(view->width(), view->height());
        return QRectF(QPointF(dest.left, dest.top) * ratio,
                      QPointF(dest.right, dest.bottom) * ratio)
            .toAlignedRect()
            .size();
    };
    form->MenuItem("ViewPreview")->trigger();
    form->MenuItem("Extra3DSettings")->trigger();
    auto* dialog = form->findChild<Setting3DForm*>("Setting3DForm");
    auto* list = dialog->findChild<QComboBox*>("Resolut");
    list->setCurrentIndex(list->findText("Size of the view"));
    ASSERT_EQ(list->currentIndex(), list->count() - 1);
    dialog->findChild<QPushButton*>("Accept")->click();

    const QSize expected = pictureSize();
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{static_cast<int16_t>(expected.width()),
                                               static_cast<int16_t>(expected.height())}));
    EXPECT_EQ(expected, (QSize(view->width() - 4, view->height() - 4) * ratio));
    QImage shown = view->grab().toImage();
    EXPECT_EQ(shown.pixel(shown.width() / 2, shown.height() / 2), 0xFF808080u);
    ASSERT_NE(script.lastDevice, nullptr);
    EXPECT_EQ(script.lastDevice->width, expected.width());
    // A right angle from top to bottom, as wide as the picture is: nothing is stretched.
    const Matrix4& projection = script.lastDevice->projection;
    EXPECT_NEAR(projection.m[1][1], 1, 1e-5);
    EXPECT_NEAR(projection.m[0][0], float(expected.height()) / expected.width(), 1e-5);

    form->resize(900, 650);
    QApplication::processEvents();
    view->grab();
    const QSize resized = pictureSize();
    EXPECT_NE(resized, expected);
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{static_cast<int16_t>(resized.width()),
                                               static_cast<int16_t>(resized.height())}));

    // A fixed size again: the square field of the classic sizes, stretched as before.
    form->MenuItem("Extra3DSettings")->trigger();
    EXPECT_EQ(list->currentIndex(), list->count() - 1) << "the dialog shows the choice in use";
    list->setCurrentIndex(1);
    dialog->findChild<QPushButton*>("Accept")->click();
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{640, 480}));
    EXPECT_NEAR(script.lastDevice->projection.m[0][0], 1, 1e-5);
    form->resize(1000, 800);
    QApplication::processEvents();
    view->grab();
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{640, 480}));
}

TEST_F(RenderWiringTest, LeavingThePreviewShowsTheWireframeAgain) {
    form->MenuItem("ViewPreview")->trigger();
    ViewDGClick();
    QImage shown = form->Anzeige()->grab().toImage();
    EXPECT_NE(shown.pixel(shown.width() / 2, shown.height() / 2), 0xFF808080u);
}

// The hardware kind refuses its shaders only when the first frame needs them: Render then draws
// through the software kind, with the scene's lights, and the 3D settings name that kind.
TEST_F(RenderWiringTest, AHardwareKindThatCannotDrawHandsRenderToTheSoftwareKind) {
    SceneState& s = Scene();
    s.Lights[0] = s.DefaultLight;
    s.LightOn[0] = true;
    s.NumLights = 1;
    script.lastDevice->drawingFails = true;
    script.log.clear();

    form->MenuItem("ViewPreview")->trigger();
    form->Anzeige()->grab();

    EXPECT_EQ(script.log, (std::vector<std::string>{std::string("CreateDevice ") + RgbDeviceGuid}));
    EXPECT_EQ(Graphics().DeviceGuid, RgbDeviceGuid);
    RecordingDevice* software = script.lastDevice;
    EXPECT_EQ(TheDevice(), software);
    EXPECT_EQ(software->CallsStartingWith("SetLight 0").size(), 1u);
    EXPECT_EQ(software->CallsStartingWith("LightEnable 0 on").size(), 1u);
    EXPECT_FALSE(software->CallsStartingWith("BeginScene").empty());
    EXPECT_EQ(form->Anzeige()->grab().toImage().pixel(500, 400), 0xFF808080u);

    form->MenuItem("Extra3DSettings")->trigger();
    auto* label = form->findChild<QLabel*>("RenderDev");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Render-Device: Software");
}

}  // namespace
