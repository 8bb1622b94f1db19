#pragma once
// The per-vertex lighting of render/Lighting.h for several corners at once, with the processor's
// vector units (compiled for each x86 generation and picked at run time). Every corner gets
// exactly the colours LightVertex gives it: each lane makes the same IEEE operations in the same
// order.
#include <vector>

#include "render/Lighting.h"

namespace software_lighting {

// The most corners lit at once.
constexpr int MaxCorners = 8;

// Corner positions and normals in world space, one array per coordinate.
struct Corners {
    float px[MaxCorners] = {}, py[MaxCorners] = {}, pz[MaxCorners] = {};
    float nx[MaxCorners] = {}, ny[MaxCorners] = {}, nz[MaxCorners] = {};
    int count = 0;
};

// out[i] = LightVertex(corner i, ...) for i < corners.count.
void LightCorners(const Corners& corners, const Vec3& eye, const Material& material,
                  const Color4& globalAmbient, const std::vector<PreparedLight>& lights,
                  bool specularOn, LitColors* out);

}  // namespace software_lighting
