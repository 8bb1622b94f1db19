// Time of one preview frame of the generated 10000-polygon scene on each kind of the 3D device.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "RenderBenchScene.h"
#include "render/SoftwareDevice.h"
#include "render/gl/GlDevice.h"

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

// The OpenGL kind needs a display (run under xvfb-run); without one it reports an error.
void OpenGlKind(benchmark::State& state) {
    BenchScene scene = MakeBenchScene();
    auto device = CreateGlDevice();
    if (!device || !SetUpBenchDevice(*device, scene)) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    for (auto _ : state) {
        RenderBenchFrame(*device, scene);
        benchmark::DoNotOptimize(device->Frame());
    }
}
BENCHMARK(OpenGlKind)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// The OpenGL context needs the application object.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
