#pragma once
// One texture laid over the selected polygons like a flat sheet: three picked corners fix the
// texture's top-left corner, the end of its top edge and the end of its left edge.
#include <cstdint>
#include <vector>

#include "scene/Records.h"

inline constexpr const char* TextureNotSetMessage =
    "The texture couldn't be set because of an error.";
inline constexpr float LineMeetTolerance = 0.25f;

// Where the line through a and b meets the line through c and e, or (0, 0, 0) when they are
// parallel, miss each other by more than LineMeetTolerance, or the arithmetic fails. The lines
// are solved in the coordinate plane where they cross at the widest angle.
Vec3 LineIntersection(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& e);

// Computes the sheet's texture coordinates for every selected polygon and writes them with the
// texture index and the quarter turns. False, with nothing changed, when the three points do not
// span a plane (two of them at one place, or all three on one line) or a value is not finite.
bool ProjectTextureCoords(const std::vector<Vec3>& points, int16_t texNr, int16_t turns);

// The completion of the texture-sheet request: the projection, the dialog shown again, and the
// message saying how it went.
void ProjectTexture(const std::vector<Vec3>& points, int16_t texNr, int16_t turns);

// Installs the completion of the texture-sheet request; `showDialog` shows the assignment dialog
// again after the projection.
void InstallTextureSheetAction(void (*showDialog)());
