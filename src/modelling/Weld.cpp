#include "modelling/Weld.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "modelling/ToolNumbers.h"
#include "platform/Prompts.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/BusyPointer.h"
#include "workspace/Views.h"

namespace {
struct CellKey {
    int64_t x = 0, y = 0, z = 0;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    size_t operator()(const CellKey& k) const {
        uint64_t h = static_cast<uint64_t>(k.x) * 0x9E3779B97F4A7C15ull;
        h ^= static_cast<uint64_t>(k.y) * 0xC2B2AE3D27D4EB4Full;
        h ^= static_cast<uint64_t>(k.z) * 0x165667B19E3779F9ull;
        return static_cast<size_t>(h ^ (h >> 31));
    }
};

// The stored vertices of the selected polygons, numbered 6 k + 3 t + i for vertex (t, i) of the
// k-th selected polygon, filed in cubic cells so that every vertex within the weld distance of an
// anchor lies in one of the few cells around it.
class VertexGrid {
public:
    VertexGrid(std::vector<int16_t> polys, float d) : polys_(std::move(polys)) {
        PlaceCells(d);
        cellOf_.resize(polys_.size() * 6);
        seenAt_.assign(polys_.size() * 6, -1);
        for (int32_t id = 0; id < VertexCount(); ++id) {
            cellOf_[id] = KeyOf(Position(id));
            cells_[cellOf_[id]].push_back(id);
        }
    }

    int32_t VertexCount() const { return static_cast<int32_t>(polys_.size() * 6); }

    Vec3 Position(int32_t id) const { return VertexPos(VertexAt(id)); }

    // Every vertex of another polygon than the anchor's that the test takes: d × d ≥ DistSq.
    void FindWelded(int32_t anchor, float d, std::vector<int32_t>& found) {
        found.clear();
        const Vec3 v = Position(anchor);
        const CellKey lo = KeyOf(v, -reach_), hi = KeyOf(v, reach_);
        for (int64_t x = lo.x; x <= hi.x; ++x)
            for (int64_t y = lo.y; y <= hi.y; ++y)
                for (int64_t z = lo.z; z <= hi.z; ++z) Collect({x, y, z}, anchor, v, d, found);
    }

    // Moves the vertices to the anchor's position (their normals and texture coordinates stay).
    void MoveTo(const std::vector<int32_t>& ids, int32_t anchor) {
        const Vec3 v = Position(anchor);
        const CellKey key = KeyOf(v);
        for (int32_t id : ids) {
            Vertex& w = VertexAt(id);
            w.x = v.x;
            w.y = v.y;
            w.z = v.z;
            if (cellOf_[id] == key) continue;
            cellOf_[id] = key;  // the entry in the old cell is stale from now on
            cells_[key].push_back(id);
        }
    }

private:
    Vertex& VertexAt(int32_t id) const {
        const int32_t corner = id % 6;
        return Scene().Polys[polys_[id / 6]].Tri[corner / 3][corner % 3];
    }

    // Cells a little wider than twice the farthest a passing pair can lie apart: the single-float
    // test passes up to d (1 + a few 2^-24) and, where the squares fall below the single range,
    // up to about 1e-22 further. Cells are never so small that an index leaves 2^40, and when d × d
    // itself overflows, every pair passes and one cell holds everything.
    void PlaceCells(float d) {
        Bounds();
        if (!std::isfinite(d * d)) {
            oneCell_ = true;
            return;
        }
        reach_ = static_cast<double>(d) * 1.001 + 1e-20;
        const double extent = std::max({high_.x - low_.x, high_.y - low_.y, high_.z - low_.z});
        size_ = std::max(2 * reach_, extent / 1099511627776.0);
    }

    void Bounds() {
        bool first = true;
        for (int16_t poly : polys_)
            for (const auto& tri : Scene().Polys[poly].Tri)
                for (const Vertex& w : tri) {
                    const Point p{w.x, w.y, w.z};
                    if (first) low_ = high_ = p;
                    first = false;
                    low_ = {std::min(low_.x, p.x), std::min(low_.y, p.y), std::min(low_.z, p.z)};
                    high_ = {std::max(high_.x, p.x), std::max(high_.y, p.y),
                             std::max(high_.z, p.z)};
                }
    }

    CellKey KeyOf(const Vec3& p, double shift = 0) const {
        if (oneCell_) return {};
        auto index = [&](double coord, double low) {
            return static_cast<int64_t>(std::floor((coord + shift - low) / size_));
        };
        return {index(p.x, low_.x), index(p.y, low_.y), index(p.z, low_.z)};
    }

    void Collect(const CellKey& key, int32_t anchor, const Vec3& v, float d,
                 std::vector<int32_t>& found) {
        const auto cell = cells_.find(key);
        if (cell == cells_.end()) return;
        const int32_t owner = anchor / 6;
        for (int32_t id : cell->second) {
            if (id / 6 == owner || seenAt_[id] == anchor || !(cellOf_[id] == key)) continue;
            seenAt_[id] = anchor;
            if (d * d >= DistSq(v, Position(id))) found.push_back(id);
        }
    }

    struct Point {
        double x = 0, y = 0, z = 0;
    };

    std::vector<int16_t> polys_;
    Point low_, high_;
    double reach_ = 0, size_ = 1;
    bool oneCell_ = false;
    std::vector<CellKey> cellOf_;
    std::vector<int32_t> seenAt_;  // the last anchor that looked at the vertex
    std::unordered_map<CellKey, std::vector<int32_t>, CellKeyHash> cells_;
};

std::vector<int16_t> SelectedPolys() {
    const SceneState& s = Scene();
    std::vector<int16_t> selected;
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) selected.push_back(i);
    return selected;
}
}  // namespace

void ConnectNearPoints(float d) {
    BusyPointer busy;
    VertexGrid grid(SelectedPolys(), d);
    std::vector<int32_t> welded;
    for (int32_t anchor = 0; anchor < grid.VertexCount(); ++anchor) {
        grid.FindWelded(anchor, d, welded);
        grid.MoveTo(welded, anchor);
    }
    Scene().Saved = false;
}

void EditSzeneConnNearPointClick() {
    Prompts& prompts = ThePrompts();
    prompts.Message(ConnectNoticeMessage, MsgStyle::InfoOk);
    const std::string answer = prompts.Input(ConnectDistancePrompt, TypedNumberText(0.1));
    if (answer.empty()) return;
    const std::optional<float> distance = ReadTypedSingle(answer);
    if (!distance || *distance <= 0) {
        prompts.Message(InvalidDistanceMessage, MsgStyle::ErrorOk);
        return;
    }
    ConnectNearPoints(*distance);
    RedrawView();
    prompts.Message(ConnectedMessage, MsgStyle::InfoOk);
}
