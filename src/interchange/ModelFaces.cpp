#include "interchange/ModelFaces.h"

#include <array>
#include <cmath>
#include <cstring>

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

// The same corner in every respect: a seam (one place, two normals or texture coordinates) is no
// shared edge, and a quad across it would give one of its corners the wrong values.
bool SameCorner(const Vertex& a, const Vertex& b) {
    return SamePlace(a, b) && a.nx == b.nx && a.ny == b.ny && a.nz == b.nz && a.tu == b.tu &&
           a.tv == b.tv;
}

// t and u lie in one plane and share an edge (t's edge a→b runs b→a in u, with equal normals and
// texture coordinates at both ends): the quad whose first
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
            if (!SameCorner(u.corner[m], b) || !SameCorner(u.corner[(m + 1) % 3], a)) continue;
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

uint64_t Mix(uint64_t h) {  // spreads every bit of the key over the whole word
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    h *= 0xc4ceb9fe1a85ec53ull;
    return h ^ (h >> 33);
}

uint64_t PlaceHash(const Vertex& v) {
    uint32_t bits[3];
    std::memcpy(&bits[0], &v.x, 4);
    std::memcpy(&bits[1], &v.y, 4);
    std::memcpy(&bits[2], &v.z, 4);
    return Mix(Mix(bits[0] | uint64_t(bits[1]) << 32) ^ bits[2]);
}

// The edge from a to b (a hash of both places: equal places give equal keys; a clash only costs a
// TryJoin that finds no shared edge).
uint64_t EdgeKey(const Vertex& a, const Vertex& b) { return Mix(PlaceHash(a) + PlaceHash(b) * 3); }

// The directed edges of the triangles not yet joined, by key, so a partner (the same edge the
// other way round) is found without a search of all: chains of entries in flat arrays, each
// chain in the triangles' order.
class EdgeTable {
public:
    EdgeTable(const std::vector<ModelPoly>& polys, const std::vector<bool>& used) {
        size_t edges = 0;
        for (size_t i = 0; i < polys.size(); ++i) edges += polys[i].triangle && !used[i] ? 3 : 0;
        size_t buckets = 1;
        while (buckets < edges) buckets *= 2;
        mask_ = buckets - 1;
        head_.assign(edges ? buckets : 0, None);
        entries_.reserve(edges);
        for (size_t i = polys.size(); i-- > 0;)
            if (polys[i].triangle && !used[i])
                for (int k = 3; k-- > 0;) {
                    const uint64_t key = EdgeKey(polys[i].corner[k], polys[i].corner[(k + 1) % 3]);
                    uint32_t& head = head_[key & mask_];
                    entries_.push_back({key, static_cast<uint32_t>(i), head});
                    head = static_cast<uint32_t>(entries_.size() - 1);
                }
    }

    // Calls visit(poly) for each triangle with an edge of the key until it returns true.
    template <typename Visit>
    bool Find(uint64_t key, Visit visit) const {
        if (head_.empty()) return false;
        for (uint32_t e = head_[key & mask_]; e != None; e = entries_[e].next)
            if (entries_[e].key == key && visit(entries_[e].poly)) return true;
        return false;
    }

private:
    static constexpr uint32_t None = ~uint32_t{0};
    struct Entry {
        uint64_t key;
        uint32_t poly;
        uint32_t next;
    };
    size_t mask_ = 0;
    std::vector<uint32_t> head_;
    std::vector<Entry> entries_;
};

// Whether the triangle at i and the next one join (into `joined`).
bool JoinsNext(const std::vector<ModelPoly>& polys, size_t i, ModelPoly& joined) {
    return i + 1 < polys.size() && polys[i].triangle && polys[i + 1].triangle &&
           polys[i + 1].material == polys[i].material && TryJoin(polys[i], polys[i + 1], joined);
}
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
    // First the triangles that join the next one: a quad written as its two triangles keeps them
    // together. The rest look for a partner anywhere among those left.
    std::vector<bool> used(polys.size(), false), leadsPair(polys.size(), false);
    ModelPoly joined;
    for (size_t i = 0; i + 1 < polys.size(); ++i)
        if (!used[i] && JoinsNext(polys, i, joined)) used[i] = used[i + 1] = leadsPair[i] = true;
    const EdgeTable edges(polys, used);
    std::vector<ModelPoly> out;
    out.reserve(polys.size());
    for (size_t i = 0; i < polys.size(); ++i) {
        const ModelPoly& t = polys[i];
        if (leadsPair[i] && JoinsNext(polys, i, joined)) out.push_back(joined);
        if (used[i]) continue;
        used[i] = true;
        bool found = false;
        for (int k = 0; k < 3 && t.triangle && !found; ++k)
            found = edges.Find(EdgeKey(t.corner[(k + 1) % 3], t.corner[k]), [&](size_t j) {
                if (used[j] || polys[j].material != t.material || !TryJoin(t, polys[j], joined))
                    return false;
                used[j] = true;
                return true;
            });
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

namespace {
// The scene's axes for a point or direction of the model (see PlaceModel).
Vec3 PlacedAxes(const Vec3& v, UpAxis up) {
    return up == UpAxis::Y ? Vec3{v.x, v.y, -v.z} : Vec3{v.x, v.z, v.y};
}

bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

std::vector<ModelLight> PlaceModelLights(const std::vector<ModelLight>& lights,
                                         const PlacementOptions& options) {
    const float s = options.scale;
    std::vector<ModelLight> out;
    for (ModelLight light : lights) {
        light.position = PlacedAxes(
            {light.position.x * s, light.position.y * s, light.position.z * s}, options.up);
        light.direction = PlacedAxes(light.direction, options.up);
        // 1 / (c + l d + q d²) with d in model units is 1 / (c + (l / s) d' + (q / s²) d'²) with
        // d' = s d in metres.
        light.linear /= s;
        light.quadratic /= s * s;
        // At a scale that makes both vanish the light no longer weakens within any distance.
        if (light.constant + light.linear + light.quadratic <= 0) light.constant = 1;
        if (Finite(light.position) && std::isfinite(light.linear) && std::isfinite(light.quadratic))
            out.push_back(light);
    }
    return out;
}
