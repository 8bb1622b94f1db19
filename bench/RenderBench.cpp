// Time of one preview frame of the generated 10000-polygon scene on each kind of the 3D device,
// at 640 × 480 and 1280 × 720, and of a frame of the walk through it at 1280 × 720. Compare the
// kinds by their ratio within one run: the machine's load moves both. "Time" is the wall-clock
// time of a frame, "CPU" the processor time of all the program's threads (the OpenGL driver's
// own threads included), which a busy machine disturbs less.
#include <string>

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "RenderBenchScene.h"
#include "render/SoftwareDevice.h"
#include "render/gl/GlDevice.h"

namespace {

struct Size {
    int width, height;
    std::string Name() const { return std::to_string(width) + "x" + std::to_string(height); }
};

constexpr Size Sizes[] = {{640, 480}, {1280, 720}};
constexpr Size WalkSize = {1280, 720};

// Frames from the preview's camera, or (walking) from the player's eye moving on every frame.
void TimeFrames(benchmark::State& state, Device& device, const BenchScene& scene, Size size,
                bool walking) {
    if (!SetUpBenchDevice(device, scene, size.width, size.height)) {
        state.SkipWithError("no target of that size");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        if (walking) device.SetTransform(TransformKind::View, WalkView(frame++));
        RenderBenchFrame(device, scene);
        benchmark::DoNotOptimize(device.Frame());
    }
}

void SoftwareKind(benchmark::State& state, Size size, int threads, bool walking) {
    BenchScene scene = MakeBenchScene();
    SoftwareDevice device(threads);
    TimeFrames(state, device, scene, size, walking);
}

// The OpenGL kind needs a display (run under xvfb-run); without one it reports an error.
void OpenGlKind(benchmark::State& state, Size size, bool walking) {
    BenchScene scene = MakeBenchScene();
    auto device = CreateGlDevice();
    if (!device) {
        state.SkipWithError("no OpenGL context");
        return;
    }
    TimeFrames(state, *device, scene, size, walking);
}

void Register(const std::string& name, auto function) {
    benchmark::RegisterBenchmark(name.c_str(), function)
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime()
        ->UseRealTime();
}

void RegisterAll() {
    for (Size size : Sizes) {
        for (int threads : {1, 2})
            Register("Software/" + size.Name() + "/threads:" + std::to_string(threads),
                     [=](benchmark::State& s) { SoftwareKind(s, size, threads, false); });
        Register("OpenGl/" + size.Name(), [=](benchmark::State& s) { OpenGlKind(s, size, false); });
    }
    Register("Walk/Software/" + WalkSize.Name() + "/threads:2",
             [](benchmark::State& s) { SoftwareKind(s, WalkSize, 2, true); });
    Register("Walk/OpenGl/" + WalkSize.Name(),
             [](benchmark::State& s) { OpenGlKind(s, WalkSize, true); });
}

}  // namespace

// The OpenGL context needs the application object.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    RegisterAll();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
