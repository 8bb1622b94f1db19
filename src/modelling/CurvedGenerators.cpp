#include "modelling/CurvedGenerators.h"

#include <cmath>
#include <vector>

#include "modelling/Generators.h"
#include "modelling/PolyBatch.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/VectorMath.h"

namespace {
bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vec3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }

Vec3 Divide(const Vec3& v, float d) { return {v.x / d, v.y / d, v.z / d}; }

// One line across the arch's base, bent into its arch.
struct ArchLine {
    Vec3 a, b;   // the ends of the line
    Vec3 m, t;   // its midpoint and the top of the arch
    float w, k;  // half the line's length, and w over the arch's height
};

// Fails (false) where the arch cannot be built: no height, no length, or a value that is not a
// finite number.
bool MakeArchLine(const std::array<Vec3, 4>& p, const Vec3& e1, const Vec3& e3, int r, float height,
                  ArchLine& line) {
    const float rf = static_cast<float>(r), next = static_cast<float>(r + 1);
    line.a = VectorSubtract(p[0], VectorScale(e3, rf));
    line.b = VectorAdd(p[1], VectorScale(e1, rf));
    const Vec3 aNext = VectorSubtract(p[0], VectorScale(e3, next));
    const Vec3 bNext = VectorAdd(p[1], VectorScale(e1, next));
    line.m = VectorScale(VectorAdd(line.a, line.b), 0.5f);
    const Vec3 mNext = VectorScale(VectorAdd(aNext, bNext), 0.5f);
    const Vec3 n = TriangleNormal(line.a, line.b, mNext);
    line.t = VectorAdd(line.m, VectorScale(n, height));
    const float h = std::sqrt(DistSq(line.m, line.t));
    line.w = std::sqrt(DistSq(line.a, line.m));
    line.k = line.w / h;
    return Finite(line.a) && Finite(line.b) && Finite(line.t) && Finite(h) && h != 0 &&
           Finite(line.w) && line.w != 0 && Finite(line.k) && line.k != 0;
}

// Point q of nW + 1 along the arch: on the ellipse with half-axes w and the arch's height, in the
// direction of the point that runs from one end up to the top and down to the other end.
bool ArchPoint(const ArchLine& line, int q, int16_t nW, Vec3& point) {
    const int half = nW / 2;
    const Vec3 k =
        q <= half ? VectorAdd(line.a, VectorScale(VectorSubtract(line.t, line.a), 2.0f * q / nW))
                  : VectorAdd(line.t,
                              VectorScale(VectorSubtract(line.b, line.t), 2.0f * (q - half) / nW));
    const float v = HalfTurn * static_cast<float>(q) / static_cast<float>(nW);
    const double along = std::cos(static_cast<double>(v)) * line.w;
    const double up = std::sin(static_cast<double>(v)) * line.w / line.k;
    const float rho = static_cast<float>(std::sqrt(along * along + up * up));
    Vec3 u = VectorSubtract(k, line.m);
    if (WithinDist(u, {}, 0)) return false;
    VectorNormalize(u);
    point = VectorAdd(line.m, VectorScale(u, rho));
    return Finite(point);
}

// Offers the arch's polygons column by column; false on a failure.
bool OfferArch(PolyBatch& batch, const std::vector<ArchLine>& lines, int16_t nW,
               int32_t visibility) {
    const int rows = static_cast<int>(lines.size()) - 1;
    std::vector<Vec3> left(lines.size()), right(lines.size());
    for (int r = 0; r <= rows; ++r)
        if (!ArchPoint(lines[r], 0, nW, left[r])) return false;
    for (int q = 0; q < nW; ++q) {
        for (int r = 0; r <= rows; ++r)
            if (!ArchPoint(lines[r], q + 1, nW, right[r])) return false;
        for (int r = 0; r < rows; ++r)
            if (!batch.Offer(left[r], right[r], right[r + 1], left[r + 1], visibility)) return true;
        left.swap(right);
    }
    return true;
}

