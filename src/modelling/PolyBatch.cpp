/*
 * Gathers one generator's quads. The constructor sets room to the free slots in the polygon table,
 * and Offer keeps quads up to that room. AllFinite lets the caller refuse before anything is
 * appended, and Append then writes every kept quad out.
 */
#include "modelling/PolyBatch.h"

#include <algorithm>
#include <cmath>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"

namespace {
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

PolyBatch::PolyBatch() : room_(static_cast<std::size_t>(MaxPolys - Scene().NumPolys)) {}

bool PolyBatch::Offer(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                      int32_t visibility) {
    if (quads_.size() >= room_) {
        overflowed_ = true;
        return false;
    }
    // The first allocation is capped at 4096 even when the free room is much larger.
    if (quads_.empty()) quads_.reserve(std::min<std::size_t>(room_, 4096));
    quads_.push_back({{a, b, c, d}, visibility});
    return true;
}

bool PolyBatch::AllFinite() const {
    for (const Quad& q : quads_)
        for (const Vec3& v : q.corner)
            if (!Finite(v)) return false;
    return true;
}

void PolyBatch::Append() const {
    MenuRefreshBatch menus;
    for (const Quad& q : quads_)
        AddPoly(q.corner[0], q.corner[1], q.corner[2], q.corner[3], false, q.visibility);
    // AddPoly on the full table drops this empty polygon, and that drop is what reports the
    // overflow.
    if (overflowed_) AddPoly({}, {}, {}, {}, false, 3);  // dropped: the table is full
}
