// The corners of a batch are the lanes of the vectors; the lights are taken one after another as
// LightVertex takes them. A light that adds nothing to a corner leaves its sums untouched (as
// LightVertex skips it), and every value is made with the operations of LightVertex in its order
// (this file is built without fused multiply-add).
#undef HWY_TARGET_INCLUDE
// The file names itself so that foreach_target.h includes it again once per instruction set; the
// guarded block below is read only on the first pass, so its constants are defined once for all
// targets.
#define HWY_TARGET_INCLUDE "render/SoftwareLighting.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <hwy/highway.h>

#include "render/SoftwareLighting.h"

#ifndef NORRIK_SOFTWARE_LIGHTING_ONCE
#define NORRIK_SOFTWARE_LIGHTING_ONCE
#include <algorithm>
#include <cmath>

namespace software_lighting {
namespace {

// The factor a corner gets when a0 + a1·d + a2·d² is zero or negative, taken instead of 1 / sum.
constexpr float HugeAttenuation = 1e20f;  // as LightVertex: a zero or negative sum
// Whole exponents up to this take repeated squaring (WholePowerOf); larger or fractional ones go
// through std::pow lane by lane.
constexpr float MaxWholeExponent = 1024;

}  // namespace
}  // namespace software_lighting
#endif

// Everything up to HWY_AFTER_NAMESPACE is compiled once per target, each copy in its own
// HWY_NAMESPACE.
HWY_BEFORE_NAMESPACE();
namespace software_lighting {
namespace HWY_NAMESPACE {
namespace {

namespace hn = hwy::HWY_NAMESPACE;
using DF = hn::CappedTag<float, MaxCorners>;
using VF = hn::Vec<DF>;
using MF = hn::Mask<DF>;

// Lane i of each vector holds a coordinate of corner i of the batch.
struct V3 {
    VF x, y, z;
};

V3 Splat(const Vec3& v) {
    const DF df;
    return {hn::Set(df, v.x), hn::Set(df, v.y), hn::Set(df, v.z)};
}
V3 Sub(const V3& a, const V3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 Add(const V3& a, const V3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
VF Dot(const V3& a, const V3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// v / |v| from its length; the zero vector (or one of no length at all) stays zero.
V3 Divided(const V3& v, VF length) {
    const DF df;
    // The test length > 0 is false for a zero or NaN length, so those lanes come out zero; 1 /
    // length is still made for every lane, and its infinity or NaN is dropped.
    MF positive = length > hn::Zero(df);
    VF inverse = hn::Set(df, 1.0f) / length;
    return {hn::IfThenElseZero(positive, v.x * inverse),
            hn::IfThenElseZero(positive, v.y * inverse),
            hn::IfThenElseZero(positive, v.z * inverse)};
}
V3 Normalized(const V3& v) { return Divided(v, hn::Sqrt(Dot(v, v))); }

// std::max(v, 0) and std::clamp(v, 0, 1), a value that is not a number kept as they keep it.
VF AtLeastZero(VF v) {
    const DF df;
    // v < 0 is false for NaN, so a NaN lane keeps its value, as std::max(v, 0) returns v.
    return hn::IfThenElse(v < hn::Zero(df), hn::Zero(df), v);
}
VF Clamp01(VF v) {
    const DF df;
    VF one = hn::Set(df, 1.0f);
    return hn::IfThenElse(v < hn::Zero(df), hn::Zero(df), hn::IfThenElse(one < v, one, v));
}

// Binary powering in double on each half of the vector, demoted once at the end: for n = 5 (binary
// 101) the result takes x, then x⁴ after two squarings, giving x⁵.
VF WholePowerOf(VF x, int n) {
    const DF df;
#if HWY_TARGET == HWY_SCALAR
    return hn::Set(df, WholePower(hn::GetLane(x), n));
#else
    // The half vector is rebound to doubles with the same lane count, so each half widens without
    // losing lanes.
    const hn::Half<DF> dh;
    const hn::Rebind<double, decltype(dh)> dd;
    auto low = hn::PromoteTo(dd, hn::LowerHalf(dh, x)),
         high = hn::PromoteTo(dd, hn::UpperHalf(dh, x));
    auto lowResult = hn::Set(dd, 1.0), highResult = hn::Set(dd, 1.0);
    for (; n > 0; n >>= 1) {
        if (n & 1) {
            lowResult = lowResult * low;
            highResult = highResult * high;
        }
        low = low * low;
        high = high * high;
    }
    // Combine takes the upper half first, so lane order is kept.
    return hn::Combine(df, hn::DemoteTo(dh, highResult), hn::DemoteTo(dh, lowResult));
#endif
}

// As LightVertex: x^e with x^0 = 1 for every x.
VF PowerOf(VF x, float e) {
    const DF df;
    // Checked first, so 0^0 and NaN^0 give 1 in every lane.
    if (e == 0) return hn::Set(df, 1.0f);
    if (e > 0 && e <= MaxWholeExponent && e == std::floor(e))
        return WholePowerOf(x, static_cast<int>(e));
    // Negative, fractional or over-1024 exponents spill the lanes to a stack array and call
    // std::pow on each.
    float lanes[MaxCorners];
    hn::StoreU(x, df, lanes);
    for (size_t i = 0; i < hn::Lanes(df); ++i) lanes[i] = std::pow(lanes[i], e);
    return hn::LoadU(df, lanes);
}

VF SpotFactor(const PreparedLight& l, const V3& towardLight) {
    const DF df;
    // cosAlpha is the cosine between the spot axis and the direction from the light to the corner.
    VF cosAlpha = hn::Neg(Dot(towardLight, Splat(l.spotAxis)));
    // Made for every lane and kept only between the cones: with cosHalfTheta 0.9, cosHalfPhi 0.7
    // and cosAlpha 0.8 it is 0.5^falloff.
    VF between =
        PowerOf((cosAlpha - hn::Set(df, l.cosHalfPhi)) / hn::Set(df, l.cosHalfTheta - l.cosHalfPhi),
                l.falloff);
    // Inside the inner cone the factor is 1, at or outside the outer cone 0; Not(<=) sends a NaN
    // cosine to the between value.
    return hn::IfThenElse(
        cosAlpha > hn::Set(df, l.cosHalfTheta), hn::Set(df, 1.0f),
        hn::IfThenElseZero(hn::Not(cosAlpha <= hn::Set(df, l.cosHalfPhi)), between));
}

// Attenuation times spot factor (0 where the light does not reach), and the unit vector towards
// the light.
VF Reach(const PreparedLight& l, const V3& position, V3& towardLight) {
    const DF df;
    // Type 3 takes a fixed direction with factor 1 and no range test; type 2 is also multiplied by
    // the spot factor.
    if (l.type == 3) {
        towardLight = Splat(l.towardLight);
        return hn::Set(df, 1.0f);
    }
    V3 toLight = Sub(Splat(l.position), position);
    VF distance = hn::Sqrt(Dot(toLight, toLight));
    towardLight = Divided(toLight, distance);
    VF sum =
        hn::Set(df, l.a0) + hn::Set(df, l.a1) * distance + hn::Set(df, l.a2) * distance * distance;
    VF factor =
        hn::IfThenElse(sum > hn::Zero(df), hn::Set(df, 1.0f) / sum, hn::Set(df, HugeAttenuation));
    if (l.type == 2) factor = factor * SpotFactor(l, towardLight);
    // Corners beyond range get 0; a distance exactly equal to the range is still lit.
    return hn::IfThenElseZero(hn::Not(distance > hn::Set(df, l.range)), factor);
}

struct Sums {
    VF diffuse[3], specular[3];
};

// Adds one light's terms to the corners it reaches.
void AddLight(const PreparedLight& l, const V3& position, const V3& normal, const V3& toEye,
              const Material& m, bool specularOn, Sums& sums) {
    const DF df;
    V3 towardLight;
    VF factor = Reach(l, position, towardLight);
    // Lanes the light misses keep their sums untouched, and a light that misses every lane returns
    // before any further arithmetic.
    MF reached = factor != hn::Zero(df);
    if (hn::AllFalse(df, reached)) return;
    VF nDotL = Dot(normal, towardLight);
    VF lambert = AtLeastZero(nDotL);
    const float ambient[3] = {m.ambient.r * l.ambient.r, m.ambient.g * l.ambient.g,
                              m.ambient.b * l.ambient.b};
    const float diffuse[3] = {m.diffuse.r * l.diffuse.r, m.diffuse.g * l.diffuse.g,
                              m.diffuse.b * l.diffuse.b};
    for (int c = 0; c < 3; ++c) {
        // The light's ambient sits inside the attenuated term: factor · (ambient + diffuse ·
        // max(n·l, 0)).
        VF term = factor * (hn::Set(df, ambient[c]) + hn::Set(df, diffuse[c]) * lambert);
        sums.diffuse[c] = hn::IfThenElse(reached, sums.diffuse[c] + term, sums.diffuse[c]);
    }
    if (!specularOn) return;
    // Highlights only where the corner faces the light: a lane shines unless n·l ≤ 0.
    MF shines = hn::And(reached, hn::Not(nDotL <= hn::Zero(df)));
    if (hn::AllFalse(df, shines)) return;
    // The halfway vector between the directions to the light and to the eye.
    V3 halfway = Normalized(Add(towardLight, toEye));
    VF highlight = PowerOf(AtLeastZero(Dot(normal, halfway)), m.power);
    const float material[3] = {m.specular.r, m.specular.g, m.specular.b};
    const float light[3] = {l.specular.r, l.specular.g, l.specular.b};
    for (int c = 0; c < 3; ++c) {
        // The products are made left to right in this fixed order so every lane rounds the same
        // way each time.
        VF term = factor * hn::Set(df, material[c]) * hn::Set(df, light[c]) * highlight;
        sums.specular[c] = hn::IfThenElse(shines, sums.specular[c] + term, sums.specular[c]);
    }
}

void Store(const Sums& sums, const Material& m, const Color4& g, int count, LitColors* out) {
    const DF df;
    const float emissive[3] = {m.emissive.r, m.emissive.g, m.emissive.b};
    // Emissive plus material ambient times global ambient is the base each corner's diffuse sum
    // starts from.
    const float ambient[3] = {m.ambient.r * g.r, m.ambient.g * g.g, m.ambient.b * g.b};
    float diffuse[3][MaxCorners], specular[3][MaxCorners];
    for (int c = 0; c < 3; ++c) {
        VF base = hn::Set(df, emissive[c]) + hn::Set(df, ambient[c]);
        hn::StoreU(Clamp01(base + sums.diffuse[c]), df, diffuse[c]);
        hn::StoreU(Clamp01(sums.specular[c]), df, specular[c]);
    }
    // Alpha comes only from the material's diffuse alpha, clamped; specular alpha is always 0.
    float alpha = std::clamp(m.diffuse.a, 0.0f, 1.0f);
    // Only count corners are written, so a last partial batch stays inside out.
    for (int i = 0; i < count; ++i) {
        out[i].diffuse = {diffuse[0][i], diffuse[1][i], diffuse[2][i], alpha};
        out[i].specular = {specular[0][i], specular[1][i], specular[2][i], 0};
    }
}

}  // namespace

void LightCorners(const Corners& corners, const Vec3& eye, const Material& material,
                  const Color4& globalAmbient, const std::vector<PreparedLight>& lights,
                  bool specularOn, LitColors* out) {
    const DF df;
    const int lanes = static_cast<int>(hn::Lanes(df));
    // Batches of lanes corners: with 4 lanes and a count of 5, the second batch loads 4 lanes (the
    // arrays hold MaxCorners) but stores 1.
    for (int first = 0; first < corners.count; first += lanes) {
        V3 position{hn::LoadU(df, corners.px + first), hn::LoadU(df, corners.py + first),
                    hn::LoadU(df, corners.pz + first)};
        V3 normal{hn::LoadU(df, corners.nx + first), hn::LoadU(df, corners.ny + first),
                  hn::LoadU(df, corners.nz + first)};
        // The direction to the eye is made once per batch and shared by all lights.
        V3 toEye = Normalized(Sub(Splat(eye), position));
        Sums sums;
        for (int c = 0; c < 3; ++c) sums.diffuse[c] = sums.specular[c] = hn::Zero(df);
        // Lights are added in the vector's order, so each corner's sums build up in one fixed
        // order.
        for (const PreparedLight& l : lights)
            AddLight(l, position, normal, toEye, material, specularOn, sums);
        Store(sums, material, globalAmbient, std::min(lanes, corners.count - first), out + first);
    }
}

}  // namespace HWY_NAMESPACE
}  // namespace software_lighting
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace software_lighting {

// Builds the table of this function's per-target versions.
HWY_EXPORT(LightCorners);

void LightCorners(const Corners& corners, const Vec3& eye, const Material& material,
                  const Color4& globalAmbient, const std::vector<PreparedLight>& lights,
                  bool specularOn, LitColors* out) {
    // Calls the version for the best instruction set the processor supports.
    HWY_DYNAMIC_DISPATCH(LightCorners)
    (corners, eye, material, globalAmbient, lights, specularOn, out);
}

}  // namespace software_lighting
#endif
