#include "interchange/ModelRead.h"

#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <unistd.h>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>

#include <algorithm>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

#include "interchange/GuardedRead.h"
#include "interchange/ModelFaces.h"
#include "scene/FileNotation.h"

namespace {
namespace fs = std::filesystem;

// Reads at most `limit` bytes of a regular file; false for anything larger or unreadable.
bool ReadBounded(const std::string& path, size_t limit, std::string& bytes) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    bytes.clear();
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            ok = false;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}

// A stream over bytes it owns.
class OwnedBytesStream : public Assimp::IOStream {
public:
    explicit OwnedBytesStream(std::string bytes) : bytes_(std::move(bytes)) {}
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
    std::string bytes_;
    size_t pos_ = 0;
};

// Hands the model library the model file (already read) and, through the regular-file guard with
// a size bound, only files in the model's own folder or below it. Everything else does not exist.
class ModelFolderIO : public Assimp::IOSystem {
public:
    ModelFolderIO(const std::string& modelPath, std::string modelBytes)
        : folder_(fs::weakly_canonical(fs::absolute(fs::path(modelPath).parent_path()))),
          modelPath_(Resolve(modelPath.c_str())),
          modelBytes_(std::move(modelBytes)) {}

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
        if (path == modelPath_) return new OwnedBytesStream(modelBytes_);
        std::string bytes;
        if (read_ > MaxModelFileBytes * 2 || !ReadBounded(path, MaxModelFileBytes, bytes))
            return nullptr;
        read_ += bytes.size();
        return new OwnedBytesStream(std::move(bytes));
    }
    void Close(Assimp::IOStream* stream) override { delete stream; }

    // The canonical path of a file inside the model's folder, or "" for one outside it.
    std::string Resolve(const char* file) const {
        if (!file || !*file) return {};
        fs::path p(file);
        if (p.is_relative()) p = folder_ / p;
        std::error_code ec;
        const fs::path canonical = fs::weakly_canonical(p, ec);
        if (ec) return {};
        const std::string text = canonical.string();
        const std::string root = folder_.string() + "/";
        return text.starts_with(root) ? text : std::string();
    }

private:
    fs::path folder_;
    std::string modelPath_;
    std::string modelBytes_;
    size_t read_ = 0;
};

// Faces keep the model's order (no sorting by kind); points and lines are passed over when the
// faces are read.
constexpr unsigned ReadSteps =
    aiProcess_JoinIdenticalVertices | aiProcess_FlipUVs | aiProcess_ValidateDataStructure;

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

class SceneReader {
public:
    SceneReader(const aiScene& scene, const ModelFolderIO* io, const std::string& extension)
        : scene_(scene), io_(io), gltf_(extension == "gltf" || extension == "glb") {}

    ModelReadResult Read() {
        size_t faces = 0;
        for (unsigned i = 0; i < scene_.mNumMeshes; ++i) faces += scene_.mMeshes[i]->mNumFaces;
        if (faces > MaxModelFaces)
            return {{},
                    "The model has " + std::to_string(faces) + " faces, more than " +
                        std::to_string(MaxModelFaces) + "."};
        for (unsigned i = 0; i < scene_.mNumMaterials; ++i) ReadMaterial(*scene_.mMaterials[i]);
        if (scene_.mRootNode) WalkNode(*scene_.mRootNode, aiMatrix4x4());
        if (!finite_) return {{}, "The model has coordinates that are not numbers."};
        if (data_.polys.empty()) return {{}, "The model has no faces."};
        return {std::move(data_), {}};
    }

private:
    void ReadMaterial(const aiMaterial& m) {
        ModelMaterial mat;
        aiString name;
        if (m.Get(AI_MATKEY_NAME, name) == aiReturn_SUCCESS) mat.name = name.C_Str();
        mat.material = ConvertMaterial(m);
        int twoSided = 0;
        if (m.Get(AI_MATKEY_TWOSIDED, twoSided) == aiReturn_SUCCESS) mat.twoSided = twoSided != 0;
        aiString texPath;
        if (m.GetTexture(aiTextureType_DIFFUSE, 0, &texPath) == aiReturn_SUCCESS ||
            m.GetTexture(aiTextureType_BASE_COLOR, 0, &texPath) == aiReturn_SUCCESS)
            mat.texture = TextureFor(texPath.C_Str());
        data_.materials.push_back(std::move(mat));
    }

