#pragma once
// The stored vertices of the selected polygons for "Connect near points", gathered by exact
// position. Vertices at one position take every distance test alike, so a weld step tests each
// position once, and pulling a whole position onto an anchor joins two member lists (the shorter
// into the longer) instead of moving vertex by vertex. The positions are filed in cubic cells as
// wide as the farthest a passing pair can lie apart, so an anchor looks only at the cells around
// it.
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "scene/Records.h"

class WeldClusters {
public:
    // The vertices of `polys` (polygon indexes in the order of the weld), numbered 6 k + 3 t + i
    // for vertex (t, i) of the k-th polygon. A vertex that no test can take (a coordinate that is
    // not a number, or not finite while d × d is) is left out and never moves.
    WeldClusters(std::vector<int16_t> polys, float d);

    int32_t VertexCount() const { return static_cast<int32_t>(clusterOf_.size()); }

    // One step of the weld: every vertex of another polygon than the anchor's that passes
    // d × d >= DistSq(anchor, vertex) (single floats) moves to the anchor's current position.
    void WeldTo(int32_t anchor);

    // Writes the positions into the scene's vertices (normals and texture coordinates stay).
    void WriteBack() const;

private:
    struct CellKey {
        int64_t x = 0, y = 0, z = 0;
        bool operator==(const CellKey&) const = default;
    };
    struct CellKeyHash {
        size_t operator()(const CellKey& k) const;
    };
    struct Cluster {
        Vec3 pos;
        std::vector<int32_t> members;
        CellKey cell;
        int32_t slotInCell = -1;  // -1: no longer filed, no members
    };

    Vertex& VertexAt(int32_t id) const;
    bool TakesPart(const Vec3& p) const;
    void PlaceCells(const std::vector<Vec3>& positions);
    void Gather(const std::vector<Vec3>& positions);
    CellKey KeyOf(const Vec3& p, double shift = 0) const;
    void FindNear(int32_t own, const Vec3& v);
    void Pull(int32_t from, int32_t anchor);

    void File(int32_t cluster, const Vec3& pos);
    void Unfile(int32_t cluster);
    void AddMember(int32_t cluster, int32_t id);
    void RemoveMember(int32_t cluster, int32_t id);
    void MoveAllMembers(int32_t from, int32_t to);

    std::vector<int16_t> polys_;
    float d_;
    bool oneCell_ = false;  // d × d overflows: every pair but one with a NaN passes
    double low_[3] = {0, 0, 0};
    double size_ = 1;
    double reach_ = 0;
    std::vector<Cluster> clusters_;
    std::vector<int32_t> clusterOf_;  // -1: left out
    std::vector<int32_t> slotInCluster_;
    std::unordered_map<CellKey, std::vector<int32_t>, CellKeyHash> cells_;
    std::vector<int32_t> near_;
};
