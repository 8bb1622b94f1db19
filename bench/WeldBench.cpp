// "Connect near points" on 10000 selected polygons in four layouts, each welded with the offered
// distance 0.1 and, in the same run, by the plain loops of the definition (every vertex against
// every vertex of every other selected polygon), the floor the weld is compared with. The weld
// should be at least 20 times faster than the plain loops in every layout.
//
//   Sparse           a 100 × 100 floor of 1 m tiles, every corner nudged by up to 3 cm
//   Dense            a 100 × 100 floor of 1 mm tiles: all 10000 polygons within 0.1 m
//   DenseCentimetre  a 100 × 100 floor of 1 cm tiles: each corner within 0.1 m of about 300
//   Stacked          100 copies of a 10 × 10 floor of 5 cm tiles: every corner shared by up to
//                    400 vertices, and the stacks within 0.1 m of each other
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "modelling/Weld.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/PlainConnectNearPoints.h"

namespace {
struct Layout {
    int columns, rows, layers;
    float tile, nudge;
};

constexpr Layout Sparse{100, 100, 1, 1.0f, 0.03f};
constexpr Layout Dense{100, 100, 1, 0.001f, 0.0003f};
constexpr Layout DenseCentimetre{100, 100, 1, 0.01f, 0.0003f};
constexpr Layout Stacked{10, 10, 100, 0.05f, 0};

// Every polygon draws its own nudges, so the corners that tiles share lie apart unless the
// nudge is 0.
std::vector<Poly> Build(const Layout& layout) {
    ResetScene();
    std::mt19937 random(7);
    std::uniform_real_distribution<float> nudge(-layout.nudge, layout.nudge);
    auto corner = [&](int i, int k) {
        if (layout.nudge == 0) return MakeVec(i * layout.tile, 0, k * layout.tile);
        return MakeVec(i * layout.tile + nudge(random), nudge(random),
                       k * layout.tile + nudge(random));
    };
    MenuRefreshBatch batch;
    for (int layer = 0; layer < layout.layers; ++layer)
        for (int i = 0; i < layout.columns; ++i)
            for (int k = 0; k < layout.rows; ++k)
                AddPoly(corner(i, k), corner(i, k + 1), corner(i + 1, k + 1), corner(i + 1, k),
                        false, 3);
    return {Scene().Polys.begin(), Scene().Polys.begin() + Scene().NumPolys};
}

template <void (*WeldFn)(float)>
void Run(benchmark::State& state, const Layout& layout) {
    const std::vector<Poly> start = Build(layout);
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(start.begin(), start.end(), Scene().Polys.begin());
        state.ResumeTiming();
        WeldFn(0.1f);
        benchmark::ClobberMemory();
    }
    state.counters["selected"] = Scene().NumSelPolys;
}

void Weld(benchmark::State& state, const Layout& layout) { Run<ConnectNearPoints>(state, layout); }
void Plain(benchmark::State& state, const Layout& layout) {
    Run<PlainConnectNearPoints>(state, layout);
}
}  // namespace

BENCHMARK_CAPTURE(Weld, Sparse, Sparse)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Plain, Sparse, Sparse)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Weld, Dense, Dense)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Plain, Dense, Dense)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(Weld, DenseCentimetre, DenseCentimetre)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Plain, DenseCentimetre, DenseCentimetre)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Weld, Stacked, Stacked)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Plain, Stacked, Stacked)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
