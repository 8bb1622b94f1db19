// The model import and the glTF export against floors measured in the same run:
// - importing a 100,000-triangle OBJ model simplified to 10,000 polygons (a reader program started
//   for the import, as the editor does), against the model library reading the same file and
//   meshoptimizer simplifying its triangles to 10,000 in the benchmark's own process;
// - exporting a 10,000-polygon scene as .glb, against tinygltf writing the same triangles (made
//   ready beforehand) into a file; and, for reference, the same written as the program's safe
//   replace writes (temporary file, flushed to the disk, renamed).
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <benchmark/benchmark.h>
#include <meshoptimizer.h>
#include <tiny_gltf.h>

#include <assimp/Importer.hpp>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include <fcntl.h>
#include <unistd.h>
#include <sstream>

#include "interchange/ExportScene.h"
#include "interchange/ModelImport.h"
#include "interchange/ModelRead.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"

namespace fs = std::filesystem;

namespace {
constexpr int GridSide = 224;  // 224 × 224 quads written as 100,352 triangles
constexpr size_t Room = 10000;

// Replacing the earlier export's file is answered Yes.
class YesPrompts : public Prompts {
public:
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Yes;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest& request) override { return request.fileName; }
    void SetBusy(bool) override {}
};

class Setting {
public:
    Setting() {
        InstallPrompts(&prompts_);
        std::string pattern = (fs::temp_directory_path() / "norrik-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        SetAppFolder(root_ + "/app");
        if (!EnsureAppFolders()) std::abort();
        WriteModel();
    }
    ~Setting() {
        InstallPrompts(nullptr);
        fs::remove_all(root_);
    }
    std::string ModelPath() const { return root_ + "/terrain.obj"; }
    std::string Out(const std::string& name) const { return root_ + "/" + name; }

private:
    void WriteModel() const {
        std::ostringstream obj;
        for (int y = 0; y <= GridSide; ++y)
            for (int x = 0; x <= GridSide; ++x)
                obj << "v " << x << " " << 2 * std::sin(x * 0.11) * std::cos(y * 0.07) << " " << y
                    << "\nvt " << x / double(GridSide) << " " << y / double(GridSide) << "\n";
        for (int y = 0; y < GridSide; ++y)
            for (int x = 0; x < GridSide; ++x) {
                const int i = y * (GridSide + 1) + x + 1, j = i + GridSide + 1;
                obj << "f " << i << "/" << i << " " << i + 1 << "/" << i + 1 << " " << j + 1 << "/"
                    << j + 1 << "\nf " << j + 1 << "/" << j + 1 << " " << j << "/" << j << " " << i
                    << "/" << i << "\n";
            }
        std::ofstream(ModelPath()) << obj.str();
    }
    YesPrompts prompts_;
    std::string root_;
};

Setting& TheSetting() {
    static Setting setting;
    return setting;
}

// The program's whole import: the reader program started, the model read and simplified to the
// room in it, placed, appended (into an empty scene), and the reader ended.
void BM_ImportSimplified(benchmark::State& state) {
    const Setting& setting = TheSetting();
    ImportSettings settings;
    settings.simplifyToFit = true;
    for (auto _ : state) {
        ResetScene();
        ChosenModel chosen;
        chosen.reader = std::make_shared<ModelReader>();
        ModelReadResult read = chosen.reader->ReadFile(setting.ModelPath());
        if (!read.model) {
            state.SkipWithError(read.reason.c_str());
            break;
        }
        chosen.model = std::move(*read.model);
        const PreparedPolys prepared = PrepareImport(chosen, settings);
        if (!prepared.error.empty()) {
            state.SkipWithError(prepared.error.c_str());
            break;
        }
        AddModelToScene(chosen.model, prepared.polys, 1024);
        chosen = {};
        benchmark::DoNotOptimize(Scene().NumPolys);
    }
}
BENCHMARK(BM_ImportSimplified)->Unit(benchmark::kMillisecond);

// The floor: the model library reads the same file, meshoptimizer simplifies its triangles.
void BM_FloorLibraryReadAndSimplify(benchmark::State& state) {
    const Setting& setting = TheSetting();
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(
            setting.ModelPath(), aiProcess_JoinIdenticalVertices | aiProcess_FlipUVs);
        if (!scene) state.SkipWithError("read failed");
        const aiMesh& mesh = *scene->mMeshes[0];
        std::vector<unsigned> indices;
        for (unsigned f = 0; f < mesh.mNumFaces; ++f)
            for (unsigned k = 0; k < 3; ++k) indices.push_back(mesh.mFaces[f].mIndices[k]);
        std::vector<unsigned> out(indices.size());
        const size_t n =
            meshopt_simplify(out.data(), indices.data(), indices.size(), &mesh.mVertices[0].x,
                             mesh.mNumVertices, sizeof(aiVector3D), Room * 3, 1.0f, 0, nullptr);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FloorLibraryReadAndSimplify)->Unit(benchmark::kMillisecond);

void FillScene() {
    ResetScene();
    std::mt19937 random(1);
    std::uniform_real_distribution<float> coord(-500, 500), unit(0, 1);
    MenuRefreshBatch batch;
    for (int i = 0; i < MaxPolys; ++i) {
        const Vec3 a{coord(random), 0, coord(random)};
        AddPoly(a, {a.x + 1, a.y, a.z}, {a.x + 1, a.y, a.z + 1}, {a.x, a.y, a.z + 1}, true, 3);
        for (auto& tri : Scene().Polys[i].Tri)
            for (Vertex& v : tri) v.tu = unit(random), v.tv = unit(random), v.ny = 1;
    }
}

// The program's export of the whole scene as .glb, replacing its earlier file.
void BM_ExportGlb(benchmark::State& state) {
    const Setting& setting = TheSetting();
    FillScene();
    for (auto _ : state)
        if (!WriteExport(ExportFormat::Glb, ExportScope::WholeScene, setting.Out("scene.glb")))
            state.SkipWithError("export failed");
}
BENCHMARK(BM_ExportGlb)->Unit(benchmark::kMillisecond);

// The same 20,000 triangles as the scene's polygons, laid out as glTF's arrays.
struct LaidOut {
    std::vector<float> pos, nrm, uv;
};

LaidOut LayOut() {
    LaidOut out;
    for (int i = 0; i < MaxPolys; ++i)
        for (const auto& tri : Scene().Polys[i].Tri)
            for (const Vertex& v : tri) {
                out.pos.insert(out.pos.end(), {v.x, v.y, -v.z});
                out.nrm.insert(out.nrm.end(), {v.nx, v.ny, -v.nz});
                out.uv.insert(out.uv.end(), {v.tu, v.tv});
            }
    return out;
}

// tinygltf's .glb of the laid-out triangles.
std::string GlbOf(const LaidOut& data) {
    tinygltf::Model model;
    model.asset.version = "2.0";
    tinygltf::Buffer buffer;
    auto add = [&](const std::vector<float>& values, int type) {
        const auto* b = reinterpret_cast<const unsigned char*>(values.data());
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = buffer.data.size();
        view.byteLength = values.size() * 4;
        buffer.data.insert(buffer.data.end(), b, b + view.byteLength);
        model.bufferViews.push_back(view);
        tinygltf::Accessor a;
        a.bufferView = int(model.bufferViews.size() - 1);
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = values.size() / (type == TINYGLTF_TYPE_VEC2 ? 2 : 3);
        model.accessors.push_back(a);
        return int(model.accessors.size() - 1);
    };
    tinygltf::Primitive p;
    p.attributes["POSITION"] = add(data.pos, TINYGLTF_TYPE_VEC3);
    p.attributes["NORMAL"] = add(data.nrm, TINYGLTF_TYPE_VEC3);
    p.attributes["TEXCOORD_0"] = add(data.uv, TINYGLTF_TYPE_VEC2);
    model.buffers.push_back(std::move(buffer));
    tinygltf::Mesh mesh;
    mesh.primitives.push_back(p);
    model.meshes.push_back(mesh);
    tinygltf::TinyGLTF writer;
    std::ostringstream out;
    writer.WriteGltfSceneToStream(&model, out, false, true);
    return out.str();
}

// The floor: tinygltf writes the same 20,000 triangles, already laid out, into a file.
void BM_FloorTinygltfWrite(benchmark::State& state) {
    const Setting& setting = TheSetting();
    FillScene();
    const LaidOut data = LayOut();
    for (auto _ : state) std::ofstream(setting.Out("floor.glb"), std::ios::binary) << GlbOf(data);
}
BENCHMARK(BM_FloorTinygltfWrite)->Unit(benchmark::kMillisecond);

// For reference, not the floor: the same, written so that no crash can lose the file (a
// temporary file beside it, flushed to the disk, then renamed over it), as every save of the
// program writes.
void BM_ReferenceTinygltfWriteFlushed(benchmark::State& state) {
    const Setting& setting = TheSetting();
    FillScene();
    const LaidOut data = LayOut();
    const std::string temp = setting.Out("flushed.glb.tmp"), path = setting.Out("flushed.glb");
    for (auto _ : state) {
        const std::string bytes = GlbOf(data);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool ok = fd >= 0 &&
                        ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) &&
                        ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok || ::rename(temp.c_str(), path.c_str()) != 0) state.SkipWithError("write failed");
    }
}
BENCHMARK(BM_ReferenceTinygltfWriteFlushed)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
