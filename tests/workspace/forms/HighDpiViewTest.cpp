// The view on a screen of any device pixel ratio (CTest runs these again at 192 DPI and at a
// scale factor of 1.5): the drawing has the screen's full resolution, is shown pixel for pixel,
// and a click lands on what was drawn under it.
#include <cmath>

#include <QApplication>
#include <QMouseEvent>

#include "MainFormFixture.h"
#include "scene/PolyOps.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/forms/ViewBox.h"

namespace {
class HighDpiViewTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        form->resize(900, 700);
        form->show();
        QApplication::processEvents();
        view = Find<ViewBox>("Anzeige");
        ratio = view->devicePixelRatioF();
    }

    // The image's pixel under a position of the box, in the box's own pixels.
    QRgb At(qreal x, qreal y) {
        const QImage& image = view->Image();
        return image.pixel(static_cast<int>(std::nearbyint(x * ratio)),
                           static_cast<int>(std::nearbyint(y * ratio))) &
               0xFFFFFF;
    }

    ViewBox* view = nullptr;
    qreal ratio = 1;
};

TEST_F(HighDpiViewTest, TheDrawingHasTheScreensResolutionAndIsShownPixelForPixel) {
    Canvas& canvas = view->ViewCanvas();
    canvas.Clear();
    canvas.Line(150, 450, 3000, 450, Colors::Black);  // one pixel wide, 30 pixels down
    canvas.SetLineWidth(5);
    canvas.Line(150, 1500, 3000, 1500, Colors::Red);  // five pixels wide, 100 pixels down
    canvas.SetLineWidth(1);

    const QImage image = view->Image().copy();
    EXPECT_EQ(image.size(), view->size() * ratio);
    EXPECT_EQ(image.devicePixelRatio(), ratio);
    auto rowsOf = [&](QRgb colour) {
        int rows = 0;
        for (int y = 0; y < image.height(); ++y)
            rows += (image.pixel(static_cast<int>(50 * ratio), y) & 0xFFFFFF) == colour;
        return rows;
    };
    EXPECT_EQ(rowsOf(0x000000), std::max(1, static_cast<int>(std::nearbyint(ratio))));
    EXPECT_EQ(rowsOf(0xFF0000), static_cast<int>(std::nearbyint(5 * ratio)));
    EXPECT_EQ(At(50, 30), 0x000000u);
    EXPECT_EQ(At(50, 100), 0xFF0000u);

    // What the screen shows is the image itself, not a picture of a smaller one enlarged.
    const QImage shown = view->grab().toImage().convertToFormat(image.format());
    ASSERT_EQ(shown.size(), image.size());
    EXPECT_EQ(shown, image);
}

TEST_F(HighDpiViewTest, AClickLandsOnWhatWasDrawnUnderIt) {
    AddPoly({-1, 0, 0}, {-1, 1, 0}, {0, 1, 0}, {0, 0, 0}, true, 3);
    AddPoly({1, 0, 0}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0}, true, 3);
    UpdateMenus();
    RedrawView();
    for (int16_t i = 0; i < 2; ++i) {
        // The corners the view cached are where the outline was drawn.
        const ScreenQuad& q = Scene().ScreenCorners[i];
        for (int c = 0; c < 4; ++c) EXPECT_EQ(At(q.x[c] / 15, q.y[c] / 15), 0x0000FFu) << c;

        // And a click at the middle of the drawn outline selects that polygon.
        const QPointF centre((q.x[0] + q.x[2]) / 30, (q.y[0] + q.y[2]) / 30);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, centre, view->mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
        EXPECT_EQ(Scene().Polys[i].Sel, 1) << i;
        EXPECT_EQ(Scene().NumSelPolys, 1);
    }
}
}  // namespace
