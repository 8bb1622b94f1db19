#pragma once
// "Increase polygonal density": every selected polygon is replaced by its four quarters.
#include <array>

#include "scene/Records.h"

inline constexpr const char* DensityQuestion =
    "Notice: If you change the polygon density, the texture which is assigned to the "
    "representative polygon will be deleted. Continue?";
inline constexpr const char* PlateFailedMessage = "Failed to add the plate!";

using Quad = std::array<Vec3, 4>;

// The quarters of the area P0 P1 P2 P3 split into 2 × 2 like a plate of two by two polygons: row
// by row from the edge P0–P1, in each row from P0's side, every quarter with the area's corner
// order.
std::array<Quad, 4> QuarterCorners(const Quad& p);

// The menu command. Asks first; then needs room in the table for the run that replaces polygon
// after polygon, three more per selected polygon plus one (otherwise the maximum-polygons message
// and no change), and finite quarters (otherwise "Failed to add the plate!" and no change). The
// result is that run's: the other polygons in their order, then the quarters, selected, of the
// polygons from the highest index down.
void EditSzenePolyDenClick();
