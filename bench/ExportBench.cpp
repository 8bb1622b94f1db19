// Exporting a full scene (10000 polygons, 1000 lights, a library of 100 textures) as a game map,
// against a floor measured in the same run: the plain save of the same scene plus copying the 100
// bitmaps.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "export/MapExport.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"

namespace fs = std::filesystem;

namespace {
constexpr int Textures = 100;
constexpr size_t BitmapBytes = 54 + 64 * 64 * 3;  // a 64 × 64 bitmap of 24 bits

std::string BitmapName(int k) { return "tex" + std::to_string(k) + ".bmp"; }

// The program's folder with the library and its bitmaps, and a game folder, made once.
class ExportSetting {
public:
    ExportSetting() {
        std::string pattern = (fs::temp_directory_path() / "norrik-bench-XXXXXX").string();
        root_ = ::mkdtemp(pattern.data());
        SetAppFolder(root_ + "/app");
        if (!EnsureAppFolders()) std::abort();
        for (const char* sub : {"Data", "Materials", "Objects", "Textures"})
            fs::create_directories(GameDir() + "/" + sub);
        fs::create_directories(SaveFolder());
        WriteLibrary();
        GenerateScene();
        Export().GameDir = GameDir();
        Scene().ScenePath = SaveFolder() + "/full.obj";
    }
    ~ExportSetting() { fs::remove_all(root_); }

    std::string GameDir() const { return root_ + "/Zantor"; }
    std::string SaveFolder() const { return root_ + "/saved"; }

private:
    static void WriteLibrary() {
        std::mt19937 random(2);
        std::string library = std::to_string(Textures) + "\r\n";
        for (int k = 0; k < Textures; ++k) {
            (library += '"') += BitmapName(k);
            library += "\"\r\n0\r\n0\r\n0\r\n";
            std::string bits(BitmapBytes, '\0');
            for (char& c : bits) c = static_cast<char>(random());
            std::ofstream(JoinPath(TexturesFolder(), BitmapName(k)), std::ios::binary) << bits;
        }
        std::ofstream(JoinPath(TexturesFolder(), "Street.tex"), std::ios::binary) << library;
    }

    static void GenerateScene() {
        ResetScene();
        SceneState& s = Scene();
        std::mt19937 random(1);
        std::uniform_real_distribution<float> coord(-500, 500), unit(0, 1);
        for (int i = 0; i < MaxPolys; ++i) {
            const Vec3 a{coord(random), 0, coord(random)};
            AddPoly(a, {a.x + 1, a.y, a.z}, {a.x + 1, a.y, a.z + 1}, {a.x, a.y, a.z + 1}, true, 3);
            for (auto& tri : s.Polys[i].Tri)
                for (Vertex& v : tri) v.tu = unit(random), v.tv = unit(random);
            s.Polys[i].TexNr = static_cast<int16_t>(i % Textures);
            s.Polys[i].MatNr = static_cast<int16_t>(i % 5);
        }
        s.NumLights = MaxLights;
        for (int i = 0; i < MaxLights; ++i) {
            Light& l = s.Lights[i];
            l.dltType = 1 + i % 3;
            l.diffuse = {255 * unit(random), 255 * unit(random), 255 * unit(random), 255};
            l.position = {coord(random), coord(random), coord(random)};
            l.range = 50 * unit(random);
        }
        s.TexFilePath = JoinPath(TexturesFolder(), "Street.tex");
        s.MatFilePath = JoinPath(MaterialsFolder(), "Global.mat");
    }

    std::string root_;
};

ExportSetting& TheSetting() {
    static ExportSetting setting;
    return setting;
}

// A repeated export: the backups of the first one stay, every game file and bitmap is written.
void BM_ExportMap(benchmark::State& state) {
    TheSetting();
    const std::vector<Vec3> points = {{1, 0, 1}, {2, 0, 2}, {3, 0, 3}};
    for (auto _ : state) {
        const std::vector<std::string> failed =
            WriteZantorMap(3, points, {points[0], points[1], points[2]}, {1.57075f, 3.1415f},
                           {Vec3{-500, 0, -500}, Vec3{500, 0, 500}});
        if (!failed.empty()) state.SkipWithError(failed.front().c_str());
    }
}
BENCHMARK(BM_ExportMap)->Unit(benchmark::kMillisecond);

// The floor: the plain save of the scene, then the bitmaps copied over their earlier copies.
void BM_FloorSavePlusBitmapCopies(benchmark::State& state) {
    const ExportSetting& setting = TheSetting();
    for (auto _ : state) {
        if (!SaveScene()) state.SkipWithError("save failed");
        for (int k = 0; k < Textures; ++k)
            fs::copy_file(JoinPath(TexturesFolder(), BitmapName(k)),
                          setting.SaveFolder() + "/" + BitmapName(k),
                          fs::copy_options::overwrite_existing);
    }
}
BENCHMARK(BM_FloorSavePlusBitmapCopies)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
