/*
 * Computes per-vertex lit colours for the fixed-function lights. LightIsValid screens a light
 * record, PrepareLight turns a record into a PreparedLight once, and LightVertex adds each
 * prepared light's reach (range, attenuation and spot cone) into clamped diffuse and specular
 * colours. Lights must be prepared before any vertex is lit with them, and PowerOf hands whole
 * exponents to WholePower.
 */
#include "render/Lighting.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// This factor is used when a0 + a1·d + a2·d² is not positive, in place of a division by zero or a
// negative factor.
constexpr float HugeAttenuation = 1e20f;
constexpr float Pi = 3.14159265358979f;

float Dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 Scale(const Vec3& v, float s) { return {v.x * s, v.y * s, v.z * s}; }
float Length(const Vec3& v) { return std::sqrt(Dot(v, v)); }

// The zero vector stays zero instead of becoming NaN.
Vec3 Normalized(const Vec3& v) {
    float len = Length(v);
    return len > 0 ? Scale(v, 1 / len) : Vec3{};
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }


// x^e with x^0 = 1 for every x (0^0 included).
float PowerOf(float x, float e) {
    // Whole exponents up to this limit go through WholePower by squaring, while larger or
    // fractional ones use std::pow; a power of 16 takes five passes of WholePower's loop.
    constexpr float MaxWholeExponent = 1024;
    if (e == 0) return 1.0f;
    if (e > 0 && e <= MaxWholeExponent && e == std::floor(e))
        return WholePower(x, static_cast<int>(e));
    return std::pow(x, e);
}

bool Finite(const Color4& c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool AllFinite(const Light& l) {
    return Finite(l.diffuse) && Finite(l.specular) && Finite(l.ambient) && Finite(l.position) &&
           Finite(l.direction) && std::isfinite(l.range) && std::isfinite(l.falloff) &&
           std::isfinite(l.attenuation0) && std::isfinite(l.attenuation1) &&
           std::isfinite(l.attenuation2) && std::isfinite(l.theta) && std::isfinite(l.phi);
}

// Attenuation and spot factor of one light at a vertex, and the unit vector towards the light.
struct LightAtVertex {
    float factor = 0;  // Att · Spot; 0 when the light does not reach the vertex
    Vec3 towardLight;
};

float Attenuation(const PreparedLight& l, float distance) {
    float sum = l.a0 + l.a1 * distance + l.a2 * distance * distance;
    return sum > 0 ? 1 / sum : HugeAttenuation;
}

float SpotFactor(const PreparedLight& l, const Vec3& towardLight) {
    float cosAlpha = -Dot(towardLight, l.spotAxis);  // angle between the axis and light→vertex
    // The inner cone gets full light and anything at or beyond the outer cone gets none. For
    // example, with theta = π/2, phi = π and falloff 1: ct ≈ 0.707 and cp = 0, so cosα = 0.35
    // gives 0.35 / 0.707 ≈ 0.495.
    if (cosAlpha > l.cosHalfTheta) return 1;
    if (cosAlpha <= l.cosHalfPhi) return 0;
    // Between the inner and the outer cone; ct > cp here, so the division is safe.
    return PowerOf((cosAlpha - l.cosHalfPhi) / (l.cosHalfTheta - l.cosHalfPhi), l.falloff);
}

LightAtVertex Reach(const PreparedLight& l, const Vec3& position) {
    LightAtVertex at;
    // Type 3 is directional: it has no range and no attenuation, and it uses the prepared
    // direction towards the light.
    if (l.type == 3) {
        at.factor = 1;
        at.towardLight = l.towardLight;
        return at;
    }
    Vec3 toLight = Sub(l.position, position);
    float distance = Length(toLight);
    // Past the range the factor stays 0, which LightVertex treats as a light to skip.
    if (distance > l.range) return at;
    at.towardLight = Normalized(toLight);
    at.factor = Attenuation(l, distance);
    if (l.type == 2) at.factor *= SpotFactor(l, at.towardLight);
    return at;
}

}  // namespace

