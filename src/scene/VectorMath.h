#pragma once
// Small arithmetic on points and 4×4 matrices, all in single floats. Points are row vectors
// multiplied from the left; rotations apply x, then y, then z, about axes fixed in space.
#include "scene/Matrix4.h"
#include "scene/Records.h"

Vec3 MakeVec(float x, float y, float z);
Vec3 VertexPos(const Vertex& v);
float DistSq(const Vec3& p, const Vec3& q);
// True when the distance is at most d; compares squares, so d = 0 tests for equal points.
bool WithinDist(const Vec3& p, const Vec3& q, float d);
// Unit normal of the triangle, or (0, 0, 0) for a degenerate one. For corners that appear
// clockwise to the viewer it points towards the viewer.
Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c);

// Rotates p about the centre by the angles (radians about x, y, z). Keeps the matrix of the last
// angles, since the views rotate every corner of a redraw by the same angles.
Vec3 RotateAround(const Vec3& p, const Vec3& centre, const Vec3& angles);
// Puts the rotation cache back to its start (all zeros), for tests.
void ResetRotateCache();

Vec3 VectorAdd(const Vec3& a, const Vec3& b);
Vec3 VectorSubtract(const Vec3& a, const Vec3& b);
Vec3 VectorScale(const Vec3& v, float s);
Vec3 VectorCrossProduct(const Vec3& a, const Vec3& b);
// Callers never pass the zero vector.
void VectorNormalize(Vec3& v);

Matrix4 IdentityMatrix();
Matrix4 RotateXMatrix(float angle);
Matrix4 RotateYMatrix(float angle);
Matrix4 RotateZMatrix(float angle);
// dest = a · b (row i of dest = row i of a times b); dest may be a or b.
void MatrixMultiply(Matrix4& dest, const Matrix4& a, const Matrix4& b);
Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b);
