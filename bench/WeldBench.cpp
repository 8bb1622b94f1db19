// "Connect near points" on 10000 selected polygons: a 100 × 100 floor of 1 m tiles whose corners
// were each nudged by up to 3 cm, welded with the offered distance 0.1. The floor is the plain
// loop of the definition (every vertex against every vertex of every other selected polygon),
// measured in the same run; the weld should be at least 20 times faster and well under a second.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "modelling/Weld.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/PlainConnectNearPoints.h"

namespace {
std::vector<Poly> NudgedFloor() {
    ResetScene();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> nudge(-0.03f, 0.03f);
    auto corner = [&](int i, int k) {
        return Vec3{static_cast<float>(i) + nudge(random), nudge(random),
                    static_cast<float>(k) + nudge(random)};
    };
    MenuRefreshBatch batch;
    for (int i = 0; i < 100; ++i)
        for (int k = 0; k < 100; ++k)
            AddPoly(corner(i, k), corner(i, k + 1), corner(i + 1, k + 1), corner(i + 1, k), false,
                    3);
    return {Scene().Polys.begin(), Scene().Polys.begin() + Scene().NumPolys};
}

template <void (*Weld)(float)>
void RunWeld(benchmark::State& state) {
    const std::vector<Poly> floor = NudgedFloor();
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(floor.begin(), floor.end(), Scene().Polys.begin());
        state.ResumeTiming();
        Weld(0.1f);
        benchmark::ClobberMemory();
    }
    state.counters["selected"] = Scene().NumSelPolys;
}

void ConnectNearPointsOf10000(benchmark::State& state) { RunWeld<ConnectNearPoints>(state); }
void FloorPlainQuadraticLoop(benchmark::State& state) { RunWeld<PlainConnectNearPoints>(state); }
}  // namespace

BENCHMARK(ConnectNearPointsOf10000)->Unit(benchmark::kMillisecond);
BENCHMARK(FloorPlainQuadraticLoop)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
