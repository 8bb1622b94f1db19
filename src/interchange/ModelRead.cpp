#include "interchange/ModelRead.h"

#include <filesystem>

#include <QImage>

#include "interchange/GuardedRead.h"
#include "interchange/ModelFiles.h"
#include "interchange/ModelReaderModule.h"
#include "interchange/ModelStream.h"

namespace {
namespace fs = std::filesystem;

// The texture's image: decoded from the model's bytes, or read from the file it names in the
// model's folder (or below it); a null image when there is none.
QImage LoadTexture(const ModelTextureRef& texture, const std::string& folder) {
    std::string fileBytes;
    const std::string* bytes = &texture.bytes;
    if (!texture.embedded) {
        if (folder.empty()) return {};
        const std::string resolved = ResolveIn(folder, texture.name.c_str());
        if (resolved.empty() || !ReadBounded(resolved, MaxModelFileBytes, fileBytes)) return {};
        bytes = &fileBytes;
    }
    return QImage::fromData(reinterpret_cast<const uchar*>(bytes->data()),
                            static_cast<int>(bytes->size()));
}

// Loads the textures the model names; a material whose texture can't be loaded has none.
ModelData WithTextures(ExtractedModel&& extracted, const std::string& folder) {
    ModelData model;
    model.polys = std::move(extracted.polys);
    model.materials = std::move(extracted.materials);
    model.lights = std::move(extracted.lights);
    model.declaredUp = extracted.declaredUp;
    std::vector<int32_t> loaded(extracted.textures.size(), -1);
    for (size_t i = 0; i < extracted.textures.size(); ++i) {
        QImage image = LoadTexture(extracted.textures[i], folder);
        if (image.isNull()) continue;
        loaded[i] = static_cast<int32_t>(model.textures.size());
        const std::string& name = extracted.textures[i].name;
        model.textures.push_back({fs::path(name).filename().string(), std::move(image)});
    }
    for (ModelMaterial& m : model.materials)
        if (m.texture >= 0) m.texture = loaded[size_t(m.texture)];
    return model;
}

ModelReadResult ReadGuarded(const std::string& request, const std::string& folder) {
    const GuardedOutcome read = RunGuarded(&ServeFromModelReaderModule, request, ModelReadLimits());
    if (!read.produced) return {{}, read.reason};
    return ModelFromStream(read.result, folder);
}
}  // namespace

// The model library may loop without end, crash or allocate without bound on a hostile file: it
// reads in a child process with limits, and the program takes only the stream the child gives.
ModelReadResult ReadModelFile(const std::string& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return {{}, ModelFileFailure()};
    return ReadGuarded(ModelFileRequest + path, ModelFolder(path).string());
}

ModelReadResult ReadModelBytes(const void* data, size_t size, const std::string& extensionHint) {
    if (size > MaxModelFileBytes) return {{}, "The model is too large."};
    std::string request(1, ModelBytesRequest);
    const auto hintSize = static_cast<uint32_t>(extensionHint.size());
    request.append(reinterpret_cast<const char*>(&hintSize), sizeof hintSize);
    request += extensionHint;
    request.append(static_cast<const char*>(data), size);
    return ReadGuarded(request, {});
}

ModelReadResult ModelFromStream(std::string_view stream, const std::string& folder) {
    ExtractedModel extracted;
    std::string reason;
    if (!DecodeModel(stream, extracted, reason)) return {{}, reason};
    return {WithTextures(std::move(extracted), folder), {}};
}

std::string CouldNotImportMessage(const std::string& path, const std::string& reason) {
    return "Couldn't import the model " + path + ".\n\n" + reason;
}
