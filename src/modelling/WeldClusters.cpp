#include "modelling/WeldClusters.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "scene/SceneState.h"
#include "scene/VectorMath.h"

namespace {
bool IsNan(const Vec3& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }
bool IsFinite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// The exact bits, so that 0 and -0 stay apart as the scene holds them.
std::array<uint32_t, 3> Bits(const Vec3& p) {
    return {std::bit_cast<uint32_t>(p.x), std::bit_cast<uint32_t>(p.y),
            std::bit_cast<uint32_t>(p.z)};
}
}  // namespace

size_t WeldClusters::CellKeyHash::operator()(const CellKey& k) const {
    uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
    h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full;
    h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull;
    return static_cast<size_t>(h ^ (h >> 31));
}

WeldClusters::WeldClusters(std::vector<int16_t> polys, float d) : polys_(std::move(polys)), d_(d) {
    const auto count = static_cast<int32_t>(polys_.size() * 6);
    std::vector<Vec3> positions(count);
    for (int32_t id = 0; id < count; ++id) positions[id] = VertexPos(VertexAt(id));
    clusterOf_.assign(count, -1);
    slotInCluster_.assign(count, -1);
    if (std::isnan(d * d)) return;  // no pair can pass
    PlaceCells(positions);
    Gather(positions);
}

Vertex& WeldClusters::VertexAt(int32_t id) const {
    const int32_t corner = id % 6;
    return Scene().Polys[polys_[id / 6]].Tri[corner / 3][corner % 3];
}

// Where d × d is finite, a position with a coordinate that is infinite or not a number gives a
// DistSq that is infinite or not a number with every other position, which never passes; where
// d × d overflows, only "not a number" fails.
bool WeldClusters::TakesPart(const Vec3& p) const { return oneCell_ ? !IsNan(p) : IsFinite(p); }

// Cells a little wider than the farthest a passing pair can lie apart: the single-float test
// passes up to d (1 + a few 2^-24) and, where the squares fall below the single range, up to
// about 1e-22 further. Cells are never so small that an index leaves 2^40.
void WeldClusters::PlaceCells(const std::vector<Vec3>& positions) {
    oneCell_ = std::isinf(d_ * d_);
    if (oneCell_) return;
    double high[3] = {0, 0, 0};
    bool first = true;
    for (const Vec3& p : positions) {
        if (!TakesPart(p)) continue;
        const double c[3] = {p.x, p.y, p.z};
        for (int axis = 0; axis < 3; ++axis) {
            low_[axis] = first ? c[axis] : std::min(low_[axis], c[axis]);
            high[axis] = first ? c[axis] : std::max(high[axis], c[axis]);
        }
        first = false;
    }
    reach_ = std::fabs(static_cast<double>(d_)) * 1.001 + 1e-20;
    const double extent = std::max({high[0] - low_[0], high[1] - low_[1], high[2] - low_[2]});
    size_ = std::max(reach_, extent / 1099511627776.0);
}

// One cluster per distinct position, filed in its cell.
void WeldClusters::Gather(const std::vector<Vec3>& positions) {
    std::vector<int32_t> order;
    for (int32_t id = 0; id < VertexCount(); ++id)
        if (TakesPart(positions[id])) order.push_back(id);
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return Bits(positions[a]) < Bits(positions[b]); });
    clusters_.reserve(order.size());
    for (size_t k = 0; k < order.size(); ++k) {
        const int32_t id = order[k];
        if (k == 0 || Bits(positions[id]) != Bits(positions[order[k - 1]])) {
            clusters_.emplace_back();
            File(static_cast<int32_t>(clusters_.size() - 1), positions[id]);
        }
        AddMember(static_cast<int32_t>(clusters_.size() - 1), id);
    }
}

WeldClusters::CellKey WeldClusters::KeyOf(const Vec3& p, double shift) const {
    if (oneCell_) return {};
    auto index = [&](float coord, int axis) {
        return static_cast<int64_t>(std::floor((coord + shift - low_[axis]) / size_));
    };
    return {index(p.x, 0), index(p.y, 1), index(p.z, 2)};
}

void WeldClusters::WeldTo(int32_t anchor) {
    const int32_t own = clusterOf_[anchor];
    if (own < 0) return;
    FindNear(own, clusters_[own].pos);
    for (int32_t from : near_) Pull(from, anchor);
}

