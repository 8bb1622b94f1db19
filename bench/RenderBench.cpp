// Time of one preview frame of the generated 10000-polygon scene on each kind of the 3D device.
#include <benchmark/benchmark.h>

#include "RenderBenchScene.h"
#include "render/SoftwareDevice.h"

namespace {

void SoftwareKind(benchmark::State& state) {
    BenchScene scene = MakeBenchScene();
    SoftwareDevice device(static_cast<int>(state.range(0)));
    if (!SetUpBenchDevice(device, scene)) {
        state.SkipWithError("no 640 x 480 target");
        return;
    }
    for (auto _ : state) {
        RenderBenchFrame(device, scene);
        benchmark::DoNotOptimize(device.Frame());
    }
}
BENCHMARK(SoftwareKind)
    ->Arg(1)
    ->Arg(2)
    ->ArgName("threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
