#pragma once
// Faces of any size as the scene's polygons: a triangle is a polygon whose fourth corner repeats
// its first, a quad stays one polygon with its corners in the model's order, and a larger face is
// cut into triangles (ear clipping in the face's plane) whose pairs that share an edge and lie in
// one plane are joined into quads again.
#include <cstdint>
#include <vector>

#include "interchange/ModelData.h"

// Appends the face (corners in the model's order) as polygons of the given material: a larger
// face as its triangles, which JoinCoplanarPairs then joins.
void AppendFace(const std::vector<Vertex>& face, int32_t material, std::vector<ModelPoly>& out);

// A triangle as a polygon (its fourth corner repeats its first).
ModelPoly TrianglePoly(const Vertex& a, const Vertex& b, const Vertex& c, int32_t material);

// Joins pairs of triangles of the same material that share an edge (corners equal in place,
// normal and texture coordinates: a seam is no shared edge) and lie in one plane into quads; every
// triangle joins at most once. A triangle that joins the one after it is joined with that one first
// (a quad written as its two triangles); the rest join with any partner left. Quads are kept as
// they are.
std::vector<ModelPoly> JoinCoplanarPairs(const std::vector<ModelPoly>& polys);
