#pragma once
// Removing many polygons in one pass.
#include <cstdint>

#include "scene/SceneState.h"

// Removes every polygon for which remove(index, poly) is true and closes the gaps, leaving the
// others in their order: the same tables as DeletePoly called on each of them from the highest
// index down, in one pass instead of one shift per polygon. Returns how many were removed.
// NumSelPolys is the caller's to correct.
template <typename Predicate>
int16_t RemovePolysWhere(Predicate remove) {
    SceneState& s = Scene();
    int16_t kept = 0;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (remove(i, s.Polys[i])) continue;
        if (kept != i) s.Polys[kept] = s.Polys[i];
        ++kept;
    }
    const auto removed = static_cast<int16_t>(s.NumPolys - kept);
    if (removed > 0) {
        s.NumPolys = kept;
        s.Saved = false;
        // As DeletePoly: the picked corners and the near-point list name polygons by index.
        s.NumPicked = 0;
        s.NumNearPoints = 0;
    }
    return removed;
}
