// One texture laid across 10000 selected polygons: the completion of the three-corner request
// (ProjectTexture, with its message answered at once). Target: well under 100 ms. The polygons
// form a ball, so most corners lie off the sheet's plane and are moved onto it first.
#include <benchmark/benchmark.h>

#include "appearance/TextureProjection.h"
#include "modelling/CurvedGenerators.h"
#include "platform/Prompts.h"
#include "scene/SceneState.h"

namespace {
class SilentPrompts : public Prompts {
public:
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest&) override { return {}; }
    void SetBusy(bool) override {}
};

void ProjectTextureOverABall(benchmark::State& state) {
    SilentPrompts prompts;
    InstallPrompts(&prompts);
    ResetScene();
    Scene().EditMode = 1;
    AddBall({}, 5, 100, 100);
    const std::vector<Vec3> sheet = {{-5, 5, -5}, {5, 5, -5}, {-5, -5, -5}};
    for (auto _ : state) {
        ProjectTexture(sheet, 0, 1);
        benchmark::DoNotOptimize(Scene().Polys[0].Tri[0][0].tu);
    }
    state.counters["selected"] = Scene().NumSelPolys;
    InstallPrompts(nullptr);
}
}  // namespace

BENCHMARK(ProjectTextureOverABall)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
