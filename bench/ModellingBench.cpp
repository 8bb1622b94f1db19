// Building 10000 polygons with the generators, in the main window (every menu refresh reaches its
// menu items, as in the program). Target: well under 100 ms for a build. The last case appends
// the same 10000 polygons one AddPoly at a time outside any batch, refreshing the menus after
// each: what the batch saves.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <memory>

#include "modelling/CurvedGenerators.h"
#include "modelling/Generators.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"

namespace {
// Answers Yes to the curvature's question and OK to the full-table message.
class YesPrompts : public Prompts {
public:
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Yes;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest&) override { return {}; }
    void SetBusy(bool) override {}
};

const std::array<Vec3, 4> Floor = {Vec3{0, 0, 10}, Vec3{10, 0, 10}, Vec3{10, 0, 0}, Vec3{0, 0, 0}};

template <typename Build>
void Measure(benchmark::State& state, Build build) {
    for (auto _ : state) {
        state.PauseTiming();
        ResetScene();
        Scene().EditMode = 1;
        state.ResumeTiming();
        build();
        benchmark::DoNotOptimize(Scene().NumPolys);
    }
    state.counters["polygons"] = Scene().NumPolys;
}

void Plate100x100(benchmark::State& state) {
    Measure(state, [] { AddPlate(Floor, 100, 100, 3); });
}
void CuboidOverflowingTheTable(benchmark::State& state) {
    Measure(state, [] { AddCuboid({Vec3{0, 0, 0}, Vec3{1, 1, 1}}, 41, 41); });
}
void Curvature100x100(benchmark::State& state) {
    Measure(state, [] { AddCurvature(Floor, 100, 100, 2); });
}
void Cylinder100x100(benchmark::State& state) {
    Measure(state, [] { AddCylinder({Vec3{0, 0, 0}, Vec3{2, 3, 2}}, 100, 100); });
}
void Ball100x100(benchmark::State& state) {
    Measure(state, [] { AddBall({}, 1, 100, 100); });
}
void BallOfTheLargestCounts(benchmark::State& state) {
    Measure(state, [] { AddBall({}, 1, 32767, 32767); });
}
void AddPolyOneByOneUnbatched(benchmark::State& state) {
    Measure(state, [] {
        for (int i = 0; i < 10000; ++i) {
            const float x = static_cast<float>(i % 100), z = static_cast<float>(i / 100);
            AddPoly({x, 0, z}, {x + 1, 0, z}, {x + 1, 0, z + 1}, {x, 0, z + 1}, false, 3);
        }
    });
}
}  // namespace

BENCHMARK(Plate100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(CuboidOverflowingTheTable)->Unit(benchmark::kMillisecond);
BENCHMARK(Curvature100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(Cylinder100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(Ball100x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BallOfTheLargestCounts)->Unit(benchmark::kMillisecond);
BENCHMARK(AddPolyOneByOneUnbatched)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    YesPrompts prompts;
    InstallPrompts(&prompts);
    StartUpDefaults(15, 15);
    auto form = std::make_unique<MainForm>();
    StartUpEditControls();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    form.reset();
    InstallPrompts(nullptr);
    return 0;
}
