#include "interchange/reader/ModelExtract.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "interchange/ModelFaces.h"
#include "interchange/ModelFiles.h"
#include "interchange/ModelRead.h"
#include "interchange/ModelStream.h"

namespace {
namespace fs = std::filesystem;

// A stream over bytes held elsewhere (the model file, read once before the model library starts).
class BytesStream : public Assimp::IOStream {
public:
    explicit BytesStream(std::string_view bytes) : bytes_(bytes) {}
    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0) return 0;
        const size_t n = std::min(count, (bytes_.size() - pos_) / size);
        std::memcpy(buffer, bytes_.data() + pos_, n * size);
        pos_ += n * size;
        return n;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        size_t target = offset;
        if (origin == aiOrigin_CUR) target = pos_ + offset;
        if (origin == aiOrigin_END) target = bytes_.size() + offset;
        if (target > bytes_.size()) return aiReturn_FAILURE;
        pos_ = target;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return pos_; }
    size_t FileSize() const override { return bytes_.size(); }
    void Flush() override {}

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// A stream over bytes it owns (a further file the model names); the bytes are held by a base that
// is built before the stream that views them.
struct HeldBytes {
    std::string bytes;
};
class OwnedBytesStream : private HeldBytes, public BytesStream {
public:
    explicit OwnedBytesStream(std::string bytes)
        : HeldBytes{std::move(bytes)}, BytesStream(HeldBytes::bytes) {}
};

// Hands the model library the model file (already read) and, through the regular-file guard with
// a size bound, only files in the model's own folder or below it. Everything else does not exist.
class ModelFolderIO : public Assimp::IOSystem {
public:
    ModelFolderIO(const std::string& modelPath, const std::string& modelBytes)
        : folder_(ModelFolder(modelPath)),
          modelPath_(Resolve(modelPath.c_str())),
          modelBytes_(modelBytes) {}

    bool Exists(const char* file) const override {
        const std::string path = Resolve(file);
        if (path.empty()) return false;
        if (path == modelPath_) return true;
        std::error_code ec;
        return fs::is_regular_file(path, ec);
    }
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override {
        if (mode && std::strchr(mode, 'w')) return nullptr;
        const std::string path = Resolve(file);
        if (path.empty()) return nullptr;
        if (path == modelPath_) return new BytesStream(modelBytes_);
        std::string bytes;
        if (read_ > MaxModelFileBytes * 2 || !ReadBounded(path, MaxModelFileBytes, bytes))
            return nullptr;
        read_ += bytes.size();
        return new OwnedBytesStream(std::move(bytes));
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

private:
    std::string Resolve(const char* file) const { return ResolveIn(folder_, file); }

    fs::path folder_;
    std::string modelPath_;
    const std::string& modelBytes_;
    size_t read_ = 0;
};

// Faces keep the model's order (no sorting by kind); points and lines are passed over when the
// faces are read. The model library's joining of equal vertices is left out: faces are read
// corner by corner, and simplifying indexes the corners itself.
constexpr unsigned ReadSteps = aiProcess_FlipUVs | aiProcess_ValidateDataStructure;

Color4 MaterialColor(const aiMaterial& m, const char* key, unsigned type, unsigned index,
                     const Color4& fallback) {
    aiColor4D c;
    if (m.Get(key, type, index, c) != aiReturn_SUCCESS) return fallback;
    return {c.r, c.g, c.b, 0};
}

float Finite01(float v, float fallback) {
    return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : fallback;
}

Color4 Clean(Color4 c, float alpha) {
    return {Finite01(c.r, 0), Finite01(c.g, 0), Finite01(c.b, 0), alpha};
}

// The model's material in the program's terms. The program keeps a transparency as the alpha of
// every colour (0 = opaque), the model an opacity.
Material ConvertMaterial(const aiMaterial& m) {
    const Color4 diffuse = MaterialColor(m, AI_MATKEY_COLOR_DIFFUSE, {1, 1, 1, 0});
    Color4 ambient = MaterialColor(m, AI_MATKEY_COLOR_AMBIENT, diffuse);
    if (ambient.r == 0 && ambient.g == 0 && ambient.b == 0) ambient = diffuse;
    const Color4 specular = MaterialColor(m, AI_MATKEY_COLOR_SPECULAR, {0, 0, 0, 0});
    const Color4 emissive = MaterialColor(m, AI_MATKEY_COLOR_EMISSIVE, {0, 0, 0, 0});
    float opacity = 1;
    m.Get(AI_MATKEY_OPACITY, opacity);
    float shininess = 0;
    m.Get(AI_MATKEY_SHININESS, shininess);
    const float alpha = 1 - Finite01(opacity, 1);
    Material out;
    out.diffuse = Clean(diffuse, alpha);
    out.ambient = Clean(ambient, alpha);
    out.specular = Clean(specular, alpha);
    out.emissive = Clean(emissive, alpha);
    out.power = std::isfinite(shininess) ? std::clamp(shininess, 0.f, 1000.f) : 0;
    return out;
}

// The model library's scene as the program's polygons and materials, with the textures named by
// reference; nothing is read beyond the scene itself.
class SceneReader {
public:
    SceneReader(const aiScene& scene, const std::string& extension, const std::string& modelName)
        : scene_(scene), gltf_(extension == "gltf" || extension == "glb"), modelName_(modelName) {}

