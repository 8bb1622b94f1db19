#pragma once
// Simplifies a model that has more polygons than the scene has room for, so that it fits.
#include <cstddef>
#include <vector>

#include "interchange/ModelData.h"

// The model simplified to at most `room` polygons (triangles of each material simplified as one
// mesh, then pairs lying in one plane joined into quads again), as close to `room` as a few tries
// get. Empty when even the coarsest simplification does not fit.
std::vector<ModelPoly> SimplifyToFit(const std::vector<ModelPoly>& polys, size_t room);
