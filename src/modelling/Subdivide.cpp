/*
 * Replaces each selected polygon with its four quarters. EditSzenePolyDenClick walks the selected
 * polygons from the highest index down and plans their quarters with QuarterCorners. It checks
 * them all before changing anything. Then RemovePolysWhere takes out the selected polygons and the
 * quarters are appended in the planned order inside one MenuRefreshBatch. RunFitsTheTable asks for
 * the room a polygon-by-polygon run would need.
 */
#include "modelling/Subdivide.h"

#include <cmath>
#include <vector>

#include "modelling/PolyRemoval.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"

namespace {
Vec3 Plus(const Vec3& a, float k, const Vec3& e) {
    return MakeVec(a.x + k * e.x, a.y + k * e.y, a.z + k * e.z);
}
Vec3 Minus(const Vec3& a, float k, const Vec3& e) {
    return MakeVec(a.x - k * e.x, a.y - k * e.y, a.z - k * e.z);
}
Vec3 Halved(const Vec3& from, const Vec3& to) {
    return MakeVec((to.x - from.x) / 2, (to.y - from.y) / 2, (to.z - from.z) / 2);
}

bool IsFinite(const Quad& q) {
    for (const Vec3& p : q)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) return false;
    return true;
}

// Replacing polygon after polygon, each one's four quarters are appended before it is removed: the
// table holds three more per polygon done so far plus the four of the last, so the whole run needs
// room for three more per polygon plus one.
bool RunFitsTheTable(int32_t polys, size_t replaced) {
    // For example, 10 polygons with 2 replaced need 10 + 6 + 1 = 17 slots; with none replaced
    // nothing is appended, so any count fits.
    return replaced == 0 ||
           static_cast<size_t>(polys) + 3 * replaced + 1 <= static_cast<size_t>(MaxPolys);
}

struct Quarters {
    std::array<Quad, 4> corners;
    int32_t visibility = 3;
};
}  // namespace

std::array<Quad, 4> QuarterCorners(const Quad& p) {
    // e1 is half the edge P1→P2 and e3 half the edge P3→P0; row r runs r halves from the edge
    // P0–P1 toward P3 and P2.
    const Vec3 e1 = Halved(p[1], p[2]);
    const Vec3 e3 = Halved(p[3], p[0]);
    std::array<Quad, 4> quarters;
    for (int r = 0; r < 2; ++r) {
        const auto rf = static_cast<float>(r);
        const Vec3 a0 = Minus(p[0], rf, e3), a1 = Plus(p[1], rf, e1);
        const Vec3 a2 = Minus(p[0], rf + 1, e3), a3 = Plus(p[1], rf + 1, e1);
        // s0 and s1 are half of each row's edges, and q steps across them; for the unit square P0
        // (0,0), P1 (1,0), P2 (1,1), P3 (0,1), r = 0 and q = 0 give (0,0), (0.5,0), (0.5,0.5),
        // (0,0.5).
        const Vec3 s0 = Halved(a0, a1), s1 = Halved(a2, a3);
        for (int q = 0; q < 2; ++q) {
            const auto qf = static_cast<float>(q);
            quarters[2 * r + q] = {Plus(a0, qf, s0), Plus(a0, qf + 1, s0), Plus(a2, qf + 1, s1),
                                   Plus(a2, qf, s1)};
        }
    }
    return quarters;
}

void EditSzenePolyDenClick() {
    Prompts& prompts = ThePrompts();
    if (prompts.Message(DensityQuestion, MsgStyle::YesNo) != MsgAnswer::Yes) return;

    SceneState& s = Scene();
    std::vector<Quarters> planned;
    // The highest-index-first walk fixes the order in which the quarters are appended.
    for (int16_t n = static_cast<int16_t>(s.NumPolys - 1); n >= 0; --n) {
        if (s.Polys[n].Sel != 1) continue;
        const Quad corners{CornerPos(n, 0), CornerPos(n, 1), CornerPos(n, 2), CornerPos(n, 3)};
        // Each quarter takes its polygon's visibility.
        planned.push_back({QuarterCorners(corners), s.Polys[n].Visibility});
        for (const Quad& quarter : planned.back().corners) {
            // Any non-finite quarter ends the command before the table changes.
            if (!IsFinite(quarter)) {
                prompts.Message(PlateFailedMessage, MsgStyle::ErrorOk);
                return;
            }
        }
    }
    if (!RunFitsTheTable(s.NumPolys, planned.size())) {
        prompts.Message(MaxPolysMessage, MsgStyle::InfoOk);
        return;
    }

    {
        // The replaced polygons go first, so the table never holds more than the result.
        MenuRefreshBatch batch;
        const int16_t removed =
            RemovePolysWhere([](int16_t, const Poly& poly) { return poly.Sel == 1; });
        // RemovePolysWhere leaves NumSelPolys to its caller; every polygon it removed was
        // selected, so the count drops by exactly that number.
        s.NumSelPolys = static_cast<int16_t>(s.NumSelPolys - removed);
        for (const Quarters& polygon : planned)
            for (const Quad& q : polygon.corners)
                AddPoly(q[0], q[1], q[2], q[3], false, polygon.visibility);
    }
    s.Saved = false;
    RedrawView();
}