    bool Read(ExtractedModel& model, std::string& reason) {
        size_t faces = 0;
        for (unsigned i = 0; i < scene_.mNumMeshes; ++i) faces += scene_.mMeshes[i]->mNumFaces;
        if (faces > MaxModelFaces) {
            reason = "The model has " + std::to_string(faces) + " faces, more than " +
                     std::to_string(MaxModelFaces) + ".";
            return false;
        }
        for (unsigned i = 0; i < scene_.mNumMaterials; ++i) ReadMaterial(*scene_.mMaterials[i]);
        if (scene_.mRootNode) WalkNode(*scene_.mRootNode, aiMatrix4x4());
        if (!finite_)
            reason = "The model has coordinates that are not numbers.";
        else if (data_.polys.size() > MaxModelFaces)
            reason = "The model has more than " + std::to_string(MaxModelFaces) + " polygons.";
        else if (data_.polys.empty())
            reason = NoFacesReason;
        else
            model = std::move(data_);
        return reason.empty();
    }

private:
    void ReadMaterial(const aiMaterial& m) {
        ModelMaterial mat;
        aiString name;
        if (m.Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS)
            mat.name = std::string(name.C_Str()).substr(0, MaxModelNameBytes);
        mat.material = ConvertMaterial(m);
        int twoSided = 0;
        if (m.Get(AI_MATKEY_TWOSIDED, twoSided) == aiReturn_SUCCESS) mat.twoSided = twoSided != 0;
        aiString texPath;
        if (m.GetTexture(aiTextureType_DIFFUSE, 0, &texPath) == aiReturn_SUCCESS ||
            m.GetTexture(aiTextureType_BASE_COLOR, 0, &texPath) == aiReturn_SUCCESS)
            mat.texture = TextureFor(texPath.C_Str(), mat.name);
        data_.materials.push_back(std::move(mat));
    }

    int32_t TextureFor(const std::string& path, const std::string& materialName) {
        if (const auto known = textureIndex_.find(path); known != textureIndex_.end())
            return known->second;
        ModelTextureRef texture;
        if (!ReferTo(path, materialName, texture)) return textureIndex_[path] = -1;
        const auto index = static_cast<int32_t>(data_.textures.size());
        data_.textures.push_back(std::move(texture));
        return textureIndex_[path] = index;
    }

    // A texture held in the model travels as its bytes, named after the model and the material
    // that first uses it (the model's own name for it is mostly a number); one beside it as the
    // name the model gives it.
    bool ReferTo(const std::string& path, const std::string& materialName,
                 ModelTextureRef& texture) const {
        if (const aiTexture* embedded = scene_.GetEmbeddedTexture(path.c_str())) {
            if (embedded->mHeight != 0) return false;  // raw texel arrays: none of our formats
            texture.embedded = true;
            texture.name = modelName_ + "_" + (materialName.empty() ? "Texture" : materialName);
            texture.name = texture.name.substr(0, MaxModelNameBytes);
            texture.bytes.assign(reinterpret_cast<const char*>(embedded->pcData),
                                 std::min<size_t>(embedded->mWidth, MaxModelFileBytes));
            return true;
        }
        if (path.empty() || path.size() > MaxModelNameBytes) return false;
        texture.name = path;
        std::replace(texture.name.begin(), texture.name.end(), '\\', '/');
        return true;
    }

    void WalkNode(const aiNode& node, const aiMatrix4x4& parent) {
        const aiMatrix4x4 transform = parent * node.mTransformation;
        aiMatrix3x3 normalTransform(transform);
        normalTransform.Inverse().Transpose();
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            if (node.mMeshes[i] < scene_.mNumMeshes)
                ReadMesh(*scene_.mMeshes[node.mMeshes[i]], transform, normalTransform);
        for (unsigned i = 0; i < node.mNumChildren; ++i) WalkNode(*node.mChildren[i], transform);
    }

