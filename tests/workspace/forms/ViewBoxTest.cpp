/*
 * Checks the ViewBox drawing canvas on its own, without a main form. The canvas measures in twips,
 * 15 to a pixel, so the 100 by 80 box is 1500 by 1200. Colours are given as blue-green-red
 * integers. The tests cover outlines, line widths, the invert draw mode, a drawing kept across a
 * resize, and lines whose ends lie far outside. Each test resets the workspace and clears the
 * canvas to white, then reads pixels back from the box's image. A last test maps Qt key events to
 * the classic key codes the view handles.
 */
#include "workspace/forms/ViewBox.h"

#include <gtest/gtest.h>

#include <cmath>

#include <QKeyEvent>

#include "workspace/Workspace.h"

namespace {
class ViewBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetWorkspace();
        box.resize(100, 80);
        box.ViewCanvas().Clear();
    }
    // The image's pixel under a position of the box: the image has the screen's own pixels, so
    // the box's positions scale by its device pixel ratio.
    QRgb At(int x, int y) {
        const qreal ratio = box.devicePixelRatioF();
        // Alpha is masked off, so the expectations compare only red, green and blue.
        return box.Image().pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)) &
               0xFFFFFF;
    }

    ViewBox box;
};

TEST_F(ViewBoxTest, SizeIsInTwipsAndClearMakesItWhite) {
    EXPECT_FLOAT_EQ(box.ViewCanvas().Width(), 1500);
    EXPECT_FLOAT_EQ(box.ViewCanvas().Height(), 1200);
    EXPECT_EQ(At(0, 0), 0xFFFFFFu);
    EXPECT_EQ(At(99, 79), 0xFFFFFFu);
}

TEST_F(ViewBoxTest, ColoursAreBlueGreenRed) {
    struct Case {
        int32_t bgr;
        QRgb rgb;
    };
    const Case cases[] = {{Colors::Red, 0xFF0000},    {Colors::Blue, 0x0000FF},
                          {Colors::Green, 0x00FF00},  {Colors::Orange, 0xFF8000},
                          {Colors::Yellow, 0xFFFF00}, {Colors::Black, 0x000000}};
    int y = 5;
    for (const Case& c : cases) {
        // y * 15 twips puts each line on pixel row y (5, 15, 25 and so on), running from pixel 10
        // to pixel 80 across, so pixel 40 lies on it.
        box.ViewCanvas().Line(150, y * 15.0f, 1200, y * 15.0f, c.bgr);
        EXPECT_EQ(At(40, y), c.rgb) << std::hex << c.bgr;
        y += 10;
    }
}

TEST_F(ViewBoxTest, TwipsBecomePixels) {
    Canvas& c = box.ViewCanvas();
    // From (300, 450) to (150, 150) twips is pixels (20, 30) to (10, 10). The checks hit two
    // corners and the top edge, while a point inside stays white.
    c.RectOutline(300, 450, 150, 150, Colors::Black);  // corners given in any order
    EXPECT_EQ(At(10, 10), 0u);
    EXPECT_EQ(At(20, 30), 0u);
    EXPECT_EQ(At(15, 10), 0u);
    EXPECT_EQ(At(15, 20), 0xFFFFFFu) << "an outline only";
    // Radius 100 twips is 7 pixels, or as many of the screen's own pixels as that is.
    c.Circle(750, 600, 100, Colors::Black);
    const qreal ratio = box.devicePixelRatioF();
    // At a ratio of 1 this is 100 / 15 = 6.67, rounded to 7. The pixel 7 to the right of the
    // centre (50, 40) is black, while the centre stays white.
    const int radius = static_cast<int>(std::nearbyint(100.0 / 15 * ratio));
    EXPECT_EQ(box.Image().pixel(static_cast<int>(50 * ratio) + radius, 40 * ratio) & 0xFFFFFF, 0u);
    EXPECT_EQ(At(50, 40), 0xFFFFFFu);
}

