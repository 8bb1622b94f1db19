/*
 * Drives the reader program through a guarded process. Read sends a request, decodes the model
 * stream it answers with, and keeps each texture's name and each material's texture index. It then
 * hands back the model without textures. Simplify and LoadTextures ask the same running process
 * for further streams, so they rely on a Read before them. Read ends the process when asking or
 * decoding fails. ReadModelFile and ReadModelBytes do one read plus the texture loading in a fresh
 * reader whose program ends with it. ModelFromStream decodes a given stream with no process at
 * all.
 */
#include "interchange/ModelRead.h"

#include <cstring>

#include "interchange/ModelStream.h"
#include "interchange/TextureStream.h"

namespace {
constexpr const char* ReadingText = "Reading the model...";
constexpr const char* SimplifyingText = "Simplifying the model...";
constexpr const char* TexturesText = "Loading the model's textures...";
constexpr const char* EndedReason = "The model's reader has ended; import the model again.";

// Copies the value's bytes as they lie in memory, in the host's byte order; a uint32_t adds four
// bytes.
template <typename T>
void Append(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

// Everything but the textures moves over: model.textures stays empty and each material's texture
// still indexes the texture names.
ModelData WithoutTextures(ExtractedModel&& extracted) {
    ModelData model;
    model.polys = std::move(extracted.polys);
    model.materials = std::move(extracted.materials);
    model.lights = std::move(extracted.lights);
    model.declaredUp = extracted.declaredUp;
    return model;
}
}  // namespace

ModelReader::ModelReader() : process_(FindModelReaderProgram(), ModelReadLimits()) {}
ModelReader::~ModelReader() = default;

void ModelReader::End() { process_.Stop(); }

ModelReadResult ModelReader::Read(const std::string& request, const std::string& what) {
    // Cleared first, so a failed read leaves no names of an earlier model for LoadTextures or
    // Simplify to match against.
    textureNames_.clear();
    materialTextures_.clear();
    const GuardedOutcome read = process_.Ask(request, what);
    if (!read.produced) {
        // No reader is kept after a failure; later calls then find it not running.
        End();
        ModelReadResult out{{}, read.reason, read.cancelled, {}};
        return out;
    }
    ExtractedModel extracted;
    std::string reason;
    if (!DecodeModel(read.result, extracted, reason)) {
        End();
        return {{}, reason, false, {}};
    }
    // Recorded before the move, as WithoutTextures drops the texture list.
    for (const ModelTextureRef& t : extracted.textures) textureNames_.push_back(t.name);
    for (const ModelMaterial& m : extracted.materials) materialTextures_.push_back(m.texture);
    return {WithoutTextures(std::move(extracted)), {}, false, {}};
}

ModelReadResult ModelReader::ReadFile(const std::string& path) {
    const std::string absolute = AbsoluteModelPath(path);
    std::error_code ec;
    if (absolute.empty() || !std::filesystem::is_regular_file(absolute, ec))
        return {{}, ModelFileFailure(), false, {}};
    // The request is the file request prefix followed by the absolute path.
    return Read(ModelFileRequest + absolute, ReadingText);
}

ModelReadResult ModelReader::ReadBytes(const void* data, size_t size,
                                       const std::string& extensionHint) {
    // Layout of the request: one tag byte, the hint's length as four bytes, the hint, then the
    // model's bytes. A hint "obj" gives 1 + 4 + 3 + size bytes.
    if (size > MaxModelFileBytes) return {{}, "The model is too large.", false, {}};
    std::string request(1, ModelBytesRequest);
    Append(request, static_cast<uint32_t>(extensionHint.size()));
    request += extensionHint;
    request.append(static_cast<const char*>(data), size);
    return Read(request, ReadingText);
}

std::vector<ModelPoly> ModelReader::Simplify(size_t room, std::string& reason, bool& cancelled) {
    cancelled = false;
    // Simplify works on the model the process kept from the last read, so a stopped process cannot
    // answer.
    if (!Running()) {
        reason = EndedReason;
        return {};
    }
    std::string request(1, SimplifyRequest);
    Append(request, static_cast<uint64_t>(room));
    const GuardedOutcome simplified = process_.Ask(request, SimplifyingText);
    cancelled = simplified.cancelled;
    if (!simplified.produced) {
        reason = simplified.reason;
        return {};
    }
    ExtractedModel extracted;
    if (!DecodeModel(simplified.result, extracted, reason)) return {};
    // An answer with more polygons than asked is refused. So is one whose texture count differs
    // from the read, since the recorded material texture indexes must still point at the same
    // names.
    if (extracted.polys.size() > room || extracted.textures.size() != textureNames_.size()) {
        reason = "The model's reader gave damaged data.";
        return {};
    }
    return std::move(extracted.polys);
}

bool ModelReader::LoadTextures(ModelData& model, int maxSide, bool ofSimplified,
                               std::vector<std::string>& notices, std::string& reason,
                               bool& cancelled) {
    model.textures.clear();
    cancelled = false;
    // A differing material count means the model is not the one read last, or the reader was reset
    // by a failure.
    if (model.materials.size() != materialTextures_.size()) {
        reason = EndedReason;
        return false;
    }
    bool anyTexture = false;
    for (size_t m = 0; m < model.materials.size(); ++m) {
        // Reset first so that a texture left unloaded leaves its material without one. When no
        // material names a texture, the process is not asked at all.
        model.materials[m].texture = -1;
        anyTexture |= materialTextures_[m] >= 0;
    }
    if (!anyTexture) return true;
    if (!Running()) {
        reason = EndedReason;
        return false;
    }
    std::string request(1, TexturesRequest);
    // Request: tag byte, maxSide as four bytes, then one byte telling whether the simplified
    // model's textures are meant.
    Append(request, static_cast<uint32_t>(maxSide));
    Append(request, static_cast<uint8_t>(ofSimplified ? 1 : 0));
    const GuardedOutcome answer = process_.Ask(request, TexturesText);
    cancelled = answer.cancelled;
    std::vector<DecodedTexture> decoded;
    if (!answer.produced) {
        reason = answer.reason;
        return false;
    }
    if (!DecodeTextures(answer.result, textureNames_.size(), maxSide, decoded, reason))
        return false;
    // Maps each texture name's index to its place in model.textures. If texture 0 fails and
    // texture 1 loads, loaded is {-1, 0}.
    std::vector<int32_t> loaded(textureNames_.size(), -1);
    for (DecodedTexture& t : decoded) {
        if (t.image.isNull()) {
            notices.push_back(TextureNotReadNotice(textureNames_[t.index], t.why));
            continue;
        }
        loaded[t.index] = static_cast<int32_t>(model.textures.size());
        model.textures.push_back({t.name, std::move(t.image)});
    }
    // A material whose recorded index lies outside the names keeps -1.
    for (size_t m = 0; m < model.materials.size(); ++m)
        if (const int32_t t = materialTextures_[m]; t >= 0 && size_t(t) < loaded.size())
            model.materials[m].texture = loaded[size_t(t)];
    return true;
}

namespace {
// A read without a model passes through unchanged. A texture failure drops the model and returns
// only the reason and the cancel flag.
ModelReadResult WithTexturesLoaded(ModelReader& reader, ModelReadResult read, int maxSide) {
    if (!read.model) return read;
    std::string reason;
    bool cancelled = false;
    if (!reader.LoadTextures(*read.model, maxSide, false, read.notices, reason, cancelled))
        return {{}, reason, cancelled, {}};
    return read;
}
}  // namespace

ModelReadResult ReadModelFile(const std::string& path, int maxTextureSide) {
    ModelReader reader;
    return WithTexturesLoaded(reader, reader.ReadFile(path), maxTextureSide);
}

ModelReadResult ReadModelBytes(const void* data, size_t size, const std::string& extensionHint,
                               int maxTextureSide) {
    ModelReader reader;
    return WithTexturesLoaded(reader, reader.ReadBytes(data, size, extensionHint), maxTextureSide);
}

ModelReadResult ModelFromStream(std::string_view stream) {
    ExtractedModel extracted;
    std::string reason;
    if (!DecodeModel(stream, extracted, reason)) return {{}, reason, false, {}};
    return {WithoutTextures(std::move(extracted)), {}, false, {}};
}

std::string CouldNotImportMessage(const std::string& path, const std::string& reason) {
    return "Couldn't import the model " + path + ".\n\n" + reason;
}

std::string TextureNotReadNotice(const std::string& name, const std::string& why) {
    return "The texture " + name + " could not be read: " + why + ".";
}
