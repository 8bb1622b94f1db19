/*
 * Divides four-cornered areas into grids of polygons and builds boxes and pyramids from such
 * areas. OfferPlate computes the grid corners into a PolyBatch, AddPlate checks the whole batch
 * before appending any of it, and AddCuboid and AddPyramid call AddPlate once per face.
 */
#include "modelling/Generators.h"

#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/VectorMath.h"

namespace {
Vec3 Divide(const Vec3& v, float d) { return {v.x / d, v.y / d, v.z / d}; }

// A point along a border: origin + step · count, all in single floats.
Vec3 Along(const Vec3& origin, const Vec3& step, int count) {
    return VectorAdd(origin, VectorScale(step, static_cast<float>(count)));
}
Vec3 Back(const Vec3& origin, const Vec3& step, int count) {
    return VectorSubtract(origin, VectorScale(step, static_cast<float>(count)));
}
}  // namespace

bool OfferPlate(PolyBatch& batch, const std::array<Vec3, 4>& p, int16_t nW, int16_t nL,
                int32_t visibility) {
    // Per row, e1 steps from P1 towards P2 and e3 from P3 towards P0, so Back from P0 walks down
    // the edge P0-P3 while Along walks P1-P2.
    const Vec3 e1 = Divide(VectorSubtract(p[2], p[1]), nL);
    const Vec3 e3 = Divide(VectorSubtract(p[0], p[3]), nL);
    for (int r = 0; r < nL; ++r) {
        const Vec3 a0 = Back(p[0], e3, r), a1 = Along(p[1], e1, r);
        const Vec3 a2 = Back(p[0], e3, r + 1), a3 = Along(p[1], e1, r + 1);
        // Each row's top and bottom edges are divided into nW steps; with nW 2 and nL 1 the area
        // gives two polygons, one for each half of P0-P1.
        const Vec3 s0 = Divide(VectorSubtract(a1, a0), nW);
        const Vec3 s1 = Divide(VectorSubtract(a3, a2), nW);
        for (int q = 0; q < nW; ++q) {
            if (!batch.Offer(Along(a0, s0, q), Along(a0, s0, q + 1), Along(a2, s1, q + 1),
                             Along(a2, s1, q), visibility))
                return false;
        }
    }
    return true;
}

bool AddPlate(const std::array<Vec3, 4>& p, int16_t nW, int16_t nL, int32_t visibility) {
    PolyBatch batch;
    OfferPlate(batch, p, nW, nL, visibility);
    // One non-finite corner fails the whole area, so nothing of it is appended.
    if (!batch.AllFinite()) {
        ThePrompts().Message(PlateFailedMessage, MsgStyle::ErrorOk);
        return false;
    }
    batch.Append();
    return true;
}

bool AddCuboid(const std::array<Vec3, 2>& p, int16_t nW, int16_t nL) {
    // (i, j, k) is the corner (Pi.x, Pj.y, Pk.z).
    auto at = [&p](int i, int j, int k) { return MakeVec(p[i].x, p[j].y, p[k].z); };
    struct Face {
        int corner[4][3];
        int32_t visibility;
    };
    static constexpr Face faces[6] = {
        {{{0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}}, 3},  // y of P0
        {{{0, 1, 0}, {1, 1, 0}, {1, 1, 1}, {0, 1, 1}}, 2},  // y of P1
        {{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 2},  // z of P0
        {{{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, 3},  // z of P1
        {{{0, 0, 0}, {0, 1, 0}, {0, 1, 1}, {0, 0, 1}}, 2},  // x of P0
        {{{1, 0, 0}, {1, 1, 0}, {1, 1, 1}, {1, 0, 1}}, 3},  // x of P1
    };
    MenuRefreshBatch menus;
    bool allBuilt = true;
    for (const Face& f : faces) {
        std::array<Vec3, 4> corners;
        for (int c = 0; c < 4; ++c) corners[c] = at(f.corner[c][0], f.corner[c][1], f.corner[c][2]);
        // AddPlate comes before && so every face is still built after one has failed.
        allBuilt = AddPlate(corners, nW, nL, f.visibility) && allBuilt;
    }
    return allBuilt;
}

bool AddPyramid(const std::array<Vec3, 5>& p, int16_t nW, int16_t nL) {
    MenuRefreshBatch menus;
    bool allBuilt = AddPlate({p[0], p[1], p[2], p[3]}, nW, nL, 3);
    // Each side repeats the top as its last two corners, so its rows narrow to a point at P4.
    const std::array<std::array<Vec3, 4>, 4> sides = {{{p[0], p[1], p[4], p[4]},
                                                       {p[2], p[3], p[4], p[4]},
                                                       {p[3], p[0], p[4], p[4]},
                                                       {p[1], p[2], p[4], p[4]}}};
    for (const auto& side : sides) allBuilt = AddPlate(side, nW, nL, 2) && allBuilt;
    return allBuilt;
}
