#include "interchange/ModelSimplify.h"

#include <meshoptimizer.h>

#include <algorithm>
#include <map>

#include "interchange/ModelFaces.h"

namespace {
// One material's triangles as an indexed mesh (equal corners share a vertex).
struct IndexedMesh {
    std::vector<Vertex> vertices;
    std::vector<unsigned> indices;
};

size_t TriangleCount(const ModelPoly& p) { return p.triangle ? 1 : 2; }

IndexedMesh Indexed(const std::vector<const ModelPoly*>& polys) {
    std::vector<Vertex> corners;
    for (const ModelPoly* p : polys) {
        corners.insert(corners.end(), {p->corner[0], p->corner[1], p->corner[2]});
        if (!p->triangle) corners.insert(corners.end(), {p->corner[2], p->corner[3], p->corner[0]});
    }
    std::vector<unsigned> remap(corners.size());
    const size_t unique = meshopt_generateVertexRemap(
        remap.data(), nullptr, corners.size(), corners.data(), corners.size(), sizeof(Vertex));
    IndexedMesh mesh;
    mesh.vertices.resize(unique);
    mesh.indices.resize(corners.size());
    meshopt_remapVertexBuffer(mesh.vertices.data(), corners.data(), corners.size(), sizeof(Vertex),
                              remap.data());
    meshopt_remapIndexBuffer(mesh.indices.data(), nullptr, corners.size(), remap.data());
    return mesh;
}

std::vector<unsigned> Simplified(const IndexedMesh& mesh, size_t targetTriangles) {
    std::vector<unsigned> out(mesh.indices.size());
    const size_t target = targetTriangles * 3;
    if (target >= mesh.indices.size()) return mesh.indices;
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

std::vector<ModelPoly> SimplifyOnce(const std::map<int32_t, IndexedMesh>& meshes,
                                    const std::map<int32_t, size_t>& triangles, size_t total,
                                    size_t targetTotal) {
    std::vector<ModelPoly> out;
    for (const auto& [material, mesh] : meshes) {
        const size_t share = std::max<size_t>(1, triangles.at(material) * targetTotal / total);
        const std::vector<unsigned> idx = Simplified(mesh, share);
        std::vector<ModelPoly> tris;
        tris.reserve(idx.size() / 3);
        for (size_t i = 0; i + 2 < idx.size(); i += 3)
            tris.push_back(TrianglePoly(mesh.vertices[idx[i]], mesh.vertices[idx[i + 1]],
                                        mesh.vertices[idx[i + 2]], material));
        for (const ModelPoly& p : JoinCoplanarPairs(tris)) out.push_back(p);
    }
    return out;
}
}  // namespace

std::vector<ModelPoly> SimplifyToFit(const std::vector<ModelPoly>& polys, size_t room) {
    if (polys.size() <= room) return polys;
    if (room == 0) return {};
    std::map<int32_t, std::vector<const ModelPoly*>> byMaterial;
    std::map<int32_t, size_t> triangles;
    size_t total = 0;
    for (const ModelPoly& p : polys) {
        byMaterial[p.material].push_back(&p);
        triangles[p.material] += TriangleCount(p);
        total += TriangleCount(p);
    }
    std::map<int32_t, IndexedMesh> meshes;
    for (const auto& [material, list] : byMaterial) meshes[material] = Indexed(list);

    // Joining makes fewer polygons than triangles: aim higher while the result stays in the room.
    std::vector<ModelPoly> best;
    size_t target = room;
    for (int attempt = 0; attempt < 4 && target <= total; ++attempt) {
        std::vector<ModelPoly> result = SimplifyOnce(meshes, triangles, total, target);
        if (result.size() > room) {
            if (!best.empty()) break;
            target = target * room / result.size();
            if (target == 0) break;
            continue;
        }
        if (result.size() > best.size()) best = std::move(result);
        if (best.size() * 100 >= room * 95) break;
        target = target * room / std::max<size_t>(best.size(), 1);
    }
    return best;
}