TEST_F(ViewBoxTest, WideLinesAreFivePixels) {
    Canvas& c = box.ViewCanvas();
    c.SetLineWidth(5);
    // A horizontal line at 600 twips is pixel row 40. Width 5 covers rows 38 to 42 and leaves row
    // 44 white; the thin line at 300 twips, row 20, leaves row 21 white.
    c.Line(150, 600, 1350, 600, Colors::Black);
    EXPECT_EQ(At(50, 38), 0u);
    EXPECT_EQ(At(50, 42), 0u);
    EXPECT_EQ(At(50, 44), 0xFFFFFFu);
    c.SetLineWidth(1);
    c.Line(150, 300, 1350, 300, Colors::Black);
    EXPECT_EQ(At(50, 21), 0xFFFFFFu);
}

TEST_F(ViewBoxTest, InvertingTwiceRemovesTheShape) {
    Canvas& c = box.ViewCanvas();
    c.Line(0, 450, 1500, 450, Colors::Red);
    const QImage before = box.Image().copy();
    // Invert flips every pixel under the shape, so drawing the same shape twice restores the
    // image, whatever colour is passed and at any width.
    c.SetDrawMode(DrawMode::Invert);
    // 150 to 900 twips is pixels 10 to 60; (10, 30) lies on the left edge where it crosses the red
    // line at row 30.
    c.RectOutline(150, 150, 900, 900, Colors::Red);
    EXPECT_EQ(At(10, 10), 0x000000u) << "white under the shape turns black";
    EXPECT_EQ(At(10, 30), 0x00FFFFu) << "red under the shape turns cyan";
    c.RectOutline(150, 150, 900, 900, Colors::Red);
    c.SetLineWidth(5);
    c.Circle(600, 600, 100, Colors::Blue);
    c.Circle(600, 600, 100, Colors::Blue);
    EXPECT_EQ(box.Image(), before);
}

TEST_F(ViewBoxTest, ResizingKeepsTheDrawing) {
    box.ViewCanvas().Line(0, 150, 1500, 150, Colors::Black);
    // Growing to 200 by 150 resizes the image to match and keeps the line along row 10; the new
    // area is white.
    box.resize(200, 150);
    EXPECT_EQ(box.Image().size(), QSize(200, 150) * box.devicePixelRatioF());
    EXPECT_EQ(At(50, 10), 0u);
    EXPECT_EQ(At(150, 100), 0xFFFFFFu);
}

TEST_F(ViewBoxTest, LinesReachingFarOutsideDrawTheirVisiblePart) {
    Canvas& c = box.ViewCanvas();
    // Ends far beyond the box, as corners just in front of the eye project: the part inside is
    // drawn where the whole line would pass.
    c.Line(-1.5e12f, 600, 1.5e12f, 600, Colors::Black);
    EXPECT_EQ(At(0, 40), 0u);
    EXPECT_EQ(At(99, 40), 0u);
    c.Line(750, 150, 750 + 1.5e9f, 150 + 1.5e9f, Colors::Red);  // a diagonal from (50, 10)
    EXPECT_EQ(At(60, 20), 0xFF0000u);
    EXPECT_EQ(At(79, 39), 0xFF0000u);
    c.Line(3000, -3000, 3e9f, -3e9f, Colors::Blue);  // wholly outside: nothing
    const QImage image = box.Image();
    // Every pixel of the image is scanned, since a badly clipped blue line could land anywhere.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) EXPECT_NE(image.pixel(x, y) & 0xFFFFFF, 0x0000FFu);
}

TEST(ClassicKeyCodeTest, MapsTheKeysTheViewHandles) {
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int code;
    };
    // Only keypad plus and minus give 107 and 109; the main keyboard's plus and plain letters give
    // 0, and Return and keypad Enter both give 13.
    const Case cases[] = {
        {Qt::Key_Control, Qt::ControlModifier, 17}, {Qt::Key_Return, Qt::NoModifier, 13},
        {Qt::Key_Enter, Qt::KeypadModifier, 13},    {Qt::Key_Escape, Qt::NoModifier, 27},
        {Qt::Key_Plus, Qt::KeypadModifier, 107},    {Qt::Key_Minus, Qt::KeypadModifier, 109},
        {Qt::Key_Plus, Qt::NoModifier, 0},          {Qt::Key_A, Qt::NoModifier, 0}};
    for (const Case& c : cases) {
        const QKeyEvent event(QEvent::KeyPress, c.key, c.modifiers);
        EXPECT_EQ(ClassicKeyCode(event), c.code) << c.key;
    }
}
}  // namespace
