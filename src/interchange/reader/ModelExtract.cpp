#include "interchange/reader/ModelExtract.h"

#include <assimp/light.h>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <assimp/version.h>

#include <algorithm>
#include <assimp/IOStream.hpp>
#include <assimp/IOSystem.hpp>
#include <assimp/Importer.hpp>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>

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

// glTF's texture transform (offset, rotation, scale), applied to a corner's texture coordinates:
// u' = cos r sx u + sin r sy v + ox, v' = -sin r sx u + cos r sy v + oy.
struct UvTransform {
    float offsetU = 0, offsetV = 0, rotation = 0, scaleU = 1, scaleV = 1;
    void Apply(float& u, float& v) const {
        const float c = std::cos(rotation), s = std::sin(rotation);
        const float su = scaleU * u, sv = scaleV * v;
        u = c * su + s * sv + offsetU;
        v = -s * su + c * sv + offsetV;
    }
};

// The model library hands a glTF texture transform on with its translation recomputed for a
// rotation about the texture's centre and a v counted from the bottom; this undoes that, giving
// the file's own offset (checked against hand-computed corners by the import's tests).
UvTransform GltfUvTransform(const aiUVTransform& t) {
    UvTransform out;
    out.rotation = t.mRotation;
    out.scaleU = t.mScaling.x;
    out.scaleV = t.mScaling.y;
    const float c = std::cos(out.rotation), s = std::sin(out.rotation);
    out.offsetU = t.mTranslation.x - 0.5f * out.scaleU * (1 - c + s);
    out.offsetV = t.mTranslation.y - out.scaleV + 1 + 0.5f * out.scaleV * (s + c - 1);
    const bool finite = std::isfinite(out.offsetU) && std::isfinite(out.offsetV) &&
                        std::isfinite(out.rotation) && std::isfinite(out.scaleU) &&
                        std::isfinite(out.scaleV);
    return finite ? out : UvTransform{};
}

float Determinant(const aiMatrix4x4& m) { return aiMatrix3x3(m).Determinant(); }

// The up axis of an FBX model as the model library hands it over: versions before 5.4 keep the
// file's own axes and only report them, later ones turn the model y-up by them. The other formats
// the library either turns y-up itself or record no axis.
DeclaredUp DeclaredUpOf(const aiScene& scene, const std::string& extension) {
    int32_t up = 0;
    if (extension != "fbx" || !scene.mMetaData || !scene.mMetaData->Get("UpAxis", up))
        return DeclaredUp::Unknown;
    const bool turnedByLibrary =
        aiGetVersionMajor() > 5 || (aiGetVersionMajor() == 5 && aiGetVersionMinor() >= 4);
    if (turnedByLibrary) return DeclaredUp::Y;
    return up == 1 ? DeclaredUp::Y : up == 2 ? DeclaredUp::Z : DeclaredUp::Unknown;
}

// The largest weakening factor a light keeps (as the stream checks).
constexpr float MaxWeakening = 1e9f;
constexpr float MaxLightColour = 1e9f;

float Weakening(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, MaxWeakening) : 0; }

Vec3 ToVec3(const aiVector3D& v) { return {v.x, v.y, v.z}; }