bool LightIsValid(const Light& l) {
    if (!AllFinite(l)) return false;
    if (l.dltType < 1 || l.dltType > 3) return false;
    if (l.range < 0 || l.range > std::sqrt(FLT_MAX)) return false;
    if (l.attenuation0 < 0 || l.attenuation1 < 0 || l.attenuation2 < 0) return false;
    // Type 1 needs no direction, but the other types normalise theirs, and a zero direction would
    // leave a zero axis.
    if (l.dltType != 1 && Length(l.direction) == 0) return false;
    if (l.dltType == 2 && !(0 <= l.theta && l.theta <= l.phi && l.phi <= Pi)) return false;
    return true;
}

Light DefaultSlotLight() {
    Light white;
    white.dltType = 3;
    white.diffuse = {1, 1, 1, 0};
    white.direction = {0, 0, 1};
    return white;
}

PreparedLight PrepareLight(const Light& l) {
    PreparedLight p;
    p.type = l.dltType;
    p.position = l.position;
    // Both directions are prepared for every type, but only directional lights read towardLight
    // and only spot lights read spotAxis.
    p.spotAxis = Normalized(l.direction);
    p.towardLight = Scale(p.spotAxis, -1);
    p.ambient = l.ambient;
    p.diffuse = l.diffuse;
    p.specular = l.specular;
    p.range = l.range;
    p.a0 = l.attenuation0;
    p.a1 = l.attenuation1;
    p.a2 = l.attenuation2;
    // Theta and phi are full cone angles, so the cosines are taken at half the angle; theta = π/2
    // gives cosHalfTheta ≈ 0.707.
    p.cosHalfTheta = std::cos(l.theta / 2);
    p.cosHalfPhi = std::cos(l.phi / 2);
    p.falloff = l.falloff;
    return p;
}

LitColors LightVertex(const Vec3& position, const Vec3& normal, const Vec3& eye, const Material& m,
                      const Color4& g, const std::vector<PreparedLight>& lights, bool specularOn) {
    float dr = 0, dg = 0, db = 0;  // Σ over the lights of the ambient and diffuse terms
    float sr = 0, sg = 0, sb = 0;  // Σ of the specular terms
    Vec3 toEye = Normalized(Sub(eye, position));
    for (const PreparedLight& l : lights) {
        LightAtVertex at = Reach(l, position);
        // A light that does not reach the vertex adds no ambient, no diffuse and no specular term.
        if (at.factor == 0) continue;
        float nDotL = Dot(normal, at.towardLight);
        float lambert = std::max(nDotL, 0.0f);
        dr += at.factor * (m.ambient.r * l.ambient.r + m.diffuse.r * l.diffuse.r * lambert);
        dg += at.factor * (m.ambient.g * l.ambient.g + m.diffuse.g * l.diffuse.g * lambert);
        db += at.factor * (m.ambient.b * l.ambient.b + m.diffuse.b * l.diffuse.b * lambert);
        // The specular term uses the halfway vector between the light and eye directions, and only
        // for a light in front of the surface.
        if (!specularOn || nDotL <= 0) continue;
        Vec3 halfway = Normalized(Add(at.towardLight, toEye));
        float highlight = PowerOf(std::max(Dot(normal, halfway), 0.0f), m.power);
        sr += at.factor * m.specular.r * l.specular.r * highlight;
        sg += at.factor * m.specular.g * l.specular.g * highlight;
        sb += at.factor * m.specular.b * l.specular.b * highlight;
    }
    LitColors out;
    out.diffuse.r = Clamp01(m.emissive.r + m.ambient.r * g.r + dr);
    out.diffuse.g = Clamp01(m.emissive.g + m.ambient.g * g.g + dg);
    out.diffuse.b = Clamp01(m.emissive.b + m.ambient.b * g.b + db);
    // Alpha comes from the material's diffuse alpha alone; no light changes it.
    out.diffuse.a = Clamp01(m.diffuse.a);
    out.specular = {Clamp01(sr), Clamp01(sg), Clamp01(sb), 0};
    return out;
}

float WholePower(float x, int n) {
    double result = 1, square = x;
    for (; n > 0; n >>= 1) {
        // This is binary exponentiation: for n = 5 (binary 101) the result takes x and x⁴, giving
        // x⁵ in three passes.
        if (n & 1) result *= square;
        square *= square;
    }
    return static_cast<float>(result);
}