Vec3 RingPoint(const Vec3& c, double radius, double y, double angle) {
    return {static_cast<float>(c.x + radius * std::cos(angle)), static_cast<float>(c.y + y),
            static_cast<float>(c.z + radius * std::sin(angle))};
}

double RingRadius(double r, double y) {
    const double square = r * r - y * y;
    return square > 0 ? std::sqrt(square) : 0;  // rounding may leave it below 0 at the poles
}

// Offers the rings from the bottom pole up, the segments of a ring in order of angle; computed
// in double precision, stored as single floats.
void OfferBall(PolyBatch& batch, const Vec3& c, float r, int16_t nW, int16_t nL) {
    const double ringHeight = 2.0 * r / nL;
    const double step = static_cast<double>(FullTurn) / nW;
    for (int i = 0; i < nL; ++i) {
        const double y0 = i * ringHeight - r, y1 = y0 + ringHeight;
        const double r0 = RingRadius(r, y0), r1 = RingRadius(r, y1);
        for (int j = 0; j < nW; ++j) {
            const double a0 = j * step, a1 = a0 + step;
            if (!batch.Offer(RingPoint(c, r0, y0, a0), RingPoint(c, r0, y0, a1),
                             RingPoint(c, r1, y1, a1), RingPoint(c, r1, y1, a0), 2))
                return;
        }
    }
}
}  // namespace

bool AddCurvature(const std::array<Vec3, 4>& p, int16_t nW, int16_t nL, float h) {
    const bool upwards = ThePrompts().Message(CurvatureQuestion, MsgStyle::YesNo) == MsgAnswer::Yes;
    const float s = upwards ? 1.0f : -1.0f;
    const int32_t visibility = upwards ? 3 : 2;
    const Vec3 e1 = Divide(VectorSubtract(p[2], p[1]), nL);
    const Vec3 e3 = Divide(VectorSubtract(p[0], p[3]), nL);

    std::vector<ArchLine> lines(static_cast<std::size_t>(nL) + 1);
    bool built = Finite(h * s);
    for (int r = 0; built && r <= nL; ++r) built = MakeArchLine(p, e1, e3, r, h * s, lines[r]);
    PolyBatch batch;
    if (built) built = OfferArch(batch, lines, nW, visibility) && batch.AllFinite();
    if (!built) {
        ThePrompts().Message(CurvatureFailedMessage, MsgStyle::ErrorOk);
        return false;
    }
    batch.Append();
    return true;
}

bool AddCylinder(const std::array<Vec3, 2>& p, int16_t nW, int16_t nL) {
    const float cx = (p[0].x + p[1].x) / 2;
    const float cz = (p[0].z + p[1].z) / 2;
    const float radius = std::fabs(cx - p[0].x);
    const float step = FullTurn / nW;
    auto at = [&](float angle, float y) {
        return MakeVec(static_cast<float>(cx + radius * std::cos(static_cast<double>(angle))), y,
                       static_cast<float>(cz + radius * std::sin(static_cast<double>(angle))));
    };
    PolyBatch batch;
    for (int i = 0; i < nW; ++i) {
        const float u = static_cast<float>(i) * step;
        const float next = u + step;
        const std::array<Vec3, 4> column = {at(u, p[0].y), at(next, p[0].y), at(next, p[1].y),
                                            at(u, p[1].y)};
        if (!OfferPlate(batch, column, 1, nL, 2)) break;
    }
    if (!batch.AllFinite()) {
        ThePrompts().Message(PlateFailedMessage, MsgStyle::ErrorOk);
        return false;
    }
    batch.Append();
    return true;
}

bool AddBall(const Vec3& c, float r, int16_t nW, int16_t nL) {
    if (!Finite(c) || !Finite(r)) return false;
    PolyBatch batch;
    OfferBall(batch, c, r, nW, nL);
    if (!batch.AllFinite()) return false;
    batch.Append();
    return true;
}
