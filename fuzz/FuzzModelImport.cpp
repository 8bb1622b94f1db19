// The model import: the first byte picks the format the model library is told (as the file's
// extension would), the rest is the model file; or, for one value of the first byte, the rest is
// a stream as a misbehaving reader might hand it over. Whatever the bytes, reading ends with a
// model or a reason, a model's polygons are finite once placed, and simplifying fits the room
// asked for.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "interchange/GuardedRead.h"
#include "interchange/ModelData.h"
#include "interchange/ModelLights.h"
#include "interchange/ModelRead.h"
#include "interchange/ModelSimplify.h"
#include "interchange/reader/ModelExtract.h"
#include "render/Lighting.h"

namespace {
// The formats fuzzed. The bytes take the import's own path: the model library reads them in the
// guarded child process with limits, which stops its own crashes (Assimp 5.2 crashes on some
// damaged COLLADA files) and endless loops, and hands back the stream the program checks. Once
// the child has read a model, the same reading runs in this process too, where the fuzzer sees
// the coverage of how the model becomes the stream. PLY is left out: damaged ASCII PLY headers make
// the library loop until the child's time runs out, which would only slow the fuzzer down.
const char* const Formats[] = {"obj", "gltf", "glb", "stl", "fbx", "3ds", "dae"};
constexpr size_t FormatCount = sizeof Formats / sizeof Formats[0];
constexpr uint8_t StreamSelector = 0xFF;  // the rest is the stream itself
constexpr size_t Room = 64;
// Below the fuzzer's own time-out per input.
constexpr GuardLimits FuzzLimits{std::chrono::seconds(5), size_t{2} << 30};

bool Finite(const ModelPoly& p) {
    for (const Vertex& v : p.corner)
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) return false;
    return true;
}

bool InRange(float v, float low, float high) { return v >= low && v <= high; }

// A model's light as the scene takes it: numbers the device and the light dialog can hold.
void CheckLight(const Light& l) {
    Require(LightIsValid(l), "a light the device refuses");
    Require(l.dltType >= 1 && l.dltType <= 3, "a light of no kind");
    for (const Color4& c : {l.diffuse, l.ambient, l.specular})
        Require(InRange(c.r, 0, 255) && InRange(c.g, 0, 255) && InRange(c.b, 0, 255),
                "a light colour outside 0 to 255");
    Require(InRange(l.range, 0, MaxImportedLightRange), "a light range out of bounds");
    Require(std::isfinite(l.attenuation0) && std::isfinite(l.attenuation1) &&
                std::isfinite(l.attenuation2) && l.attenuation0 >= 0 && l.attenuation1 >= 0 &&
                l.attenuation2 >= 0,
            "a light weakening that is negative or not finite");
    Require(InRange(l.theta, 0, l.phi) && InRange(l.phi, 0, 3.1416f), "a light cone out of bounds");
    Require(std::isfinite(l.position.x) && std::isfinite(l.position.y) &&
                std::isfinite(l.position.z) && std::isfinite(l.direction.x) &&
                std::isfinite(l.direction.y) && std::isfinite(l.direction.z),
            "a light placed at no number");
}

void CheckModel(const ModelData& model) {
    for (const ModelLight& light : PlaceModelLights(model.lights, {1, UpAxis::Z}))
        CheckLight(SceneLightOf(light));
    Require(!model.polys.empty(), "a model read without polygons");
    std::vector<ModelPoly> polys = model.polys;
    for (const ModelPoly& p : polys) {
        Require(Finite(p), "a coordinate that is not finite was read");
        Require(p.material >= -1 && p.material < int32_t(model.materials.size()),
                "material outside the model");
    }
    for (const ModelMaterial& m : model.materials)
        Require(m.texture >= -1 && m.texture < int32_t(model.textures.size()),
                "texture outside the model");
    if (PlaceModel(polys, {1, UpAxis::Z}))
        for (const ModelPoly& p : polys) Require(Finite(p), "placing made a coordinate infinite");
    if (polys.size() > Room && polys.size() < 20000)
        Require(SimplifyToFit(polys, Room).size() <= Room, "simplified model over the room");
}

void CheckRead(const ModelReadResult& read) {
    if (read.model)
        CheckModel(*read.model);
    else
        Require(!read.reason.empty(), "a model refused without a reason");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    if (data[0] == StreamSelector) {
        CheckRead(ModelFromStream({reinterpret_cast<const char*>(data + 1), size - 1}, {}));
        return 0;
    }
    const std::string format = Formats[data[0] % FormatCount];
    ModelReadLimits() = FuzzLimits;
    const ModelReadResult guarded = ReadModelBytes(data + 1, size - 1, format);
    CheckRead(guarded);
    if (!guarded.model) return 0;
    std::string stream, reason;
    Require(ExtractModelBytes(data + 1, size - 1, format, stream, reason),
            "the reading in this process refused what the child read");
    const ModelReadResult read = ModelFromStream(stream, {});
    Require(read.model && read.model->polys.size() == guarded.model->polys.size() &&
                read.model->materials.size() == guarded.model->materials.size(),
            "the reading in this process differs from the child's");
    return 0;
}
