#include "render/DxMatrices.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "render/Device.h"

namespace {

Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(const Vec3& a, const Vec3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
Vec3 Normalized(const Vec3& v) {
    float len = std::sqrt(Dot(v, v));
    return len > 0 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{};
}

Matrix4 RollMatrix(float roll) {
    Matrix4 r;
    float c = std::cos(roll), s = std::sin(roll);
    r.m[0][0] = c;
    r.m[0][1] = -s;
    r.m[1][0] = s;
    r.m[1][1] = c;
    return r;
}

}  // namespace

Matrix4 ProjectionMatrix(float nearPlane, float farPlane, float fieldOfView) {
    float scale = 1 / std::tan(fieldOfView / 2);  // cot(fov/2): 1 for a right angle
    float q = farPlane / (farPlane - nearPlane);
    Matrix4 p;
    p.m[0][0] = scale;
    p.m[1][1] = scale;
    p.m[2][2] = q;  // z' = Q·(z − near): 0 at the near plane, w at the far one
    p.m[2][3] = 1;  // w' = z, the depth in front of the eye
    p.m[3][2] = -q * nearPlane;
    p.m[3][3] = 0;
    return p;
}

Matrix4 ViewMatrix(const Vec3& eye, const Vec3& target, const Vec3& up, float roll) {
    Vec3 zAxis = Normalized(Sub(target, eye));
    Vec3 xAxis = Normalized(Cross(up, zAxis));
    Vec3 yAxis = Cross(zAxis, xAxis);
    Matrix4 v;
    // The axes are the columns, so a row vector times the matrix gives its camera coordinates.
    v.m[0][0] = xAxis.x, v.m[0][1] = yAxis.x, v.m[0][2] = zAxis.x;
    v.m[1][0] = xAxis.y, v.m[1][1] = yAxis.y, v.m[1][2] = zAxis.y;
    v.m[2][0] = xAxis.z, v.m[2][1] = yAxis.z, v.m[2][2] = zAxis.z;
    v.m[3][0] = -Dot(xAxis, eye);
    v.m[3][1] = -Dot(yAxis, eye);
    v.m[3][2] = -Dot(zAxis, eye);
    return roll == 0 ? v : MultiplyMatrices(v, RollMatrix(roll));
}

Matrix4 MultiplyMatrices(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

uint64_t NewTextureSerial() {
    static std::atomic<uint64_t> next{1};
    return next++;
}
