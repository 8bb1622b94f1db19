#include "interchange/ModelSimplify.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>

#include "interchange/ModelFaces.h"

namespace {
// One material's triangles as an indexed mesh (equal corners share a vertex).
struct IndexedMesh {
    int32_t material = -1;
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
    size_t Triangles() const { return indices.size() / 3; }
};

size_t TriangleCount(const ModelPoly& p) { return p.triangle ? 1 : 2; }

bool SameCorner(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

uint64_t CornerHash(const Vertex& v) {
    uint64_t words[4];
    std::memcpy(words, &v, sizeof words);
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (uint64_t w : words) {
        h = (h ^ w) * 0xff51afd7ed558ccdull;
        h ^= h >> 32;
    }
    return h;
}

// Equal corners (every bit of position, normal and texture coordinates) share a vertex: an
// open-addressing table of vertex numbers, filled straight from the polygons.
IndexedMesh Indexed(int32_t material, const std::vector<const ModelPoly*>& polys) {
    static_assert(sizeof(Vertex) == 4 * sizeof(uint64_t));
    size_t corners = 0;
    for (const ModelPoly* p : polys) corners += p->triangle ? 3 : 4;
    size_t tableSize = 1;
    while (tableSize < corners + corners / 2) tableSize *= 2;  // never more than two thirds full
    constexpr unsigned Empty = ~0u;
    std::vector<unsigned> table(tableSize, Empty);
    IndexedMesh mesh;
    mesh.material = material;
    mesh.vertices.reserve(corners);
    mesh.indices.reserve(polys.size() * 6);
    auto number = [&](const Vertex& v) {
        for (size_t at = CornerHash(v) & (tableSize - 1);; at = (at + 1) & (tableSize - 1)) {
            unsigned& entry = table[at];
            if (entry == Empty) {
                entry = static_cast<unsigned>(mesh.vertices.size());
                mesh.vertices.push_back(v);
                return entry;
            }
            if (SameCorner(mesh.vertices[entry], v)) return entry;
        }
    };
    for (const ModelPoly* p : polys) {
        const unsigned a = number(p->corner[0]), b = number(p->corner[1]), c = number(p->corner[2]);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
        if (!p->triangle) mesh.indices.insert(mesh.indices.end(), {c, number(p->corner[3]), a});
    }
    return mesh;
}

std::vector<unsigned> Simplified(const IndexedMesh& mesh, size_t targetTriangles) {
    const size_t target = targetTriangles * 3;
    if (target >= mesh.indices.size()) return mesh.indices;
    std::vector<unsigned> out(mesh.indices.size());
    constexpr float AnyError = 1.0f;  // relative to the mesh's extent: as far as needed
    size_t n =
        meshopt_simplify(out.data(), mesh.indices.data(), mesh.indices.size(), &mesh.vertices[0].x,
                         mesh.vertices.size(), sizeof(Vertex), target, AnyError, 0, nullptr);
    if (n > target)  // edges the careful way may not collapse: the coarse way reaches any count
        n = meshopt_simplifySloppy(out.data(), mesh.indices.data(), mesh.indices.size(),
                                   &mesh.vertices[0].x, mesh.vertices.size(), sizeof(Vertex),
                                   target, AnyError, nullptr);
    out.resize(n);
    return out;
}

// One try: every material's mesh simplified to its share of the target, pairs joined again.
struct Try {
    std::vector<ModelPoly> polys;
    std::vector<std::vector<unsigned>> indices;  // per mesh, the triangles kept
};

Try SimplifyOnce(const std::vector<IndexedMesh>& meshes, size_t total, size_t target) {
    Try out;
    for (const IndexedMesh& mesh : meshes) {
        const size_t share = std::max<size_t>(1, mesh.Triangles() * target / total);
        std::vector<unsigned> idx = Simplified(mesh, share);
        std::vector<ModelPoly> tris;
        tris.reserve(idx.size() / 3);
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            tris.push_back(TrianglePoly(mesh.vertices[idx[i]], mesh.vertices[idx[i + 1]],
                                        mesh.vertices[idx[i + 2]], mesh.material));
        const std::vector<ModelPoly> joined = JoinCoplanarPairs(tris);
        out.polys.insert(out.polys.end(), joined.begin(), joined.end());
        out.indices.push_back(std::move(idx));
    }
    return out;
}

// Later tries start from the triangles a try kept, with only the vertices they use, so each
// costs a fraction of the first.
size_t Rebase(std::vector<IndexedMesh>& meshes, std::vector<std::vector<unsigned>>& kept) {
    size_t total = 0;
    for (size_t m = 0; m < meshes.size(); ++m) {
        IndexedMesh& mesh = meshes[m];
        mesh.indices = std::move(kept[m]);
        std::vector<Vertex> used(mesh.vertices.size());
        const size_t count =
            meshopt_optimizeVertexFetch(used.data(), mesh.indices.data(), mesh.indices.size(),
                                        mesh.vertices.data(), mesh.vertices.size(), sizeof(Vertex));
        used.resize(count);
        mesh.vertices = std::move(used);
        total += mesh.Triangles();
    }
    return total;
}
}  // namespace

std::vector<ModelPoly> SimplifyToFit(const std::vector<ModelPoly>& polys, size_t room) {
    if (polys.size() <= room) return polys;
    if (room == 0) return {};
    std::map<int32_t, std::vector<const ModelPoly*>> byMaterial;
    size_t total = 0;
    for (const ModelPoly& p : polys) {
        byMaterial[p.material].push_back(&p);
        total += TriangleCount(p);
    }
    std::vector<IndexedMesh> meshes;
    for (const auto& [material, list] : byMaterial) meshes.push_back(Indexed(material, list));

    // Joining makes fewer polygons than triangles: the first try aims at the model's own ratio
    // of triangles to polygons, which rather overshoots (simplified triangles lie in one plane
    // less often), and the tries after it go down from the coarser mesh it kept; one that falls
    // short goes back up, no further than that mesh.
    std::vector<ModelPoly> best;
    size_t target = std::min(total, room * total / polys.size());
    for (int attempt = 0; attempt < 8 && target > 0; ++attempt) {
        Try result = SimplifyOnce(meshes, total, target);
        if (result.polys.size() > room) {
            if (target < total) total = Rebase(meshes, result.indices);
            // Aimed a little below the room, so the next try rather fits than overshoots again.
            target = target * room * 49 / 50 / result.polys.size();
            continue;
        }
        if (result.polys.size() > best.size()) best = std::move(result.polys);
        if (best.size() * 100 >= room * 95) break;
        const size_t higher = target * room / std::max<size_t>(best.size(), 1);
        const size_t next = higher < total ? higher : (target + total) / 2;
        if (next <= target) break;
        target = next;
    }
    return best;
}
