// Saving and opening a full scene (10000 polygons, 1000 lights), against a floor that only splits
// the same files into lines and converts every number with std::from_chars.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"

namespace {
// A folder holding the saved full scene, made once for the whole run.
class FullScene {
public:
    // Creates a fresh folder (mkdtemp fills in the XXXXXX of the pattern in place), makes it the
    // app folder, builds the scene and saves it to full.obj. It aborts if the save fails, because
    // every benchmark below reads or rewrites those files.
    FullScene() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norrik-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        SetAppFolder(folder_);
        Generate();
        Scene().ScenePath = ScenePath();
        if (!SaveScene()) std::abort();
    }
    ~FullScene() { std::filesystem::remove_all(folder_); }

    std::string ScenePath() const { return folder_ + "/full.obj"; }
    std::string LightPath() const { return folder_ + "/full.lig"; }

private:
    // Seed 1 gives the same scene on every run. Each polygon is a 1 × 1 square at a random corner
    // within ±500, with random texture coordinates; TexNr cycles 0..11 and MatNr 0..4 (polygon 13
    // gets TexNr 1, MatNr 3). Light types cycle 1, 2, 3.
    static void Generate() {
        ResetScene();
        SceneState& s = Scene();
        std::mt19937 random(1);
        std::uniform_real_distribution<float> coord(-500, 500), unit(0, 1);
        for (int i = 0; i < MaxPolys; ++i) {
            const Vec3 a{coord(random), coord(random), coord(random)};
            AddPoly(a, {a.x + 1, a.y, a.z}, {a.x + 1, a.y + 1, a.z}, {a.x, a.y + 1, a.z}, true, 3);
            // Overwrites tu and tv of every vertex of both triangles of the polygon just added.
            for (auto& tri : s.Polys[i].Tri)
                for (Vertex& v : tri) v.tu = unit(random), v.tv = unit(random);
            s.Polys[i].TexNr = static_cast<int16_t>(i % 12);
            s.Polys[i].MatNr = static_cast<int16_t>(i % 5);
        }
        s.NumLights = MaxLights;
        for (int i = 0; i < MaxLights; ++i) {
            Light& l = s.Lights[i];
            l.dltType = 1 + i % 3;
            l.diffuse = {255 * unit(random), 255 * unit(random), 255 * unit(random), 255};
            l.position = {coord(random), coord(random), coord(random)};
            l.range = 50 * unit(random);
            l.attenuation1 = unit(random);
        }
        s.TexFilePath = "/x/Textures/bench.tex";
        s.MatFilePath = "/x/Materials/bench.mat";
    }

    std::string folder_;
};

// Built on the first call and shared by all benchmarks; its destructor removes the folder when the
// program exits.
FullScene& TheFullScene() {
    static FullScene scene;
    return scene;
}

// Each iteration rewrites the same files. The first call to TheFullScene happens before the timed
// loop.
void BM_SaveScene(benchmark::State& state) {
    TheFullScene();
    for (auto _ : state) benchmark::DoNotOptimize(SaveScene());
}
BENCHMARK(BM_SaveScene)->Unit(benchmark::kMillisecond);

// Builds both texts without writing them, so comparing with BM_SaveScene separates text building
// from file writing.
void BM_SceneTextsOnly(benchmark::State& state) {
    TheFullScene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SceneFileText());
        benchmark::DoNotOptimize(LightFileText());
    }
}
BENCHMARK(BM_SceneTextsOnly)->Unit(benchmark::kMillisecond);

void BM_OpenScene(benchmark::State& state) {
    const std::string path = TheFullScene().ScenePath();
    for (auto _ : state) {
        SceneLoad load;
        // Each load replaces the current scene; a load that fails or gives a polygon count other
        // than MaxPolys marks the run as an error.
        if (!LoadScene(path, load) || Scene().NumPolys != MaxPolys) state.SkipWithError("bad");
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_OpenScene)->Unit(benchmark::kMillisecond);

// The floor: read each file whole, split it into lines, convert every number.
float FloorRead(const std::string& path) {
    // Opened at the end so tellg gives the file size, letting the whole file be read with a single
    // allocation.
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    std::string text(static_cast<size_t>(in.tellg()), '\0');
    in.seekg(0);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    float sum = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end) {
        const char* lineEnd = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lineEnd) lineEnd = end;
        // A trailing CR is dropped, so lines ending in CR LF are converted like lines ending in
        // LF.
        const char* stop = lineEnd > p && lineEnd[-1] == '\r' ? lineEnd - 1 : lineEnd;
        float value = 0;
        // Quoted lines and empty lines add 0. from_chars reads only the leading number ("12.5 3"
        // adds 12.5), and on a line with no number the value stays 0.
        if (p < stop && *p != '"') std::from_chars(p, stop, value);
        sum += value;
        p = lineEnd + 1;
    }
    return sum;
}

void BM_Floor(benchmark::State& state) {
    const FullScene& scene = TheFullScene();
    for (auto _ : state) {
        benchmark::DoNotOptimize(FloorRead(scene.ScenePath()));
        benchmark::DoNotOptimize(FloorRead(scene.LightPath()));
    }
}
BENCHMARK(BM_Floor)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
