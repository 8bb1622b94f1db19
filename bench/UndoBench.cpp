// Undo on a scene of 10000 polygons and 1000 lights: the memory one step takes when 100 polygons
// move (target under 64 KB), the time to undo and redo the largest step there is, every polygon
// and every light changed (target under one frame, 16 ms), and the recording that runs once each
// command has returned (with nothing changed it runs after every redraw).
#include <benchmark/benchmark.h>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/Camera.h"
#include "workspace/UndoHistory.h"
#include "workspace/Workspace.h"

namespace {
// A floor of 100 x 100 tiles and 1000 point lights; nothing selected.
void BuildScene() {
    ResetScene();
    ResetWorkspace();
    SceneState& s = Scene();
    s.EditMode = 1;
    {
        MenuRefreshBatch batch;
        for (int i = 0; i < 100; ++i)
            for (int k = 0; k < 100; ++k) {
                const float x = float(i), z = float(k);
                AddPoly({x, 0, z}, {x, 0, z + 1}, {x + 1, 0, z + 1}, {x + 1, 0, z}, true, 3);
            }
    }
    s.NumLights = MaxLights;
    for (int16_t l = 0; l < MaxLights; ++l) {
        s.Lights[l].position = {float(l % 100), 3, float(l / 100)};
        s.LightOn[l] = true;
    }
    s.Saved = true;
    ResetUndoHistory();
}

// 100 polygons spread over the table (every 100th), so the step holds 100 separate runs.
void MoveHundredOfTenThousand(benchmark::State& state) {
    BuildScene();
    for (int16_t i = 0; i < MaxPolys; i += 100) SelectPoly(i);
    Scene().SelKind = 1;
    RecordSceneChanges();
    std::size_t steps = 0, before = UndoMemoryUsed();
    for (auto _ : state) {
        MoveButtClick(0);
        RecordSceneChanges({"Move"});
        ++steps;
    }
    state.counters["bytes_per_step"] = double(UndoMemoryUsed() - before) / double(steps);
}
BENCHMARK(MoveHundredOfTenThousand)->Unit(benchmark::kMicrosecond);

// Every polygon moved and every light changed: one step of both whole tables.
void MakeLargestStep() {
    BuildScene();
    SceneState& s = Scene();
    for (int16_t i = 0; i < s.NumPolys; ++i) TranslatePoly(i, {0.5f, 0, 0});
    for (int16_t l = 0; l < s.NumLights; ++l) s.Lights[l].range = 10;
    RecordSceneChanges({"Everything"});
}

void UndoAndRedoTheLargestStep(benchmark::State& state) {
    MakeLargestStep();
    for (auto _ : state) {
        UndoStep();
        RedoStep();
    }
    state.counters["step_bytes"] = double(UndoMemoryUsed());
    state.SetItemsProcessed(state.iterations() * 2);  // items/s: undos and redos per second
}
BENCHMARK(UndoAndRedoTheLargestStep)->Unit(benchmark::kMillisecond);

// The recording when nothing changed (camera moves, redraws).
void RecordNothingChanged(benchmark::State& state) {
    BuildScene();
    for (auto _ : state) benchmark::DoNotOptimize(RecordSceneChanges());
}
BENCHMARK(RecordNothingChanged)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
