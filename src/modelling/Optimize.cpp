/*
 * Tidies the whole scene in one command. EditSzeneOptimizeClick first has ShiftStaysFinite check
 * that the surviving polygons can be moved without leaving the single range. It then removes the
 * polygons that Collapsed finds degenerate and shifts every vertex by the pivot that
 * ComputeCenter(0, 1) leaves. The check and the removal both use Collapsed, so they agree on which
 * polygons stay.
 */
#include "modelling/Optimize.h"

#include <cmath>

#include "modelling/PolyRemoval.h"
#include "modelling/Weld.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"

namespace {
// Among the six stored vertices, positions equal only when exactly equal.
int DistinctPositions(const Poly& poly) {
    // Six slots are enough, since a polygon stores two triangles of three vertices each.
    Vec3 seen[6];
    int count = 0;
    for (const auto& tri : poly.Tri) {
        for (const Vertex& v : tri) {
            const Vec3 p = VertexPos(v);
            bool known = false;
            for (int k = 0; k < count && !known; ++k) known = WithinDist(seen[k], p, 0);
            if (!known) seen[count++] = p;
        }
    }
    return count;
}

// Two or fewer distinct positions means a segment or a point; for example, corners only at (0,0,0)
// and (1,0,0) give 2.
bool Collapsed(const Poly& poly) { return DistinctPositions(poly) <= 2; }

// The lowest x, y and z over the polygons that stay, and whether moving every one of their
// vertices by it keeps them finite.
bool ShiftStaysFinite(Vec3& lowest) {
    const SceneState& s = Scene();
    bool first = true;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (Collapsed(s.Polys[i])) continue;
        for (const auto& tri : s.Polys[i].Tri)
            for (const Vertex& v : tri) {
                // The first vertex seeds lowest, so the minimum is never pinned by a starting
                // value; when no polygon stays, lowest keeps whatever the caller passed and the
                // second loop tests nothing.
                if (first) lowest = VertexPos(v);
                first = false;
                lowest = {std::fmin(lowest.x, v.x), std::fmin(lowest.y, v.y),
                          std::fmin(lowest.z, v.z)};
            }
    }
    // A second pass is needed because the differences can only be tested once the full minimum is
    // known; x from -3e38 to 3e38 gives 6e38, beyond the single range, so the command refuses.
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (Collapsed(s.Polys[i])) continue;
        for (const auto& tri : s.Polys[i].Tri)
            for (const Vertex& v : tri)
                if (!std::isfinite(v.x - lowest.x) || !std::isfinite(v.y - lowest.y) ||
                    !std::isfinite(v.z - lowest.z))
                    return false;
    }
    return true;
}
}  // namespace

void EditSzeneOptimizeClick() {
    SceneState& s = Scene();
    Vec3 lowest;
    // The check runs before the removal, so a refusal leaves the polygons, picks and near points
    // untouched.
    if (!ShiftStaysFinite(lowest)) {
        ThePrompts().Message(InvalidDistanceMessage, MsgStyle::ErrorOk);
        return;
    }
    RemovePolysWhere([](int16_t, const Poly& poly) { return Collapsed(poly); });
    // These are cleared even when nothing was removed, since RemovePolysWhere clears them only
    // when it removes a polygon.
    s.NumPicked = 0;
    s.NumNearPoints = 0;

    // The shift is read from s.Pivot after ComputeCenter(0, 1), once the removal has run.
    ComputeCenter(0, 1);
    const Vec3 shift = s.Pivot;
    for (int16_t i = 0; i < s.NumPolys; ++i)
        for (auto& tri : s.Polys[i].Tri)
            for (Vertex& v : tri) {
                v.x -= shift.x;
                v.y -= shift.y;
                v.z -= shift.z;
            }
    // ComputeCenter(0, 0) runs after the move, before menus and view refresh.
    s.Saved = false;
    ComputeCenter(0, 0);
    UpdateMenus();
    RedrawView();
}
