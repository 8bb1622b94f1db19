/*
 * Tests per-vertex lighting by computing expected colours by hand and comparing them with
 * LightVertex's result, and checks which lights LightIsValid refuses. Each test builds Light and
 * Material values, and Lit passes every light through PrepareLight before lighting one vertex. The
 * cases cover global ambient, the three attenuation factors, range, normals, the spot cone,
 * directional lights, the halfway-vector highlight, saturation and zero attenuation.
 */
#include "render/Lighting.h"

#include <cfloat>
#include <cmath>

#include <gtest/gtest.h>

namespace {

// Sums and powers of floats drift in the last bits, so colours are compared within this tolerance
// rather than exactly.
constexpr float Tol = 1e-4f;

// With every reflectance 1 the lit colour equals the light's own contribution; tests that want no
// highlight zero the specular afterwards.
Material WhiteMaterial() {
    Material m;
    m.diffuse = {1, 1, 1, 1};
    m.ambient = {1, 1, 1, 1};
    m.specular = {1, 1, 1, 1};
    return m;
}

// Type 1 is the point light here; attenuation0 = 1 with the other factors 0 gives a factor of 1/(1
// + 0 + 0) = 1 at any distance, and range 100 reaches every vertex the tests use.
Light PointLight(Vec3 at, float diffuse, float ambient = 0) {
    Light l;
    l.dltType = 1;
    l.position = at;
    l.diffuse = {diffuse, diffuse, diffuse, 0};
    l.ambient = {ambient, ambient, ambient, 0};
    l.range = 100;
    l.attenuation0 = 1;
    return l;
}

// Keeps the order the code needs: each light is prepared before LightVertex sees it. The defaults
// are no global ambient, the eye at (0, 0, −5) in front of the origin, and specular on.
LitColors Lit(const Vec3& p, const Vec3& n, const Material& m, const std::vector<Light>& lights,
              Color4 global = {}, Vec3 eye = {0, 0, -5}, bool specular = true) {
    std::vector<PreparedLight> prepared;
    for (const Light& l : lights) prepared.push_back(PrepareLight(l));
    return LightVertex(p, n, eye, m, global, prepared, specular);
}

void ExpectRgb(const Color4& c, float r, float g, float b) {
    EXPECT_NEAR(c.r, r, Tol);
    EXPECT_NEAR(c.g, g, Tol);
    EXPECT_NEAR(c.b, b, Tol);
}

// Trace: red 0.1 + 0.5·0.4 = 0.3, green 0.2 + 1·0.4 = 0.6, blue 0.3 + 0·0.4 = 0.3; with no lights
// the specular stays black.
TEST(LightingTest, EmissivePlusMaterialAmbientTimesGlobalAmbientWithoutLights) {
    Material m;
    m.emissive = {0.1f, 0.2f, 0.3f, 0};
    m.ambient = {0.5f, 1, 0, 0};
    m.diffuse.a = 0.4f;
    LitColors c = Lit({}, {0, 1, 0}, m, {}, {0.4f, 0.4f, 0.4f, 1});
    ExpectRgb(c.diffuse, 0.1f + 0.2f, 0.2f + 0.4f, 0.3f);
    EXPECT_NEAR(c.diffuse.a, 0.4f, Tol);  // alpha from the material's diffuse colour
    ExpectRgb(c.specular, 0, 0, 0);
}

TEST(LightingTest, PointLightAttenuationUsesAllThreeFactors) {
    Light l = PointLight({0, 0, 2}, 0.6f, 0.3f);
    // Attenuation is 1/(a0 + a1·d + a2·d²) = 1/(1 + 0.5·2 + 0.25·4) = 1/3, and it divides the
    // light's ambient as well as its diffuse.
    l.attenuation0 = 1, l.attenuation1 = 0.5f, l.attenuation2 = 0.25f;  // d = 2: 1 + 1 + 1 = 3
    Material m = WhiteMaterial();
    m.specular = {};
    LitColors c = Lit({}, {0, 0, 1}, m, {l});
    // N·L is 1 because the normal points straight at the light: (0.3 + 0.6)/3 = 0.3.
    float expected = (0.3f + 0.6f * 1) / 3;
    ExpectRgb(c.diffuse, expected, expected, expected);
}

TEST(LightingTest, NormalIsUsedAsStoredAndBackFacingGetsOnlyAmbient) {
    struct Case {
        Vec3 normal;
        float expected;
    } cases[] = {
        {{0, 0, 1}, 0.5f + 0.1f},      // facing the light
        {{0, 0, 0.5f}, 0.25f + 0.1f},  // a short normal gives less light: no normalising
        {{0, 0, -1}, 0.1f},            // facing away: the light's ambient only
        {{0, 0, 0}, 0.1f},             // zero normal: the light's ambient only
    };
    // Light at distance 3 on +z with factor 1; for the half-length normal N·L is 0.5, so diffuse
    // 0.5·0.5 = 0.25 plus ambient 0.1.
    Light l = PointLight({0, 0, 3}, 0.5f, 0.1f);
    Material m = WhiteMaterial();
    m.specular = {};
    for (const Case& k : cases) {
        LitColors c = Lit({}, k.normal, m, {l});
        ExpectRgb(c.diffuse, k.expected, k.expected, k.expected);
        ExpectRgb(c.specular, 0, 0, 0);
    }
}

TEST(LightingTest, RangeCutsTheWholeLightBeyondIt) {
    struct Case {
        float range;
        // The distance is exactly 2, so range 2 still lights the vertex: ambient 0.1 + diffuse 0.2
        // = 0.3. Range 1.99 drops both terms, which gives 0.
        float expected;
    } cases[] = {{2.0f, 0.3f}, {1.99f, 0}, {100, 0.3f}};
    for (const Case& k : cases) {
        Light l = PointLight({0, 2, 0}, 0.2f, 0.1f);  // d = 2 from the origin
        l.range = k.range;
        LitColors c = Lit({}, {0, 1, 0}, WhiteMaterial(), {l});
        EXPECT_NEAR(c.diffuse.r, k.expected, Tol) << "range " << k.range;
    }
}

TEST(LightingTest, SpotConeFullInsideThetaNoneOutsidePhiFalloffBetween) {
    // Light above the origin shining straight down; theta 90°, phi 120°: half-angles 45° and 60°.
    Light l;
    // Type 2 is the spot. Theta and phi are whole cone angles, so cos of the outer half-angle is
    // cos 60° = 0.5, the term the falloff formula subtracts.
    l.dltType = 2;
    l.position = {0, 1, 0};
    l.direction = {0, -3, 0};  // length does not matter
    l.ambient = {0.5f, 0.5f, 0.5f, 0};
    l.range = 100;
    l.attenuation0 = 1;
    l.theta = 3.14159265f / 2;
    l.phi = 3.14159265f * 2 / 3;
    l.falloff = 2;
    // Only ambient is lit, so the case values show that the cone factor scales the light's ambient
    // too.
    Material m;
    m.ambient = {1, 1, 1, 0};
    const float deg = 3.14159265f / 180;
    struct Case {
        float offAxisDegrees;
        float expected;
    } cases[] = {
        {0, 0.5f},
        {40, 0.5f},
        {50, 0.5f * std::pow((std::cos(50 * deg) - 0.5f) / (std::cos(45 * deg) - 0.5f), 2.0f)},
        {70, 0},
    };
    // With the light at height 1 above the origin, a point at x = tan α on the ground lies α off
    // the downward axis. At 50° the factor is ((cos α − 0.5)/(cos 45° − 0.5))^falloff, and at 70°
    // the point is outside 60°, which gives 0.
    for (const Case& k : cases) {
        Vec3 p{std::tan(k.offAxisDegrees * deg), 0, 0};  // at depth 1 below the light
        LitColors c = Lit(p, {0, 1, 0}, m, {l});
        EXPECT_NEAR(c.diffuse.r, k.expected, Tol) << k.offAxisDegrees << " degrees";
    }
}

TEST(LightingTest, DirectionalLightHasNoAttenuationOrRange) {
    Light l;
    // Type 3 is directional: range 0 and a vertex 1000 units away still get the full diffuse,
    // since N·L = 1 for direction −y against normal +y.
    l.dltType = 3;
    l.direction = {0, -1, 0};
    l.diffuse = {0.25f, 0.5f, 0.75f, 0};
    l.range = 0;
    Material m = WhiteMaterial();
    m.specular = {};
    LitColors c = Lit({0, -1000, 0}, {0, 1, 0}, m, {l});
    ExpectRgb(c.diffuse, 0.25f, 0.5f, 0.75f);
}

TEST(LightingTest, SpecularHighlightFromTheHalfwayVector) {
    Light l;
    l.dltType = 3;
    // The normal −z faces the light. The highlight is (N·H)^power, where H is the halfway vector
    // between the directions to the eye and to the light.
    l.direction = {0, 0, 1};  // shining along +z: towards the light is −z
    l.specular = {0.5f, 0.5f, 0.5f, 0};
    Material m;
    m.specular = {1, 1, 1, 0};
    m.power = 10;
    // Eye straight in front: the halfway vector is the normal.
    ExpectRgb(Lit({}, {0, 0, -1}, m, {l}, {}, {0, 0, -5}).specular, 0.5f, 0.5f, 0.5f);
    // Eye 45° to the side: halfway at 22.5°, cos 22.5° = 0.92388.
    float side = 0.5f * std::pow(0.9238795f, 10.0f);
    ExpectRgb(Lit({}, {0, 0, -1}, m, {l}, {}, {5, 0, -5}).specular, side, side, side);
    // A power that is not whole.
    m.power = 2.5f;
    float fractional = 0.5f * std::pow(0.9238795f, 2.5f);
    ExpectRgb(Lit({}, {0, 0, -1}, m, {l}, {}, {5, 0, -5}).specular, fractional, fractional,
              fractional);
    // Power 0: the highlight factor is 1 everywhere the light reaches the front.
    m.power = 0;
    ExpectRgb(Lit({}, {0, 0, -1}, m, {l}, {}, {5, 0, -5}).specular, 0.5f, 0.5f, 0.5f);
    // Light behind the surface: no highlight, whatever the power.
    ExpectRgb(Lit({}, {0, 0, 1}, m, {l}, {}, {0, 0, 5}).specular, 0, 0, 0);
    // Specular switched off.
    ExpectRgb(Lit({}, {0, 0, -1}, m, {l}, {}, {0, 0, -5}, false).specular, 0, 0, 0);
}

TEST(LightingTest, UnscaledLightColoursSaturate) {
    // The colours are 255 rather than 0–1. At d = 1 with 1/d attenuation the sum is far above 1,
    // and each component is clamped to 1.
    Light l = PointLight({0, 0, 1}, 255, 255);
    l.attenuation0 = 0, l.attenuation1 = 1;  // 1/d as the default light
    l.specular = {255, 255, 255, 0};
    LitColors c = Lit({}, {0, 0, 1}, WhiteMaterial(), {l});
    ExpectRgb(c.diffuse, 1, 1, 1);
    ExpectRgb(c.specular, 1, 1, 1);
}

TEST(LightingTest, ZeroAttenuationSumSaturatesInsteadOfNaN) {
    Light l = PointLight({0, 0, 1}, 0.1f);
    // An attenuation sum of 0 would divide by zero; the result saturates to 1 instead.
    l.attenuation0 = l.attenuation1 = l.attenuation2 = 0;
    LitColors c = Lit({}, {0, 0, 1}, WhiteMaterial(), {l});
    ExpectRgb(c.diffuse, 1, 1, 1);
    // A light exactly at the vertex: zero distance and no direction, still a number.
    c = Lit({0, 0, 1}, {0, 0, 1}, WhiteMaterial(), {l});
    EXPECT_FALSE(std::isnan(c.diffuse.r));
}

TEST(LightingTest, LightsTheDeviceRefuses) {
    // A valid point light with theta just under π/2 and phi just under π. Each case changes one
    // field of a copy, so a wrong verdict points to that one rule.
    Light defaultLight;
    defaultLight.dltType = 1;
    defaultLight.range = 100;
    defaultLight.attenuation1 = 1;
    defaultLight.theta = 1.57075f;
    defaultLight.phi = 3.1415f;
    EXPECT_TRUE(LightIsValid(defaultLight));

    struct Case {
        const char* what;
        void (*change)(Light&);
    } cases[] = {
        {"negative range", [](Light& l) { l.range = -1; }},
        {"range beyond the maximum", [](Light& l) { l.range = 2e19f; }},
        {"unknown type 0", [](Light& l) { l.dltType = 0; }},
        {"unknown type 4", [](Light& l) { l.dltType = 4; }},
        {"negative attenuation", [](Light& l) { l.attenuation1 = -1; }},
        {"not a number", [](Light& l) { l.position.x = NAN; }},
        {"directional without direction", [](Light& l) { l.dltType = 3; }},
        {"spot without direction", [](Light& l) { l.dltType = 2; }},
        {"spot theta above phi",
         [](Light& l) {
             l.dltType = 2, l.direction = {0, 0, 1}, l.theta = 2, l.phi = 1;
         }},
        {"spot phi above pi",
         [](Light& l) {
             l.dltType = 2, l.direction = {0, 0, 1}, l.phi = 3.2f;
         }},
        {"spot negative theta",
         [](Light& l) {
             l.dltType = 2, l.direction = {0, 0, 1}, l.theta = -0.1f;
         }},
    };
    for (const Case& k : cases) {
        Light l = defaultLight;
        k.change(l);
        EXPECT_FALSE(LightIsValid(l)) << k.what;
    }
    // A spot becomes valid once it has a non-zero direction, since theta ≤ phi ≤ π already hold.
    Light spot = defaultLight;
    spot.dltType = 2;
    spot.direction = {0, -1, 0};
    EXPECT_TRUE(LightIsValid(spot));
}

}  // namespace