    Vertex CornerOf(const aiMesh& mesh, unsigned index, const aiMatrix4x4& transform,
                    const aiMatrix3x3& normalTransform) {
        Vertex v;
        const aiVector3D p = transform * mesh.mVertices[index];
        v.x = p.x;
        v.y = p.y;
        v.z = p.z;
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) finite_ = false;
        if (mesh.mNormals) {
            aiVector3D n = normalTransform * mesh.mNormals[index];
            n.NormalizeSafe();
            if (std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z)) {
                v.nx = n.x;
                v.ny = n.y;
                v.nz = n.z;
            }
        }
        if (mesh.mTextureCoords[0]) {
            const aiVector3D t = mesh.mTextureCoords[0][index];
            if (std::isfinite(t.x) && std::isfinite(t.y)) {
                v.tu = t.x;
                v.tv = t.y;
            }
        }
        return v;
    }

    void ReadMesh(const aiMesh& mesh, const aiMatrix4x4& transform,
                  const aiMatrix3x3& normalTransform) {
        const int32_t material =
            IsNoMaterial(mesh.mMaterialIndex) ? -1 : int32_t(mesh.mMaterialIndex);
        std::vector<Vertex> face;
        std::vector<ModelPoly> polys;
        polys.reserve(mesh.mNumFaces);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& src = mesh.mFaces[f];
            if (src.mNumIndices < 3) continue;  // points and lines are no polygons
            face.clear();
            for (unsigned k = 0; k < src.mNumIndices; ++k)
                if (src.mIndices[k] < mesh.mNumVertices)
                    face.push_back(CornerOf(mesh, src.mIndices[k], transform, normalTransform));
            AppendFace(face, material, polys);
        }
        std::vector<ModelPoly> joined = JoinCoplanarPairs(polys);
        if (data_.polys.empty())
            data_.polys = std::move(joined);
        else
            data_.polys.insert(data_.polys.end(), joined.begin(), joined.end());
    }

    // The model library's stand-in for faces without a material: its default material, which for
    // glTF is an unnamed last one.
    bool IsNoMaterial(unsigned index) const {
        if (index >= data_.materials.size()) return true;
        const std::string& name = data_.materials[index].name;
        if (name == AI_DEFAULT_MATERIAL_NAME) return true;
        return gltf_ && name.empty() && index + 1 == data_.materials.size();
    }

    const aiScene& scene_;
    bool gltf_;
    std::string modelName_;
    ExtractedModel data_;
    std::map<std::string, int32_t> textureIndex_;
    bool finite_ = true;
};

std::string Extension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string ReasonOf(const Assimp::Importer& importer) {
    return RefusalInOwnWords(importer.GetErrorString());
}
}  // namespace

std::string RefusalInOwnWords(const std::string& libraryText) {
    const auto says = [&](const char* text) { return libraryText.find(text) != std::string::npos; };
    if (says("contains no faces") || says("mNumMeshes is 0") || says("No meshes remaining"))
        return NoFacesReason;
    if (says("File is empty")) return "The file is empty.";
    if (says("No suitable reader found"))
        return "The file is not a 3D model in a format the program reads.";
    if (says("Unable to open file")) return ModelFileFailure();
    std::string reason = "The model is damaged or written in a way the program does not read.";
    if (!libraryText.empty())
        reason += "\n(The model library says: " + libraryText.substr(0, 1000) + ")";
    return reason;
}

bool ExtractModelFile(const std::string& path, ExtractedModel& model, std::string& reason) {
    std::string bytes;
    if (!ReadBounded(path, MaxModelFileBytes, bytes)) {
        reason = ModelFileFailure();
        return false;
    }
    Assimp::Importer importer;
    importer.SetIOHandler(new ModelFolderIO(path, bytes));  // the importer owns and deletes it
    const aiScene* scene = importer.ReadFile(path, ReadSteps);
    if (!scene) {
        reason = ReasonOf(importer);
        return false;
    }
    const std::string name = fs::path(path).stem().string();
    return SceneReader(*scene, Extension(path), name.empty() ? "Model" : name).Read(model, reason);
}

bool ExtractModelBytes(const void* data, size_t size, const std::string& extensionHint,
                       ExtractedModel& model, std::string& reason) {
    if (size > MaxModelFileBytes) {
        reason = "The model is too large.";
        return false;
    }
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFileFromMemory(data, size, ReadSteps, extensionHint.c_str());
    if (!scene) {
        reason = ReasonOf(importer);
        return false;
    }
    return SceneReader(*scene, Extension("x." + extensionHint), "Model").Read(model, reason);
}
