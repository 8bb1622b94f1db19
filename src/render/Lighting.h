#pragma once
// The per-vertex lighting of the fixed-function pipeline, shared by both kinds of the 3D device
// (the OpenGL kind mirrors it in its shader). Everything is computed in world space: the world
// transform stays the identity and the view transform only turns and moves, so world space and
// camera space give the same angles and distances.
//
// Inputs: P the vertex position, N its normal as stored (NOT normalised, so a zero normal gets
// no diffuse and no specular light), E the eye position, material colours Me Ma Md Ms (0..1)
// and power, G the global ambient colour (the ambient render state, 0..1 per component), and
// for every enabled light its colours La Ld Ls on the 0..255 scale, used unscaled.
//
//   per light:
//     point / spot:  Lv = Lpos − P,  d = |Lv|,  L̂ = Lv / d
//                    d > range  → the light adds nothing at all
//                    Att = 1 / (a0 + a1·d + a2·d²)   (a zero or negative sum counts as 1e20)
//     directional:   L̂ = −normalize(direction),  Att = 1
//     spot:          cosα = dot(−L̂, normalize(direction)),  ct = cos(theta/2),  cp = cos(phi/2)
//                    Spot = 1 when cosα > ct;  0 when cosα ≤ cp;
//                    else ((cosα − cp) / (ct − cp))^falloff
//     others:        Spot = 1
//     NdotL = dot(N, L̂)
//     diffuse  += Att·Spot·(Ma·La + Md·Ld·max(NdotL, 0))
//     specular += Att·Spot·Ms·Ls·max(dot(N, Ĥ), 0)^power   only when NdotL > 0,
//                 Ĥ = normalize(L̂ + normalize(E − P))         (a zero sum gives Ĥ = 0)
//                 x^0 is 1 for every x, 0^0 included (GLSL's pow(0, 0) is undefined: test it)
//   diffuse.rgb  = clamp(Me + Ma·G + Σdiffuse, 0, 1),  diffuse.a = clamp(Md.a, 0, 1)
//   specular.rgb = clamp(Σspecular, 0, 1)             (all zero when specular is switched off)
//
// Per pixel (both kinds), with the two colours interpolated perspective-correct:
//   textured:    rgb = texel.rgb · diffuse.rgb + specular.rgb
//   untextured:  rgb = diffuse.rgb + specular.rgb
//   rgb clamped to 0..1. The colour key is the only transparency: alpha blending is switched on
// with the device's default factors (source × 1 + destination × 0), so neither the texel's alpha
// nor the material's makes a polygon see-through. Bitmaps with an alpha channel often carry
// alpha bytes of 0 that their tools never meant as transparency.
#include <vector>

#include "scene/Records.h"

// A light made ready for many vertices: its direction normalised and its cone cosines computed.
struct PreparedLight {
    int32_t type = 1;
    Vec3 position;
    Vec3 towardLight;  // directional lights: −normalize(direction)
    Vec3 spotAxis;     // spot lights: normalize(direction)
    Color4 ambient, diffuse, specular;
    float range = 0;
    float a0 = 0, a1 = 0, a2 = 0;
    float cosHalfTheta = 1, cosHalfPhi = 1, falloff = 1;
};

struct LitColors {
    Color4 diffuse;   // 0..1
    Color4 specular;  // 0..1, alpha unused
};

// True when the device takes the record: a known type, range between 0 and √FLT_MAX, no
// negative attenuation factor, a non-zero direction for spot and directional lights, and for
// spot lights 0 ≤ theta ≤ phi ≤ π. Every value must be a finite number.
bool LightIsValid(const Light& light);

// The light a device gives a slot that is enabled without ever being set, as the classic API
// does: white, directional, shining along +z.
Light DefaultSlotLight();

PreparedLight PrepareLight(const Light& light);

// x^n for a whole n ≥ 1 by squaring, in double precision: rounded once to float, it matches the
// float power function far below anything a colour can show, at a fraction of its cost.
float WholePower(float x, int n);

LitColors LightVertex(const Vec3& position, const Vec3& normal, const Vec3& eye,
                      const Material& material, const Color4& globalAmbient,
                      const std::vector<PreparedLight>& lights, bool specularOn);
