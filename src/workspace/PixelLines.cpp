#include "workspace/PixelLines.h"

#include <cstddef>
#include <cstdlib>
#include <utility>

namespace {
// The painter keeps lines within a band one pixel wider than the picture on each side, cutting
// in floating point, before it steps along them in fixed point.
struct Band {
    double xmin, xmax, ymin, ymax;
};

// False when nothing of the segment is left.
bool CutToBand(const Band& b, double& x1, double& y1, double& x2, double& y2) {
    if (x1 < b.xmin) {
        if (x2 <= b.xmin) return false;
        y1 += (y2 - y1) / (x2 - x1) * (b.xmin - x1);
        x1 = b.xmin;
    } else if (x1 > b.xmax) {
        if (x2 >= b.xmax) return false;
        y1 += (y2 - y1) / (x2 - x1) * (b.xmax - x1);
        x1 = b.xmax;
    }
    if (x2 < b.xmin) {
        y2 += (y2 - y1) / (x2 - x1) * (b.xmin - x2);
        x2 = b.xmin;
    } else if (x2 > b.xmax) {
        y2 += (y2 - y1) / (x2 - x1) * (b.xmax - x2);
        x2 = b.xmax;
    }
    if (y1 < b.ymin) {
        if (y2 <= b.ymin) return false;
        x1 += (x2 - x1) / (y2 - y1) * (b.ymin - y1);
        y1 = b.ymin;
    } else if (y1 > b.ymax) {
        if (y2 >= b.ymax) return false;
        x1 += (x2 - x1) / (y2 - y1) * (b.ymax - y1);
        y1 = b.ymax;
    }
    if (y2 < b.ymin) {
        x2 += (x2 - x1) / (y2 - y1) * (b.ymin - y2);
        y2 = b.ymin;
    } else if (y2 > b.ymax) {
        x2 += (x2 - x1) / (y2 - y1) * (b.ymax - y2);
        y2 = b.ymax;
    }
    return true;
}

int ToFixed26_6(double v) { return static_cast<int>(v * 64.); }

// 16.16 fixed-point step of `across` per unit of `along`.
int64_t FixedStep(int64_t across, int64_t along) { return (across * 65536) / along; }

// Steps along the major axis (`a`, 26.6) one whole pixel at a time, the minor axis (`b`) in
// 16.16; plot(a, b) receives whole pixels. Both ends get half a pixel more (square caps).
template <typename Plot>
void StepAlong(int a1, int b1, int a2, int b2, Plot plot) {
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const int64_t inc = FixedStep(b2 - b1, a2 - a1);
    int64_t b = static_cast<int64_t>(b1) * 1024;
    a1 -= 32;
    b -= inc >> 1;
    a2 += 32;
    int a = (a1 + 32) >> 6;
    const int aEnd = (a2 + 32) >> 6;
    if (a == aEnd) return;
    const int round = inc > 0 ? 32 : 0;
    b += ((static_cast<int64_t>(a) * 64 + round - a1) * inc) >> 6;
    do {
        plot(a, static_cast<int>(b >> 16));
        b += inc;
    } while (++a < aEnd);
}
}  // namespace

void DrawPixelLine(const PixelTarget& t, int x1, int y1, int x2, int y2, uint32_t color) {
    auto put = [&t, color](int x, int y) {
        if (x < 0 || x >= t.width || y < 0 || y >= t.height) return;
        t.pixels[static_cast<ptrdiff_t>(y) * t.stride + x] = color;
    };
    if (x1 == x2 && y1 == y2) {
        put(x1, y1);
        return;
    }
    double rx1 = x1, ry1 = y1, rx2 = x2, ry2 = y2;
    const Band band{-1.0, t.width + 1.0, -1.0, t.height + 1.0};
    if (!CutToBand(band, rx1, ry1, rx2, ry2)) return;
    const int fx1 = ToFixed26_6(rx1), fy1 = ToFixed26_6(ry1);
    const int fx2 = ToFixed26_6(rx2), fy2 = ToFixed26_6(ry2);
    const int dx = std::abs(fx2 - fx1), dy = std::abs(fy2 - fy1);
    if (dx < dy)
        StepAlong(fy1, fx1, fy2, fx2, [&put](int y, int x) { put(x, y); });
    else if (dx != 0)
        StepAlong(fx1, fy1, fx2, fy2, put);
}
