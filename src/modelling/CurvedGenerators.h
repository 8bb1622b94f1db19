#pragma once
// The generators of curved objects: the arched area over a four-cornered base, the open upright
// tube and the ball of rings. Their polygons are appended with AddPoly, selected. The size
// dialog checks the counts first: the arch needs an even nW of at least 4, the tube an nW of at
// least 6, the ball nW and nL of at least 6.
#include <array>
#include <cstdint>

#include "scene/Records.h"

inline constexpr const char* CurvatureQuestion =
    "Would you like to generate the curvature to the upper? If not, it is generated to the "
    "lower.";
inline constexpr const char* CurvatureFailedMessage = "Failed to add the curvature!";

// The circle constants, as single floats: the half turn of the arch and the full turn of the
// tube and the ball (so both end their last segment a little short of the first).
inline constexpr float HalfTurn = 3.1415f;
inline constexpr float FullTurn = 6.283f;

// Asks for the direction of the arch (Yes: upwards, drawn from the front; No: downwards, drawn
// from the back), then bends every line across the base P0 P1 P2 P3 into a half-elliptic arch
// of height H. Every corner is computed and checked before the first polygon is appended; a
// failure (H of 0, a degenerate base, a value that is not a finite number) shows the curvature's
// message, adds nothing and gives false.
bool AddCurvature(const std::array<Vec3, 4>& p, int16_t nW, int16_t nL, float h);

// The tube about the upright axis in the middle of the box with opposite corners P0 and P1; its
// radius is half the box's extent in x. nW columns of nL rows, seen from outside. A corner that
// is not a finite number shows the plate's failure message, adds nothing and gives false.
bool AddCylinder(const std::array<Vec3, 2>& p, int16_t nW, int16_t nL);

// The ball of nL rings from the bottom pole up, each of nW segments, about the centre C with
// radius R. A corner that is not a finite number adds nothing and gives false; the caller
// reports it.
bool AddBall(const Vec3& c, float r, int16_t nW, int16_t nL);
