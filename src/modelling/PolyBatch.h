#pragma once
// The polygons one generator makes, gathered before any of them is appended, so that a corner
// which is not a finite number stops the build with nothing half built.
#include <cstdint>
#include <vector>

#include "scene/Records.h"

class PolyBatch {
public:
    // Takes as many polygons as the polygon table has room for now.
    PolyBatch();

    // Keeps the polygon, or, once the room is used up, notes that more was offered and returns
    // false: the generator stops there, since nothing more can be stored.
    bool Offer(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, int32_t visibility);

    bool AllFinite() const;
    // Appends every kept polygon, selected. When more was offered than fits, one more AddPoly
    // drops a polygon, so the full table is reported as it would be for every dropped one.
    void Append() const;

    std::size_t Size() const { return quads_.size(); }

private:
    struct Quad {
        Vec3 corner[4];
        int32_t visibility;
    };
    std::vector<Quad> quads_;
    std::size_t room_;
    bool overflowed_ = false;
};
