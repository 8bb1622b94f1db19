// The rows of a triangle as both row kernels walk them.
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "render/SoftwareTriangle.h"

namespace {

using namespace software_raster;

SoftwareDevice::ScreenVertex Corner(float x, float y) {
    SoftwareDevice::ScreenVertex v{};
    v.x = x, v.y = y, v.invW = 1;
    return v;
}

// The first pixel inside the triangle that its row's span leaves out, or "".
std::string PixelOutsideItsSpan(const SoftwareDevice::QueuedTriangle& tri, int size) {
    TriangleSetup t;
    if (!SetUpTriangle(tri, size, size, t)) return "";
    for (int y = t.y0; y <= t.y1; ++y) {
        int first = 0, last = -1;
        bool any = RowPixels(t, y, first, last);
        RowStart row = StartOfRow(t, y);
        for (int x = t.x0; x <= t.x1; ++x) {
            bool inside = true;
            for (int k = 0; k < 3; ++k) {
                float e = row.edges[k] + t.edges[k].a * (x + 0.5f);
                inside = inside && (e > 0 || (e == 0 && t.edges[k].topLeft));
            }
            if (inside && !(any && first <= x && x <= last))
                return std::to_string(x) + "," + std::to_string(y);
        }
    }
    return "";
}

// Slivers, edges a hair off the horizontal and the vertical, corners far off the target and
// corners on pixel centres: the span of every row holds every pixel inside.
TEST(SoftwareTriangleTest, RowSpansHoldEveryPixelInside) {
    constexpr int Size = 300;
    std::mt19937 random(5);
    std::uniform_real_distribution<float> on(-20, Size + 20), nudge(-1e-3f, 1e-3f);
    std::uniform_int_distribution<int> whole(0, Size - 1), shape(0, 4);
    for (int i = 0; i < 3000; ++i) {
        SoftwareDevice::QueuedTriangle tri{};
        float ax = on(random), ay = on(random), bx = on(random), by = on(random);
        float cx = on(random), cy = on(random);
        switch (shape(random)) {
            case 0:  // nearly flat
                by = ay + nudge(random), cy = ay + 5 + nudge(random);
                break;
            case 1:  // nearly upright, and thin
                bx = ax + nudge(random), cx = ax + 0.7f;
                break;
            case 2:  // far off on one side
                cx = i % 2 ? 1e7f : -3e6f;
                break;
            case 3:  // corners on pixel centres
                ax = whole(random) + 0.5f, ay = whole(random) + 0.5f;
                bx = whole(random) + 0.5f, by = ay, cx = ax, cy = whole(random) + 0.5f;
                break;
            default:
                break;
        }
        tri.v[0] = Corner(ax, ay), tri.v[1] = Corner(bx, by), tri.v[2] = Corner(cx, cy);
        ASSERT_EQ(PixelOutsideItsSpan(tri, Size), "") << "triangle " << i;
    }
}

}  // namespace
