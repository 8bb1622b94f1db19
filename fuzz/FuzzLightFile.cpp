// The light file reader: the input is read as a light file on a freshly reset scene, written
// again, and the written text read once more; the two texts must be the same.
#include <cstdint>

#include "FuzzCheck.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"

namespace {
// The state ResetScene makes, copied over the scene: the same start, without allocating the
// tables anew for every input.
void ResetToFreshScene() {
    static const SceneState fresh = [] {
        ResetScene();
        return Scene();
    }();
    Scene() = fresh;
}

std::string ReadAndWrite(std::string text) {
    ResetToFreshScene();
    NotationReader in(std::move(text));
    SceneLoad load;
    ReadLightFile(in, load);
    const SceneState& s = Scene();
    Require(s.NumLights >= 0 && s.NumLights <= MaxLights, "light count outside the table");
    Require(load.lightsLeftOut >= 0, "negative count left out");
    for (int16_t i = 0; i < s.NumLights; ++i) Require(s.LightOn[i], "a light read is off");
    return LightFileText();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string first = ReadAndWrite(AsText(data, size));
    Require(ReadAndWrite(first) == first, "the lights read back differ from the lights written");
    return 0;
}
