// How long an autosave holds the interface thread on a scene of 10000 polygons: the look that finds
// the change and copies the tables, and the look that hands the copy to the writer. The writing
// itself runs on the writer's thread and is measured apart.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/Autosave.h"

namespace {
class BenchScene {
public:
    BenchScene() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "norrik-bench-XXXXXX").string();
        folder_ = ::mkdtemp(pattern.data());
        SetRecoveryFolder(folder_ + "/recovery");
        Generate();
    }
    ~BenchScene() { std::filesystem::remove_all(folder_); }

private:
    static void Generate() {
        ResetScene();
        SceneState& s = Scene();
        std::mt19937 random(1);
        std::uniform_real_distribution<float> coord(-500, 500), unit(0, 1);
        for (int i = 0; i < MaxPolys; ++i) {
            const Vec3 a{coord(random), coord(random), coord(random)};
            AddPoly(a, {a.x + 1, a.y, a.z}, {a.x + 1, a.y + 1, a.z}, {a.x, a.y + 1, a.z}, true, 3);
            for (auto& tri : s.Polys[i].Tri)
                for (Vertex& v : tri) v.tu = unit(random), v.tv = unit(random);
            s.Polys[i].TexNr = static_cast<int16_t>(i % 12);
        }
        s.NumLights = 8;
        for (int i = 0; i < s.NumLights; ++i) s.Lights[i].position = {coord(random), 5, 0};
        s.TexFilePath = "/x/Textures/bench.tex";
        s.Saved = false;
    }

    std::string folder_;
};

BenchScene& TheScene() {
    static BenchScene scene;
    return scene;
}

// The last polygon changes, so the comparison runs through the whole table before it finds it.
void ChangeTheLastPolygon() {
    Poly& last = Scene().Polys[MaxPolys - 1];
    last.Tri[1][1].y += 0.125f;
}

// One autosave as the interface thread sees it: the look that finds the change and copies the
// tables, and the look a quiet spell later that hands the copy to the writer.
void AutosaveOnTheInterfaceThread(benchmark::State& state) {
    TheScene();
    Autosaver saver;
    int64_t now = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ChangeTheLastPolygon();
        saver.WaitIdle();  // the previous write, outside the measured time
        state.ResumeTiming();
        saver.Look(now);
        saver.Look(now + AutosaveSchedule::QuietDelay);
        now += 2 * AutosaveSchedule::QuietDelay;
    }
    saver.WaitIdle();
    if (saver.PointsWritten() != static_cast<int>(state.iterations())) std::abort();
    saver.Finish();
}
// A fixed count: each iteration waits for a whole write outside the measured time.
BENCHMARK(AutosaveOnTheInterfaceThread)->Unit(benchmark::kMicrosecond)->Iterations(60);

// The look twice a second while the scene is unsaved but unchanged: the comparison alone.
void LookWithoutAChange(benchmark::State& state) {
    TheScene();
    Autosaver saver;
    saver.Look(0);
    int64_t now = 1;
    for (auto _ : state) saver.Look(now++);
    saver.Finish();
}
BENCHMARK(LookWithoutAChange)->Unit(benchmark::kMicrosecond);

// The writer's share, on its own thread: both texts, their check sums, three files replaced.
void WriteAPointOnTheWriter(benchmark::State& state) {
    TheScene();
    SceneSnapshot snapshot;
    TakeSnapshot(snapshot);
    const std::string folder = RecoveryFolder() + "/writer";
    int seq = 0;
    for (auto _ : state) {
        ++seq;
        WriteRecoveryPoint(folder, seq, snapshot, seq);
    }
    RemoveRecoveryFolder(folder);
}
BENCHMARK(WriteAPointOnTheWriter)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();