bool Finite3(const aiVector3D& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The model library's light under the node's transform, or nothing for a light of no kind the
// scene has (ambient and area lights) or without usable numbers. glTF gives a spot's cones as
// half angles, the other formats as full ones.
std::optional<ModelLight> ConvertLight(const aiLight& in, const aiMatrix4x4& transform, bool gltf) {
    ModelLight out;
    switch (in.mType) {
        case aiLightSource_POINT:
            out.kind = ModelLightKind::Point;
            break;
        case aiLightSource_SPOT:
            out.kind = ModelLightKind::Spot;
            break;
        case aiLightSource_DIRECTIONAL:
            out.kind = ModelLightKind::Directional;
            break;
        default:
            return std::nullopt;
    }
    const aiVector3D position = transform * in.mPosition;
    aiVector3D direction = aiMatrix3x3(transform) * in.mDirection;
    if (!Finite3(position) || !Finite3(direction)) return std::nullopt;
    if (out.kind != ModelLightKind::Point) {
        const float length = direction.Length();
        if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
        direction /= length;
        out.direction = ToVec3(direction);
    }
    out.position = ToVec3(position);
    const aiColor3D& c = in.mColorDiffuse;
    out.color = {std::isfinite(c.r) ? std::clamp(c.r, 0.f, MaxLightColour) : 0,
                 std::isfinite(c.g) ? std::clamp(c.g, 0.f, MaxLightColour) : 0,
                 std::isfinite(c.b) ? std::clamp(c.b, 0.f, MaxLightColour) : 0};
    out.constant = Weakening(in.mAttenuationConstant);
    out.linear = Weakening(in.mAttenuationLinear);
    out.quadratic = Weakening(in.mAttenuationQuadratic);
    if (out.constant + out.linear + out.quadratic <= 0) out.constant = 1;  // never weakens
    if (out.kind == ModelLightKind::Spot) {
        constexpr float Pi = 3.14159265f;
        const float factor = gltf ? 2 : 1;
        const float outer = in.mAngleOuterCone * factor, inner = in.mAngleInnerCone * factor;
        out.outerCone = std::isfinite(outer) ? std::clamp(outer, 0.f, Pi) : Pi;
        out.innerCone = std::isfinite(inner) ? std::clamp(inner, 0.f, out.outerCone) : 0;
    }
    return out;
}

// The model library's scene as the program's polygons and materials, with the textures named by
// reference; nothing is read beyond the scene itself.
class SceneReader {
public:
    SceneReader(const aiScene& scene, const std::string& extension, const std::string& modelName)
        : scene_(scene),
          extension_(extension),
          gltf_(extension == "gltf" || extension == "glb"),
          modelName_(modelName) {}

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
        if (scene_.mRootNode) ReadLights();
        if (!finite_)
            reason = "The model has coordinates that are not numbers.";
        else if (data_.polys.size() > MaxModelFaces)
            reason = "The model has more than " + std::to_string(MaxModelFaces) + " polygons.";
        else if (data_.polys.empty())
            reason = NoFacesReason;
        else
            model = std::move(data_);
        model.declaredUp = DeclaredUpOf(scene_, extension_);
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
        uvTransforms_.push_back(UvTransformOf(m));
    }

    UvTransform UvTransformOf(const aiMaterial& m) const {
        aiUVTransform t;
        if (!gltf_ ||
            (m.Get(AI_MATKEY_UVTRANSFORM(aiTextureType_DIFFUSE, 0), t) != aiReturn_SUCCESS &&
             m.Get(AI_MATKEY_UVTRANSFORM(aiTextureType_BASE_COLOR, 0), t) != aiReturn_SUCCESS))
            return {};
        return GltfUvTransform(t);
    }

    // Each light sits at the node of its name, under that node's transform.
    void ReadLights() {
        for (unsigned i = 0; i < scene_.mNumLights && data_.lights.size() < MaxModelLights; ++i) {
            const aiLight& light = *scene_.mLights[i];
            const aiNode* node = scene_.mRootNode->FindNode(light.mName);
            if (!node) continue;
            aiMatrix4x4 transform = node->mTransformation;
            for (const aiNode* p = node->mParent; p; p = p->mParent)
                transform = p->mTransformation * transform;
            if (auto converted = ConvertLight(light, transform, gltf_))
                data_.lights.push_back(*converted);
        }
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
        // A mirroring transform turns a face's corner order round; reversing it keeps the front
        // side (by corner order) where the face's normal points.
        const bool mirrored = Determinant(transform) < 0;
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            if (node.mMeshes[i] < scene_.mNumMeshes)
                ReadMesh(*scene_.mMeshes[node.mMeshes[i]], transform, normalTransform, mirrored);
        for (unsigned i = 0; i < node.mNumChildren; ++i) WalkNode(*node.mChildren[i], transform);
    }

    Vertex CornerOf(const aiMesh& mesh, unsigned index, const aiMatrix4x4& transform,
                    const aiMatrix3x3& normalTransform, const UvTransform& uv) {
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
                uv.Apply(v.tu, v.tv);
                if (!std::isfinite(v.tu) || !std::isfinite(v.tv)) v.tu = v.tv = 0;
            }
        }
        return v;
    }

    void ReadMesh(const aiMesh& mesh, const aiMatrix4x4& transform,
                  const aiMatrix3x3& normalTransform, bool mirrored) {
        const int32_t material =
            IsNoMaterial(mesh.mMaterialIndex) ? -1 : int32_t(mesh.mMaterialIndex);
        const UvTransform uv = mesh.mMaterialIndex < uvTransforms_.size()
                                   ? uvTransforms_[mesh.mMaterialIndex]
                                   : UvTransform{};
        std::vector<Vertex> face;
        std::vector<ModelPoly> polys;
        polys.reserve(mesh.mNumFaces);
        for (unsigned f = 0; f < mesh.mNumFaces; ++f) {
            const aiFace& src = mesh.mFaces[f];
            if (src.mNumIndices < 3) continue;  // points and lines are no polygons
            face.clear();
            for (unsigned k = 0; k < src.mNumIndices; ++k)
                if (src.mIndices[k] < mesh.mNumVertices)
                    face.push_back(CornerOf(mesh, src.mIndices[k], transform, normalTransform, uv));
            if (mirrored) std::reverse(face.begin(), face.end());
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
    std::string extension_;
    bool gltf_;
    std::string modelName_;
    ExtractedModel data_;
    std::map<std::string, int32_t> textureIndex_;
    std::vector<UvTransform> uvTransforms_;  // by material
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
