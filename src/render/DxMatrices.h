#pragma once
// The matrix and colour helpers of the DirectX 7 root object, left-handed with row vectors.
#include <cstdint>

#include "scene/Matrix4.h"
#include "scene/PackedColor.h"
#include "scene/Records.h"

// The perspective projection of the root object's ProjectionMatrix: the same field of view
// horizontally and vertically (no aspect ratio), depth near → 0 and far → 1.
Matrix4 ProjectionMatrix(float nearPlane, float farPlane, float fieldOfView);

// The look-at view matrix of the root object's ViewMatrix: eye at `eye`, looking at `target`,
// `up` giving the upward direction, turned by `roll` radians about the view direction.
Matrix4 ViewMatrix(const Vec3& eye, const Vec3& target, const Vec3& up, float roll);

Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b);
