#include "workspace/PixelLines.h"

#include <gtest/gtest.h>

#include <random>

#include <QImage>
#include <QPainter>

namespace {
constexpr int Width = 40;
constexpr int Height = 30;
constexpr QRgb Ink = 0xFF2040C0;

struct Segment {
    int x1, y1, x2, y2;
};

QImage BlankImage() {
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// What the view drew before the direct path: the painter with a one-pixel pen.
QImage PaintedByQPainter(const Segment& s) {
    QImage image = BlankImage();
    QPainter painter(&image);
    painter.setPen(QPen(QColor::fromRgb(Ink), 1));
    painter.drawLine(s.x1, s.y1, s.x2, s.y2);
    return image;
}

QImage DrawnDirectly(const Segment& s) {
    QImage image = BlankImage();
    const PixelTarget target{reinterpret_cast<uint32_t*>(image.bits()),
                             static_cast<int>(image.bytesPerLine() / 4), Width, Height};
    DrawPixelLine(target, s.x1, s.y1, s.x2, s.y2, Ink);
    return image;
}

void ExpectSamePixels(const Segment& s) {
    const QImage expected = PaintedByQPainter(s);
    const QImage actual = DrawnDirectly(s);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
            ASSERT_EQ(actual.pixel(x, y), expected.pixel(x, y))
                << "segment (" << s.x1 << ", " << s.y1 << ")-(" << s.x2 << ", " << s.y2
                << "), pixel " << x << ", " << y;
}

TEST(PixelLinesTest, SameAsThePainterForEveryKindOfSegment) {
    const Segment table[] = {
        {5, 5, 5, 5},      // a single point
        {3, 4, 30, 4},     // horizontal, both directions
        {30, 4, 3, 4},     {7, 2, 7, 25},   // vertical, both directions
        {7, 25, 7, 2},     {2, 2, 20, 20},  // diagonals
        {20, 2, 2, 20},    {20, 20, 2, 2},  {2, 3, 30, 9},   // shallow and steep, all octants
        {30, 9, 2, 3},     {2, 9, 30, 3},   {3, 2, 9, 28},   {9, 28, 3, 2},
        {9, 2, 3, 28},     {1, 1, 2, 3},    {1, 1, 3, 2},    // tiny slopes with ties
        {10, 10, 13, 11},  {13, 11, 10, 10},
        // cut at the picture's edges: beyond one side, through corners, along an edge, and far
        // outside within the band the view keeps lines to
        {-10, 5, 50, 12},  {50, 12, -10, 5}, {5, -10, 12, 45}, {12, 45, 5, -10},
        {-16, -16, 55, 45}, {55, -16, -16, 45}, {0, 0, 39, 0},  {39, 29, 0, 29},
        {-1, 3, 41, 3},    {-5, -1, 45, -1}, {-3, 30, 44, 30}, {40, -5, 40, 35},
        {-16, 14, -2, 14}, {3, -16, 9, -3},  {-16, 0, 20, -16},
    };
    for (const Segment& s : table) ExpectSamePixels(s);
}

// Many segments with ends in and around the picture find any rounding that differs.
TEST(PixelLinesTest, SameAsThePainterForRandomSegments) {
    std::mt19937 random(17);
    std::uniform_int_distribution<int> x(-16, Width + 16), y(-16, Height + 16);
    for (int n = 0; n < 3000; ++n) ExpectSamePixels({x(random), y(random), x(random), y(random)});
}
}  // namespace
