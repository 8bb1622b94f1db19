#pragma once
// The generators of flat and faceted shapes: a subdivided four-cornered area, a box and a
// pyramid. Every polygon they make is appended with AddPoly, selected; selections made before
// stay. Corners are given first corner first; the counts are at least 1 (the size dialog makes
// sure of that).
#include <array>
#include <cstdint>

#include "modelling/PolyBatch.h"
#include "scene/Records.h"

inline constexpr const char* PlateFailedMessage = "Failed to add the plate!";

// Offers the polygons of the area P0 P1 P2 P3 to the batch: the edge P0-P1 divided into nW parts,
// the edges P1-P2 and P0-P3 into nL parts, row by row, columns left to right, each with the
// corner order of the whole area. False when the batch took no more.
bool OfferPlate(PolyBatch& batch, const std::array<Vec3, 4>& p, int16_t nW, int16_t nL,
                int32_t visibility);

// The area split into nW × nL polygons. A corner that is not a finite number shows the plate's
// failure message and adds nothing of the area; the result is then false.
bool AddPlate(const std::array<Vec3, 4>& p, int16_t nW, int16_t nL, int32_t visibility);

// The six faces of the axis-parallel box with opposite corners P0 and P1, each an area of
// nW × nL. A face that fails is reported and the others are still built; false if one failed.
bool AddCuboid(const std::array<Vec3, 2>& p, int16_t nW, int16_t nL);

// The base P0 P1 P2 P3 and the four sides up to the top P4, each an area of nW × nL.
bool AddPyramid(const std::array<Vec3, 5>& p, int16_t nW, int16_t nL);
