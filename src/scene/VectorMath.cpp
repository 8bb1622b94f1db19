/*
 * Implements the point and matrix helpers, with one rotation matrix cache shared by every
 * RotateAround call. RotateAround rebuilds that matrix only when the angles differ from the last
 * call's, composing the x, y and z rotations, and applies it to the point's offset from the
 * centre. Sin and Cos compute in double and round back to float. ResetRotateCache restores the
 * zero-filled start state.
 */
#include "scene/VectorMath.h"

#include <cmath>

namespace {
struct RotateCache {
    Vec3 angles;
    // Starts all zeros, not as the identity, so a first call with zero angles has to replace it
    // (see RotateAround).
    Matrix4 matrix = ZeroMatrix();

    static Matrix4 ZeroMatrix() {
        Matrix4 m;
        for (auto& row : m.m)
            for (float& v : row) v = 0;
        return m;
    }
};

RotateCache& TheRotateCache() {
    static RotateCache cache;
    return cache;
}

float Sin(float a) { return static_cast<float>(std::sin(static_cast<double>(a))); }
float Cos(float a) { return static_cast<float>(std::cos(static_cast<double>(a))); }
}  // namespace

Vec3 MakeVec(float x, float y, float z) { return {x, y, z}; }

Vec3 VertexPos(const Vertex& v) { return {v.x, v.y, v.z}; }

float DistSq(const Vec3& p, const Vec3& q) {
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float dz = q.z - p.z;
    return dx * dx + dy * dy + dz * dz;
}

bool WithinDist(const Vec3& p, const Vec3& q, float d) { return d * d >= DistSq(p, q); }

Vec3 TriangleNormal(const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 n = VectorCrossProduct(VectorSubtract(b, a), VectorSubtract(c, a));
    // A zero cross product (collinear or repeated corners) is returned as it is instead of being
    // divided by its zero length.
    if (!WithinDist(n, Vec3{}, 0)) VectorNormalize(n);
    return n;
}

Vec3 RotateAround(const Vec3& p, const Vec3& centre, const Vec3& angles) {
    RotateCache& cache = TheRotateCache();
    // The comparison is exact (distance 0): any change in any angle rebuilds the matrix, and equal
    // angles reuse it.
    if (!WithinDist(cache.angles, angles, 0)) {
        // m = Rx · Ry · Rz, so for a row vector the rotation about x applies first, then y, then
        // z.
        Matrix4 m = IdentityMatrix();
        MatrixMultiply(m, m, RotateXMatrix(angles.x));
        MatrixMultiply(m, m, RotateYMatrix(angles.y));
        MatrixMultiply(m, m, RotateZMatrix(angles.z));
        cache.matrix = m;
    } else if (angles.x == 0 && angles.y == 0 && angles.z == 0) {
        cache.matrix = IdentityMatrix();  // the cache starts as zeros
    }
    cache.angles = angles;

    // The last row of (translation by p − centre) · rotation, written out.
    const Vec3 d = VectorSubtract(p, centre);
    const auto& r = cache.matrix.m;
    Vec3 out;
    // Row 3 of these rotation matrices is zero in its first three columns, so that term adds
    // nothing. Example: p = (1, 0, 0), centre at the origin, z angle π/2 gives out.x = cos = 0 and
    // out.y = sin = 1, so (0, 1, 0).
    out.x = d.x * r[0][0] + d.y * r[1][0] + d.z * r[2][0] + 1.0f * r[3][0];
    out.y = d.x * r[0][1] + d.y * r[1][1] + d.z * r[2][1] + 1.0f * r[3][1];
    out.z = d.x * r[0][2] + d.y * r[1][2] + d.z * r[2][2] + 1.0f * r[3][2];
    return VectorAdd(out, centre);
}

void ResetRotateCache() { TheRotateCache() = RotateCache{}; }

Vec3 VectorAdd(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

Vec3 VectorSubtract(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 VectorScale(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }

Vec3 VectorCrossProduct(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

void VectorNormalize(Vec3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    v.x /= length;
    v.y /= length;
    v.z /= length;
}

// IdentityMatrix returns the default Matrix4; each Rotate*Matrix starts from that same default and
// overwrites only the four entries of its plane.
Matrix4 IdentityMatrix() { return Matrix4{}; }

Matrix4 RotateXMatrix(float angle) {
    Matrix4 m;
    m.m[1][1] = Cos(angle);
    // For a row vector: y' = y·cos − z·sin and z' = y·sin + z·cos, so (0, 1, 0) at π/2 becomes (0,
    // 0, 1).
    m.m[1][2] = Sin(angle);
    m.m[2][1] = -Sin(angle);
    m.m[2][2] = Cos(angle);
    return m;
}

Matrix4 RotateYMatrix(float angle) {
    Matrix4 m;
    m.m[0][0] = Cos(angle);
    m.m[0][2] = -Sin(angle);
    m.m[2][0] = Sin(angle);
    m.m[2][2] = Cos(angle);
    return m;
}

Matrix4 RotateZMatrix(float angle) {
    Matrix4 m;
    m.m[0][0] = Cos(angle);
    m.m[0][1] = Sin(angle);
    m.m[1][0] = -Sin(angle);
    m.m[1][1] = Cos(angle);
    return m;
}

Matrix4 MatrixMultiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] +
                        a.m[i][3] * b.m[3][j];
    return r;
}

void MatrixMultiply(Matrix4& dest, const Matrix4& a, const Matrix4& b) {
    dest = MatrixMultiply(a, b);  // built in a temporary, so dest may be a or b
}
