#include "interchange/ModelLights.h"

#include <algorithm>
#include <cmath>

#include "appearance/LightEdit.h"
#include "scene/SceneState.h"

namespace {
// The light record's colour scale: 255 is the full colour of the dialog.
constexpr float FullColour = 255;

// The distance at which 1 / (c + l d + q d²) has fallen to `limit`.
float DistanceAtWeakening(float c, float l, float q, float limit) {
    const double k = double(limit) - c;
    if (k <= 0) return 0;
    double d = MaxImportedLightRange;
    if (q > 0)
        d = (-double(l) + std::sqrt(double(l) * l + 4.0 * q * k)) / (2.0 * q);
    else if (l > 0)
        d = k / l;
    return static_cast<float>(std::clamp<double>(d, 0, MaxImportedLightRange));
}
}  // namespace

Light SceneLightOf(const ModelLight& placed) {
    Light light;
    light.dltType = static_cast<int32_t>(placed.kind);
    Vec3 colour = placed.color;
    float c = placed.constant, l = placed.linear, q = placed.quadratic;
    const float brightest = std::max({colour.x, colour.y, colour.z});
    if (brightest > 1) {
        colour = {colour.x / brightest, colour.y / brightest, colour.z / brightest};
        c /= brightest, l /= brightest, q /= brightest;
    }
    const Color4 rgb{colour.x * FullColour, colour.y * FullColour, colour.z * FullColour, 0};
    light.diffuse = light.ambient = light.specular = rgb;
    light.position = placed.position;
    light.direction = placed.direction;
    light.attenuation0 = c, light.attenuation1 = l, light.attenuation2 = q;
    // The device's light value is colour / weakening and 1 is full light: below 1 / 255 nothing
    // shows any more.
    const float strongest = std::max({rgb.r, rgb.g, rgb.b});
    light.range = DistanceAtWeakening(c, l, q, strongest * FullColour);
    light.falloff = 1;
    const float halfTurn = LightAngleRadians(180);
    if (placed.kind == ModelLightKind::Spot) {
        light.phi = std::min(placed.outerCone, halfTurn);
        light.theta = std::min(placed.innerCone, light.phi);
    } else {  // as a new light of the dialog, for a later change to a spot
        light.phi = halfTurn;
        light.theta = LightAngleRadians(90);
    }
    return light;
}

std::string AddModelLights(const std::vector<ModelLight>& placed) {
    SceneState& s = Scene();
    size_t added = 0;
    for (const ModelLight& model : placed) {
        if (s.NumLights >= MaxLights) break;
        s.Lights[size_t(s.NumLights)] = SceneLightOf(model);
        s.LightOn[size_t(s.NumLights)] = true;
        ++s.NumLights;
        ++added;
    }
    if (added == placed.size()) return {};
    return std::to_string(placed.size() - added) + " of the model's " +
           std::to_string(placed.size()) + " lights were left out: the scene holds at most " +
           std::to_string(MaxLights) + " lights.";
}
