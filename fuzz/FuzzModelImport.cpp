// The model import: the first byte picks the format the model library is told (as the file's
// extension would), the rest is the model file. Whatever the bytes, reading ends with a model or a
// reason, a model's polygons are finite once placed, and simplifying fits the room asked for.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "interchange/GuardedRead.h"
#include "interchange/ModelData.h"
#include "interchange/ModelRead.h"
#include "interchange/ModelSimplify.h"

namespace {
// The formats fuzzed. The bytes take the import's own path: the model library reads them first in
// a child process with limits, which stops its own crashes (Assimp 5.2 crashes on some damaged
// COLLADA files) and endless loops, and only then in this process, where the fuzzer sees the
// coverage of what the program does with the model. PLY is left out: damaged ASCII PLY headers
// make the library loop until the child's time runs out, which would only slow the fuzzer down.
const char* const Formats[] = {"obj", "gltf", "glb", "stl", "fbx", "3ds", "dae"};
constexpr size_t FormatCount = sizeof Formats / sizeof Formats[0];
constexpr size_t Room = 64;
// Below the fuzzer's own time-out per input.
constexpr GuardLimits FuzzLimits{std::chrono::seconds(5), size_t{2} << 30};

bool Finite(const ModelPoly& p) {
    for (const Vertex& v : p.corner)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string format = Formats[data[0] % FormatCount];
    const GuardedOutcome checked = RunGuarded(
        [&](std::string& reason) {
            const ModelReadResult read = ReadModelBytes(data + 1, size - 1, format);
            if (!read.model) reason = read.reason;
            return read.model.has_value();
        },
        FuzzLimits);
    if (!checked.produced) {
        Require(!checked.reason.empty(), "a model refused without a reason");
        return 0;
    }
    const ModelReadResult read = ReadModelBytes(data + 1, size - 1, format);
    if (!read.model) {
        Require(!read.reason.empty(), "a model refused without a reason");
        return 0;
    }
    Require(!read.model->polys.empty(), "a model read without polygons");
    std::vector<ModelPoly> polys = read.model->polys;
    for (const ModelPoly& p : polys) {
        Require(Finite(p), "a coordinate that is not finite was read");
        Require(p.material < int32_t(read.model->materials.size()), "material outside the model");
    }
    for (const ModelMaterial& m : read.model->materials)
        Require(m.texture < int32_t(read.model->textures.size()), "texture outside the model");
    if (PlaceModel(polys, {1, UpAxis::Z}))
        for (const ModelPoly& p : polys) Require(Finite(p), "placing made a coordinate infinite");
    if (polys.size() > Room && polys.size() < 20000)
        Require(SimplifyToFit(polys, Room).size() <= Room, "simplified model over the room");
    return 0;
}
