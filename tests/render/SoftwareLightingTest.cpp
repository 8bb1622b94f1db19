// The software device lights several corners at once: every corner gets, bit for bit, the colours
// of the one-corner lighting, on every generation of vector units the processor has.
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include "render/SoftwareLighting.h"

namespace {

// memcmp compares the raw bytes, so a sign flip on zero or a different NaN counts as a difference,
// where float == would not catch it.
bool SameBits(const Color4& a, const Color4& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Holds every input that both the batched and the one-corner lighting calls take, so each path
// gets the same values.
struct Scene {
    std::vector<PreparedLight> lights;
    Material material;
    Color4 ambient;
    Vec3 eye;
    bool specularOn;
};

// Point, spot and directional lights, some out of reach, some with no attenuation at all, spot
// cones with whole and broken falloffs; materials with no, whole and broken specular powers.
Scene RandomScene(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0, 1), coordinate(-6, 6);
    const float falloffs[] = {0, 1, 2.5f, 3};
    const float powers[] = {0, 1, 8, 12.5f};
    Scene s;
    for (int i = 0; i < 8; ++i) {
        Light l;
        // Types cycle 1, 2, 3 over the eight lights, so each type appears at least twice.
        l.dltType = 1 + i % 3;
        l.position = {coordinate(random), coordinate(random), coordinate(random)};
        l.direction = {coordinate(random), -1, coordinate(random)};
        l.diffuse = {unit(random), unit(random), unit(random), 0};
        l.ambient = {unit(random) * 0.2f, unit(random) * 0.2f, unit(random) * 0.2f, 0};
        l.specular = {unit(random), unit(random), unit(random), 0};
        // A range of 2 against corner coordinates in -6..6 leaves many corners out of light 4's
        // reach.
        l.range = i == 4 ? 2 : 20;
        // Light 5 gets all three attenuation coefficients zero.
        l.attenuation0 = i == 5 ? 0 : unit(random);
        l.attenuation1 = i == 5 ? 0 : unit(random) * 0.3f;
        l.attenuation2 = unit(random) * (i == 5 ? 0 : 0.05f);
        l.theta = unit(random);
        // phi is theta plus a value in [0, 1), so phi is never below theta.
        l.phi = l.theta + unit(random);
        // Indexing by i % 4 gives lights 0 and 4 falloff 0, lights 1 and 5 falloff 1, lights 2 and
        // 6 falloff 2.5, and lights 3 and 7 falloff 3.
        l.falloff = falloffs[i % 4];
        EXPECT_TRUE(LightIsValid(l));
        s.lights.push_back(PrepareLight(l));
    }
    Material& m = s.material;
    // The diffuse alpha is drawn from -0.5 to 1.5, so it can fall outside 0..1.
    m.diffuse = {unit(random), unit(random), unit(random), unit(random) * 2 - 0.5f};
    m.ambient = {unit(random), unit(random), unit(random), 1};
    m.specular = {unit(random), unit(random), unit(random), 0};
    m.emissive = {unit(random) * 0.3f, 0, unit(random) * 0.3f, 0};
    m.power = powers[random() % 4];
    s.ambient = {unit(random), unit(random), unit(random), 1};
    s.eye = {coordinate(random), coordinate(random), coordinate(random)};
    // Specular light is off for about one scene in four.
    s.specularOn = random() % 4 != 0;
    return s;
}

// The first corner whose colours differ, or "".
std::string FirstDifference(std::mt19937& random) {
    std::uniform_real_distribution<float> coordinate(-6, 6), direction(-1, 1);
    Scene s = RandomScene(random);
    software_lighting::Corners corners;
    // The count runs from 1 to MaxCorners, so partly filled batches are tried as well as full
    // ones.
    corners.count = 1 + static_cast<int>(random() % software_lighting::MaxCorners);
    for (int i = 0; i < corners.count; ++i) {
        corners.px[i] = coordinate(random), corners.py[i] = coordinate(random);
        corners.pz[i] = coordinate(random);
        // Corner 3 only exists when the count is at least 4.
        bool noNormal = i == 3;  // a zero normal gets neither diffuse nor specular light
        corners.nx[i] = noNormal ? 0 : direction(random);
        corners.ny[i] = noNormal ? 0 : direction(random);
        corners.nz[i] = noNormal ? 0 : direction(random);
    }
    // Only the first count entries are filled, and only those are compared.
    LitColors batched[software_lighting::MaxCorners];
    software_lighting::LightCorners(corners, s.eye, s.material, s.ambient, s.lights, s.specularOn,
                                    batched);
    for (int i = 0; i < corners.count; ++i) {
        LitColors one = LightVertex({corners.px[i], corners.py[i], corners.pz[i]},
                                    {corners.nx[i], corners.ny[i], corners.nz[i]}, s.eye,
                                    s.material, s.ambient, s.lights, s.specularOn);
        if (!SameBits(one.diffuse, batched[i].diffuse) ||
            !SameBits(one.specular, batched[i].specular))
            return "corner " + std::to_string(i) + " of " + std::to_string(corners.count);
    }
    return "";
}

TEST(SoftwareLightingTest, BatchedCornersGetTheOneCornerColoursBitForBit) {
    std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    EXPECT_FALSE(targets.empty());
    for (int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        // The same seed for every target gives each target the identical 300 scenes, so a failure
        // can be traced to the vector unit generation alone.
        std::mt19937 random(23);
        for (int round = 0; round < 300; ++round) {
            std::string difference = FirstDifference(random);
            // Only the first differing round is reported for each target, which keeps one bad
            // target from flooding the output.
            if (difference.empty()) continue;
            ADD_FAILURE() << hwy::TargetName(target) << ", round " << round << ": " << difference;
            break;
        }
    }
    hwy::SetSupportedTargetsForTest(0);  // every target again
}

}  // namespace
