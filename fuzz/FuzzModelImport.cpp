// The model import: the first byte picks the format the model library is told (as the file's
// extension would), the rest is the model file; for two values of the first byte the rest is a
// stream as a misbehaving reader might hand it over, or a texture's picture. Whatever the bytes,
// reading ends with a model or a reason, a model's polygons are finite once placed, simplifying
// fits the room asked for, and the textures handed back fit the size asked for.
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzCheck.h"
#include "interchange/GuardedRead.h"
#include "interchange/ModelData.h"
#include "interchange/ModelFiles.h"
#include "interchange/ModelLights.h"
#include "interchange/ModelRead.h"
#include "interchange/TextureStream.h"
#include "interchange/reader/ModelReaderServe.h"
#include "render/Lighting.h"

namespace {
// The formats fuzzed. The bytes take the import's own path first: the model library reads them in
// the reader program with limits, which stops its own crashes (Assimp 5.2 crashes on some damaged
// COLLADA files) and endless loops, and hands back the streams the program checks. Once the reader
// has read a model, the reader's serving runs in this process too (reading, simplifying, decoding
// the textures), where the fuzzer sees its coverage. PLY is left out: damaged ASCII PLY headers
// make the library loop until the reader's time runs out, which would only slow the fuzzer down.
const char* const Formats[] = {"obj", "gltf", "glb", "stl", "fbx", "3ds", "dae"};
constexpr size_t FormatCount = sizeof Formats / sizeof Formats[0];
constexpr uint8_t StreamSelector = 0xFF;         // the rest is the model stream itself
constexpr uint8_t PictureSelector = 0xFE;        // the rest is a texture's picture
constexpr uint8_t TextureStreamSelector = 0xFD;  // the rest is a texture stream
constexpr size_t Room = 64;
constexpr int TextureSide = 64;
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

void CheckModel(const ModelData& model, bool texturesLoaded) {
    for (const ModelLight& light : PlaceModelLights(model.lights, {1, UpAxis::Z}))
        CheckLight(SceneLightOf(light));
    Require(!model.polys.empty(), "a model read without polygons");
    std::vector<ModelPoly> polys = model.polys;
    for (const ModelPoly& p : polys) {
        Require(Finite(p), "a coordinate that is not finite was read");
        Require(p.material >= -1 && p.material < int32_t(model.materials.size()),
                "material outside the model");
    }
    if (texturesLoaded)
        for (const ModelMaterial& m : model.materials)
            Require(m.texture >= -1 && m.texture < int32_t(model.textures.size()),
                    "texture outside the model");
    for (const ModelTexture& t : model.textures)
        Require(
            !t.image.isNull() && t.image.width() <= TextureSide && t.image.height() <= TextureSide,
            "a texture over the size asked for");
    if (PlaceModel(polys, {1, UpAxis::Z}))
        for (const ModelPoly& p : polys) Require(Finite(p), "placing made a coordinate infinite");
}

void CheckRead(const ModelReadResult& read, bool texturesLoaded) {
    if (read.model)
        CheckModel(*read.model, texturesLoaded);
    else
        Require(!read.reason.empty(), "a model refused without a reason");
}

std::string Request(char kind, const void* value, size_t size) {
    std::string request(1, kind);
    request.append(static_cast<const char*>(value), size);
    return request;
}

// The reader's serving in this process: the model, its simplification and its textures, each
// answer taken as the program takes it.
void ServeInProcess(const uint8_t* data, size_t size, const std::string& format,
                    const ModelData& guarded) {
    ModelReaderState state;
    std::string request(1, ModelBytesRequest);
    const auto hintSize = static_cast<uint32_t>(format.size());
    request.append(reinterpret_cast<const char*>(&hintSize), sizeof hintSize);
    request += format;
    request.append(reinterpret_cast<const char*>(data), size);
    std::string answer, reason;
    Require(state.Serve(request, answer, reason), "the reading in this process refused the model");
    ExtractedModel model;
    Require(DecodeModel(answer, model, reason), "the reader's own stream was refused");
    Require(model.polys.size() == guarded.polys.size() &&
                model.materials.size() == guarded.materials.size(),
            "the reading in this process differs from the reader program's");
    bool simplified = false;
    if (model.polys.size() > Room && model.polys.size() < 20000) {
        const uint64_t room = Room;
        answer.clear();
        simplified = state.Serve(Request(SimplifyRequest, &room, sizeof room), answer, reason);
        ExtractedModel fewer;
        if (simplified)
            Require(DecodeModel(answer, fewer, reason) && fewer.polys.size() <= Room,
                    "simplified model over the room");
    }
    std::string texturesRequest(1, TexturesRequest);
    const uint32_t side = TextureSide;
    texturesRequest.append(reinterpret_cast<const char*>(&side), sizeof side);
    texturesRequest += static_cast<char>(simplified ? 1 : 0);
    answer.clear();
    Require(state.Serve(texturesRequest, answer, reason), "the textures were refused");
    std::vector<DecodedTexture> textures;
    Require(DecodeTextures(answer, model.textures.size(), TextureSide, textures, reason),
            "the reader's own texture stream was refused");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    if (data[0] == StreamSelector) {
        CheckRead(ModelFromStream(rest), false);
        return 0;
    }
    if (data[0] == PictureSelector) {
        std::string why;
        const QImage picture = DecodeScaledPicture(rest, TextureSide, why);
        Require(picture.isNull()
                    ? !why.empty()
                    : picture.width() <= TextureSide && picture.height() <= TextureSide,
                "a picture over the size asked for, or refused without a reason");
        return 0;
    }
    if (data[0] == TextureStreamSelector) {
        std::vector<DecodedTexture> textures;
        std::string reason;
        if (DecodeTextures(rest, 8, TextureSide, textures, reason))
            for (const DecodedTexture& t : textures)
                Require(t.index < 8 &&
                            (t.image.isNull() ? !t.why.empty() : t.image.width() <= TextureSide),
                        "a texture stream taken out of bounds");
        return 0;
    }
    const std::string format = Formats[data[0] % FormatCount];
    ModelReadLimits() = FuzzLimits;
    const ModelReadResult guarded = ReadModelBytes(data + 1, size - 1, format, TextureSide);
    CheckRead(guarded, true);
    if (guarded.model) ServeInProcess(data + 1, size - 1, format, *guarded.model);
    return 0;
}