    int32_t TextureFor(const std::string& path) {
        if (const auto known = textureIndex_.find(path); known != textureIndex_.end())
            return known->second;
        QImage image = LoadTexture(path);
        int32_t index = -1;
        if (!image.isNull()) {
            index = static_cast<int32_t>(data_.textures.size());
            data_.textures.push_back({fs::path(path).filename().string(), std::move(image)});
        }
        textureIndex_[path] = index;
        return index;
    }

    QImage LoadTexture(const std::string& path) {
        if (const aiTexture* embedded = scene_.GetEmbeddedTexture(path.c_str())) {
            if (embedded->mHeight != 0) return {};  // raw texel arrays: none of our formats
            return QImage::fromData(
                reinterpret_cast<const uchar*>(embedded->pcData),
                static_cast<int>(std::min<unsigned>(embedded->mWidth, MaxModelFileBytes)));
        }
        if (!io_) return {};
        std::string name = path;
        std::replace(name.begin(), name.end(), '\\', '/');
        const std::string resolved = io_->Resolve(name.c_str());
        std::string bytes;
        if (resolved.empty() || !ReadBounded(resolved, MaxModelFileBytes, bytes)) return {};
        return QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                static_cast<int>(bytes.size()));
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
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& src = mesh.mFaces[f];
            if (src.mNumIndices < 3) continue;  // points and lines are no polygons
            face.clear();
            for (unsigned k = 0; k < src.mNumIndices; ++k)
                if (src.mIndices[k] < mesh.mNumVertices)
                    face.push_back(CornerOf(mesh, src.mIndices[k], transform, normalTransform));
            AppendFace(face, material, polys);
        }
        for (const ModelPoly& p : JoinCoplanarPairs(polys)) data_.polys.push_back(p);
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
    const ModelFolderIO* io_;
    bool gltf_;
    ModelData data_;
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
    const std::string reason = importer.GetErrorString();
    return reason.empty() ? "The model library could not read it." : reason;
}

}  // namespace

ModelReadResult ReadModelFile(const std::string& path) {
    std::string bytes;
    if (!ReadBounded(path, MaxModelFileBytes, bytes))
        return {{},
                "The file cannot be read, or it is larger than " +
                    std::to_string(MaxModelFileBytes >> 20) + " MB."};
    // The model library itself may loop without end, crash or allocate without bound on a hostile
    // file: it reads the file first in a child process with limits, and here only once that worked.
    const GuardedOutcome check = RunGuarded(
        [&](std::string& reason) {
            Assimp::Importer importer;
            importer.SetIOHandler(new ModelFolderIO(path, bytes));
            if (importer.ReadFile(path, ReadSteps)) return true;
            reason = ReasonOf(importer);
            return false;
        },
        ModelReadLimits());
    if (!check.produced) return {{}, check.reason};
    Assimp::Importer importer;
    auto* io = new ModelFolderIO(path, std::move(bytes));
    importer.SetIOHandler(io);  // the importer owns and deletes it
    const aiScene* scene = importer.ReadFile(path, ReadSteps);
    if (!scene) return {{}, ReasonOf(importer)};
    return SceneReader(*scene, io, Extension(path)).Read();
}

ModelReadResult ReadModelBytes(const void* data, size_t size, const std::string& extensionHint) {
    if (size > MaxModelFileBytes) return {{}, "The model is too large."};
    Assimp::Importer importer;
    const aiScene* scene =
        importer.ReadFileFromMemory(data, size, ReadSteps, extensionHint.c_str());
    if (!scene) return {{}, ReasonOf(importer)};
    return SceneReader(*scene, nullptr, Extension("x." + extensionHint)).Read();
}

std::string CouldNotImportMessage(const std::string& path, const std::string& reason) {
    return "Couldn't import the model " + path + ".\n\n" + reason;
}