// Every other position that passes the test with v, looked up in the cells around v.
void WeldClusters::FindNear(int32_t own, const Vec3& v) {
    near_.clear();
    const float dd = d_ * d_;
    const CellKey lo = KeyOf(v, -reach_), hi = KeyOf(v, reach_);
    for (int64_t x = lo.x; x <= hi.x; ++x)
        for (int64_t y = lo.y; y <= hi.y; ++y)
            for (int64_t z = lo.z; z <= hi.z; ++z) {
                const auto cell = cells_.find({x, y, z});
                if (cell == cells_.end()) continue;
                for (int32_t other : cell->second)
                    if (other != own && dd >= DistSq(v, clusters_[other].pos))
                        near_.push_back(other);
            }
}

// Moves the vertices at `from` to the anchor's position, except those of the anchor's own
// polygon, which stay where they are.
void WeldClusters::Pull(int32_t from, int32_t anchor) {
    const int32_t owner = anchor / 6;
    int32_t staying[6];
    size_t stayCount = 0;
    for (int32_t id = owner * 6; id < owner * 6 + 6; ++id)
        if (clusterOf_[id] == from) staying[stayCount++] = id;
    if (stayCount == clusters_[from].members.size()) return;
    for (size_t k = 0; k < stayCount; ++k) RemoveMember(from, staying[k]);

    const int32_t to = clusterOf_[anchor];
    int32_t left = from;  // the cluster that keeps from's position for the staying vertices
    if (clusters_[from].members.size() > clusters_[to].members.size()) {
        // The longer list keeps its members and takes the anchor's position; the anchor's
        // vertices join it, and the emptied cluster takes the staying ones.
        const Vec3 fromPos = clusters_[from].pos;
        MoveAllMembers(to, from);
        File(from, clusters_[to].pos);
        left = to;
        if (stayCount > 0) File(to, fromPos);
    } else {
        MoveAllMembers(from, to);
    }
    for (size_t k = 0; k < stayCount; ++k) AddMember(left, staying[k]);
    if (stayCount == 0) Unfile(left);
}

void WeldClusters::WriteBack() const {
    for (int32_t id = 0; id < VertexCount(); ++id) {
        if (clusterOf_[id] < 0) continue;
        const Vec3& p = clusters_[clusterOf_[id]].pos;
        Vertex& w = VertexAt(id);
        w.x = p.x;
        w.y = p.y;
        w.z = p.z;
    }
}

void WeldClusters::File(int32_t cluster, const Vec3& pos) {
    Cluster& c = clusters_[cluster];
    c.pos = pos;
    const CellKey key = KeyOf(pos);
    if (c.slotInCell >= 0 && c.cell == key) return;
    Unfile(cluster);
    std::vector<int32_t>& cell = cells_[key];
    c.cell = key;
    c.slotInCell = static_cast<int32_t>(cell.size());
    cell.push_back(cluster);
}

void WeldClusters::Unfile(int32_t cluster) {
    Cluster& c = clusters_[cluster];
    if (c.slotInCell < 0) return;
    std::vector<int32_t>& cell = cells_[c.cell];
    const int32_t last = cell.back();
    cell[c.slotInCell] = last;
    clusters_[last].slotInCell = c.slotInCell;
    cell.pop_back();
    c.slotInCell = -1;
}

void WeldClusters::AddMember(int32_t cluster, int32_t id) {
    std::vector<int32_t>& members = clusters_[cluster].members;
    clusterOf_[id] = cluster;
    slotInCluster_[id] = static_cast<int32_t>(members.size());
    members.push_back(id);
}

void WeldClusters::RemoveMember(int32_t cluster, int32_t id) {
    std::vector<int32_t>& members = clusters_[cluster].members;
    const int32_t last = members.back();
    members[slotInCluster_[id]] = last;
    slotInCluster_[last] = slotInCluster_[id];
    members.pop_back();
    clusterOf_[id] = -1;
}

void WeldClusters::MoveAllMembers(int32_t from, int32_t to) {
    std::vector<int32_t> moving;
    moving.swap(clusters_[from].members);
    for (int32_t id : moving) AddMember(to, id);
}
