/*
 * Builds the scene's near-point list for the current selection kind and moves those vertices
 * together with the selection. A collector made fresh for each build holds a bounding box per
 * polygon and a flag per stored vertex, so each vertex is listed at most once, by whichever centre
 * finds it first. MoveSelection and MoveNearPoints then apply a step to the selected polygons and
 * to each listed vertex, scaled by its weight. Both mark the pivot stale and the scene unsaved.
 */
#include "workspace/NearPoints.h"

#include <algorithm>
#include <vector>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/BusyPointer.h"
#include "workspace/Workspace.h"

namespace {
// Appends the unselected vertices near p that are not listed yet. The weight is 1, or with
// falloff 1 - s / r² for the squared distance s.
class NearPointCollector {
public:
    // Six flags per polygon, one for each vertex of its two triangles; the boxes reflect the
    // polygons as they were at construction.
    NearPointCollector() : listed_(static_cast<size_t>(Scene().NumPolys) * 6, false) {
        const SceneState& s = Scene();
        boxes_.resize(static_cast<size_t>(s.NumPolys));
        for (int16_t i = 0; i < s.NumPolys; ++i) boxes_[i] = BoundsOf(s.Polys[i]);
    }

    void Collect(Vec3 p, float r, bool falloff) {
        SceneState& s = Scene();
        // With falloff, r = 2 gives rSq = 4: a vertex at squared distance 1 gets weight 1 - 1/4 =
        // 0.75, and one at 4 gets 0.
        const float rSq = r * r;
        // A little wider than r, so that rounding in the exact test below never loses a vertex.
        const float reach = r * 1.0001f + 1e-6f;
        for (int16_t i = 0; i < s.NumPolys; ++i) {
            const Poly& poly = s.Polys[i];
            // Selected polygons never take part; the box test skips polygons that lie beyond reach
            // along any axis before any vertex is measured.
            if (poly.Sel != 0 || !boxes_[i].Reaches(p, reach)) continue;
            for (int16_t t = 0; t < 2; ++t)
                for (int16_t v = 0; v < 3; ++v) {
                    const float d = DistSq(VertexPos(poly.Tri[t][v]), p);
                    // Written as !(d <= rSq) so that a NaN distance is skipped as well.
                    if (!(d <= rSq)) continue;
                    Add(i, t, v, falloff ? 1 - d / rSq : 1.0f);
                }
        }
    }

private:
    void Add(int16_t poly, int16_t tri, int16_t vert, float weight) {
        SceneState& s = Scene();
        // Polygon 4, triangle 1, vertex 2 gives slot 4 × 6 + 3 + 2 = 29.
        const size_t slot = static_cast<size_t>(poly) * 6 + static_cast<size_t>(tri) * 3 + vert;
        // A vertex already listed keeps its first weight; once MaxNearPoints entries exist,
        // further vertices are dropped without notice.
        if (listed_[slot] || s.NumNearPoints >= MaxNearPoints) return;
        listed_[slot] = true;
        s.NearPoints[s.NumNearPoints++] = NearPoint{poly, tri, vert, weight};
    }

    struct Box {
        Vec3 lo, hi;
        bool Reaches(Vec3 p, float reach) const {
            return p.x + reach >= lo.x && p.x - reach <= hi.x && p.y + reach >= lo.y &&
                   p.y - reach <= hi.y && p.z + reach >= lo.z && p.z - reach <= hi.z;
        }
    };

    static Box BoundsOf(const Poly& poly) {
        Box b{VertexPos(poly.Tri[0][0]), VertexPos(poly.Tri[0][0])};
        for (const auto& tri : poly.Tri)
            for (const Vertex& v : tri) {
                b.lo = MakeVec(std::min(b.lo.x, v.x), std::min(b.lo.y, v.y), std::min(b.lo.z, v.z));
                b.hi = MakeVec(std::max(b.hi.x, v.x), std::max(b.hi.y, v.y), std::max(b.hi.z, v.z));
            }
        return b;
    }

    std::vector<bool> listed_;
    std::vector<Box> boxes_;
};

// Searches around the four corners of each selected polygon with radius MaxMovDiff and no falloff.
void CollectAroundSelection(NearPointCollector& collector) {
    const SceneState& s = Scene();
    const float r = Workspace().settings.MaxMovDiff;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (s.Polys[i].Sel != 1) continue;
        for (int c = 0; c < 4; ++c) collector.Collect(CornerPos(i, c), r, false);
    }
}

void CollectAroundPickedCorners(NearPointCollector& collector, bool extended) {
    const SceneState& s = Scene();
    const Settings& set = Workspace().settings;
    const float r = extended ? set.MaxXMovDiff : set.MaxMovDiff;
    for (int16_t k = 0; k < s.NumPicked; ++k) {
        const PickedPoint& pp = s.PickedPoints[k];
        collector.Collect(VertexPos(s.Polys[pp.PolyNr].Tri[pp.TriNr][pp.VertNr]), r, extended);
    }
}
}  // namespace

void BuildNearPoints() {
    BusyPointer busy;
    SceneState& s = Scene();
    s.NumNearPoints = 0;
    NearPointCollector collector;
    switch (s.SelKind) {
        case 1:
            CollectAroundSelection(collector);
            break;
        case 2:
            CollectAroundPickedCorners(collector, false);
            break;
        case 3:
            CollectAroundPickedCorners(collector, true);
            break;
        default:
            break;
    }
    // An empty result, including a SelKind other than 1 to 3, ends as -1; loops bounded by
    // NumNearPoints then run zero times.
    if (s.NumNearPoints == 0) s.NumNearPoints = -1;
}

void MoveSelection(float dx, float dy, float dz, bool withNear) {
    SceneState& s = Scene();
    const Vec3 step = MakeVec(dx, dy, dz);
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) TranslatePoly(i, step);
    if (withNear) MoveNearPoints(dx, dy, dz);
    s.PivotValid = false;
    s.Saved = false;
}

// A vertex with weight 0.75 moved by dx = 2 goes 1.5 along x.
void MoveNearPoints(float dx, float dy, float dz) {
    SceneState& s = Scene();
    for (int16_t k = 0; k < s.NumNearPoints; ++k) {
        const NearPoint& np = s.NearPoints[k];
        Vertex& v = s.Polys[np.PolyNr].Tri[np.TriNr][np.VertNr];
        v.x += dx * np.Weight;
        v.y += dy * np.Weight;
        v.z += dz * np.Weight;
    }
    s.PivotValid = false;
    s.Saved = false;
}
