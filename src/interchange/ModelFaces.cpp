#include "interchange/ModelFaces.h"

#include <array>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace {
struct P3 {
    double x, y, z;
};

P3 Pos(const Vertex& v) { return {v.x, v.y, v.z}; }
P3 Sub(P3 a, P3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
P3 Cross(P3 a, P3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double Dot(P3 a, P3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(P3 a) { return std::sqrt(Dot(a, a)); }

P3 UnitNormal(const Vertex& a, const Vertex& b, const Vertex& c) {
    const P3 n = Cross(Sub(Pos(b), Pos(a)), Sub(Pos(c), Pos(a)));
    const double len = Length(n);
    return len > 0 ? P3{n.x / len, n.y / len, n.z / len} : P3{0, 0, 0};
}

// The face's plane normal by Newell's method (any winding, also for concave faces).
P3 FaceNormal(const std::vector<Vertex>& face) {
    P3 n{0, 0, 0};
    for (size_t i = 0; i < face.size(); ++i) {
        const P3 a = Pos(face[i]), b = Pos(face[(i + 1) % face.size()]);
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return n;
}

bool InsideTriangle(P3 p, P3 a, P3 b, P3 c, P3 n) {
    return Dot(Cross(Sub(b, a), Sub(p, a)), n) >= 0 && Dot(Cross(Sub(c, b), Sub(p, b)), n) >= 0 &&
           Dot(Cross(Sub(a, c), Sub(p, c)), n) >= 0;
}

// Ear clipping: triangles as corner indexes into the face, each in the face's winding.
std::vector<std::array<size_t, 3>> EarClip(const std::vector<Vertex>& face) {
    const P3 n = FaceNormal(face);
    std::vector<size_t> left(face.size());
    for (size_t i = 0; i < left.size(); ++i) left[i] = i;
    std::vector<std::array<size_t, 3>> out;
    size_t guard = 0;
    while (left.size() > 3 && guard < 2 * face.size() * face.size()) {
        bool clipped = false;
        for (size_t i = 0; i < left.size() && !clipped; ++i) {
            const size_t ia = left[(i + left.size() - 1) % left.size()], ib = left[i],
                         ic = left[(i + 1) % left.size()];
            const P3 a = Pos(face[ia]), b = Pos(face[ib]), c = Pos(face[ic]);
            if (Dot(Cross(Sub(b, a), Sub(c, b)), n) <= 0) continue;  // reflex or flat corner
            bool empty = true;
            for (size_t k : left)
                if (k != ia && k != ib && k != ic && InsideTriangle(Pos(face[k]), a, b, c, n)) {
                    empty = false;
                    break;
                }
            if (!empty) continue;
            out.push_back({ia, ib, ic});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(i));
            clipped = true;
        }
        if (!clipped) {  // degenerate face: cut a fan of what is left
            for (size_t i = 1; i + 1 < left.size(); ++i)
                out.push_back({left[0], left[i], left[i + 1]});
            return out;
        }
        ++guard;
    }
    if (left.size() == 3) out.push_back({left[0], left[1], left[2]});
    return out;
}

bool SamePlace(const Vertex& a, const Vertex& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// t and u lie in one plane and share an edge (t's edge a→b runs b→a in u): the quad whose first
// triangle is t (from the corner after the edge) and whose second is u.
bool TryJoin(const ModelPoly& t, const ModelPoly& u, ModelPoly& quad) {
    constexpr double PlaneTolerance = 1e-5;
    const P3 nt = UnitNormal(t.corner[0], t.corner[1], t.corner[2]);
    const P3 nu = UnitNormal(u.corner[0], u.corner[1], u.corner[2]);
    if (Dot(nt, nu) < 1 - PlaneTolerance) return false;
    for (int k = 0; k < 3; ++k) {
        const Vertex& a = t.corner[k];
        const Vertex& b = t.corner[(k + 1) % 3];
        for (int m = 0; m < 3; ++m) {
            if (!SamePlace(u.corner[m], b) || !SamePlace(u.corner[(m + 1) % 3], a)) continue;
            quad = t;
            quad.triangle = false;
            quad.corner[0] = b;
            quad.corner[1] = t.corner[(k + 2) % 3];
            quad.corner[2] = a;
            quad.corner[3] = u.corner[(m + 2) % 3];
            return true;
        }
    }
    return false;
}

uint64_t PlaceHash(const Vertex& v) {
    uint32_t bits[3];
    std::memcpy(&bits[0], &v.x, 4);
    std::memcpy(&bits[1], &v.y, 4);
    std::memcpy(&bits[2], &v.z, 4);
    uint64_t h = 1469598103934665603ull;
    for (uint32_t b : bits) h = (h ^ b) * 1099511628211ull;
    return h;
}
// The edge from a to b (a hash of both places: equal places give equal keys; a clash only costs a
// TryJoin that finds no shared edge).
uint64_t EdgeKey(const Vertex& a, const Vertex& b) { return PlaceHash(a) * 31 + PlaceHash(b); }
}  // namespace

ModelPoly TrianglePoly(const Vertex& a, const Vertex& b, const Vertex& c, int32_t material) {
    ModelPoly p;
    p.corner[0] = a;
    p.corner[1] = b;
    p.corner[2] = c;
    p.corner[3] = a;
    p.triangle = true;
    p.material = material;
    return p;
}

void AppendFace(const std::vector<Vertex>& face, int32_t material, std::vector<ModelPoly>& out) {
    if (face.size() < 3) return;
    if (face.size() == 3) {
        if (SamePlace(face[0], face[1]) || SamePlace(face[1], face[2]) ||
            SamePlace(face[2], face[0]))
            return;  // no area: nothing to draw
        out.push_back(TrianglePoly(face[0], face[1], face[2], material));
        return;
    }
    if (face.size() == 4) {
        ModelPoly quad;
        for (int k = 0; k < 4; ++k) quad.corner[k] = face[static_cast<size_t>(k)];
        quad.material = material;
        out.push_back(quad);
        return;
    }
    for (const auto& t : EarClip(face))
        out.push_back(TrianglePoly(face[t[0]], face[t[1]], face[t[2]], material));
}

std::vector<ModelPoly> JoinCoplanarPairs(const std::vector<ModelPoly>& polys) {
    // The triangles' directed edges by their corners' places, so a partner (the same edge the
    // other way round) is found without a search of all.
    std::unordered_multimap<uint64_t, size_t> byEdge;
    byEdge.reserve(polys.size() * 3);
    for (size_t i = 0; i < polys.size(); ++i)
        if (polys[i].triangle)
            for (int k = 0; k < 3; ++k)
                byEdge.emplace(EdgeKey(polys[i].corner[k], polys[i].corner[(k + 1) % 3]), i);
    std::vector<bool> used(polys.size(), false);
    std::vector<ModelPoly> out;
    out.reserve(polys.size());
    for (size_t i = 0; i < polys.size(); ++i) {
        if (used[i]) continue;
        used[i] = true;
        const ModelPoly& t = polys[i];
        if (!t.triangle) {
            out.push_back(t);
            continue;
        }
        ModelPoly joined;
        // The next triangle first: a quad written as its two triangles keeps them together.
        bool found = i + 1 < polys.size() && !used[i + 1] && polys[i + 1].triangle &&
                     polys[i + 1].material == t.material && TryJoin(t, polys[i + 1], joined);
        if (found) used[i + 1] = true;
        for (int k = 0; k < 3 && !found; ++k) {
            const auto [first, last] =
                byEdge.equal_range(EdgeKey(t.corner[(k + 1) % 3], t.corner[k]));
            for (auto it = first; it != last && !found; ++it) {
                const size_t j = it->second;
                if (used[j] || polys[j].material != t.material) continue;
                if (TryJoin(t, polys[j], joined)) {
                    used[j] = true;
                    found = true;
                }
            }
        }
        out.push_back(found ? joined : t);
    }
    return out;
}

bool PlaceModel(std::vector<ModelPoly>& polys, const PlacementOptions& options) {
    const float s = options.scale;
    for (ModelPoly& p : polys)
        for (Vertex& v : p.corner) {
            const float x = v.x * s, y = v.y * s, z = v.z * s;
            // Right-handed y up: mirror the depth; right-handed z up: z becomes up, y the depth.
            if (options.up == UpAxis::Y) {
                v.x = x, v.y = y, v.z = -z;
                v.nz = -v.nz;
            } else {
                v.x = x, v.y = z, v.z = y;
                std::swap(v.ny, v.nz);
            }
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
        }
    return true;
}
