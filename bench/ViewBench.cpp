// The wireframe view and the hit tests on a generated scene of 10000 polygons, 100 of them
// selected, in a view of 1180 × 660 pixels. The floor of the redraw is QPainter drawing the same
// line segments straight into the same image; a click's hit test should stay under a millisecond.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/NearPoints.h"
#include "workspace/Picking.h"
#include "workspace/ViewHost.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/ViewBox.h"

namespace {
constexpr int ViewWidth = 1180;
constexpr int ViewHeight = 660;

// A 100 × 100 grid of 5 cm squares, gently waved, in front of the start camera; a 10 × 10 block
// in its middle is selected.
void GenerateScene() {
    ResetScene();
    ResetWorkspace();
    SceneState& s = Scene();
    s.CamPos = {0, 2, -5};
    s.ViewMode = 1;
    s.EditMode = 1;
    auto height = [](int i, int k) { return 0.1f * std::sin(i * 0.3f) * std::cos(k * 0.2f); };
    for (int i = 0; i < 100; ++i)
        for (int k = 0; k < 100; ++k) {
            const float x0 = -2.5f + i * 0.05f, x1 = x0 + 0.05f;
            const float z0 = -2.5f + k * 0.05f, z1 = z0 + 0.05f;
            AddPoly({x0, height(i, k), z0}, {x0, height(i, k + 1), z1},
                    {x1, height(i + 1, k + 1), z1}, {x1, height(i + 1, k), z0}, true, 3);
        }
    for (int i = 45; i < 55; ++i)
        for (int k = 45; k < 55; ++k) SelectPoly(static_cast<int16_t>(i * 100 + k));
}

class BenchHost : public ViewHost {
public:
    explicit BenchHost(Canvas& canvas) : canvas_(canvas) { InstallViewHost(this); }
    ~BenchHost() override { InstallViewHost(nullptr); }
    void ApplyMenus(const MenuState&) override {}
    Canvas& ViewCanvas() override { return canvas_; }
    void ShowCounters(int16_t, int16_t, int16_t) override {}

private:
    Canvas& canvas_;
};

// Keeps the lines a draw produces, in whole pixels, for the floor to draw again.
class SegmentRecorder : public Canvas {
public:
    struct Segment {
        int x1, y1, x2, y2;
        int32_t color;
    };
    void Clear() override { segments.clear(); }
    void Line(float x1, float y1, float x2, float y2, int32_t color) override {
        segments.push_back(
            {TwipsToPixels(x1), TwipsToPixels(y1), TwipsToPixels(x2), TwipsToPixels(y2), color});
    }
    void RectOutline(float, float, float, float, int32_t) override {}
    void Circle(float, float, float, int32_t) override {}
    void SetLineWidth(int) override {}
    void SetDrawMode(DrawMode) override {}
    float Width() const override { return ViewWidth * Workspace().settings.TwipsPerPixelX; }
    float Height() const override { return ViewHeight * Workspace().settings.TwipsPerPixelY; }
    std::vector<Segment> segments;
};

void DrawEditModelIntoQtCanvas(benchmark::State& state) {
    GenerateScene();
    ViewBox box;
    box.resize(ViewWidth, ViewHeight);
    BenchHost host(box.ViewCanvas());
    for (auto _ : state) {
        DrawEditModel();
        benchmark::DoNotOptimize(box.Image().constBits());
    }
}
BENCHMARK(DrawEditModelIntoQtCanvas)->Unit(benchmark::kMillisecond);

void FloorQPainterSameSegments(benchmark::State& state) {
    GenerateScene();
    SegmentRecorder recorder;
    {
        BenchHost host(recorder);
        DrawEditModel();
    }
    QImage image(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        int32_t color = -1;
        for (const SegmentRecorder::Segment& s : recorder.segments) {
            if (s.color != color) {
                color = s.color;
                painter.setPen(QPen(ColorFromBGR(color), 1));
            }
            painter.drawLine(s.x1, s.y1, s.x2, s.y2);
        }
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["segments"] = static_cast<double>(recorder.segments.size());
}
BENCHMARK(FloorQPainterSameSegments)->Unit(benchmark::kMillisecond);

// The hit tests read the corners cached by one draw.
void DrawOnceForHitTests() {
    GenerateScene();
    SegmentRecorder recorder;
    BenchHost host(recorder);
    DrawEditModel();
}

// A click on the grid with MinClickDiff 0: no early stop, the whole table is scanned.
void FindPolyAtFullScan(benchmark::State& state) {
    DrawOnceForHitTests();
    Workspace().settings.MinClickDiff = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FindPolyAt(8850, 6500));
}
BENCHMARK(FindPolyAtFullScan)->Unit(benchmark::kMicrosecond);

void FindCornerAtFullScan(benchmark::State& state) {
    DrawOnceForHitTests();
    Workspace().settings.MinClickDiff = 0;
    for (auto _ : state) benchmark::DoNotOptimize(FindCornerAt(8850, 6500, 0));
}
BENCHMARK(FindCornerAtFullScan)->Unit(benchmark::kMicrosecond);

// A band across the middle of the view; the selection it made is undone outside the timing.
void SelectInRectBand(benchmark::State& state) {
    DrawOnceForHitTests();
    DeselectAll();
    for (auto _ : state) {
        SelectInRect(6000, 6200, 12000, 6900);
        state.PauseTiming();
        state.counters["selected"] = Scene().NumSelPolys;
        DeselectAll();
        state.ResumeTiming();
    }
}
BENCHMARK(SelectInRectBand)->Unit(benchmark::kMicrosecond);

void BuildNearPointsOfTheSelection(benchmark::State& state) {
    DrawOnceForHitTests();
    for (auto _ : state) {
        BuildNearPoints();
        benchmark::DoNotOptimize(Scene().NumNearPoints);
    }
    state.counters["near"] = Scene().NumNearPoints;
}
BENCHMARK(BuildNearPointsOfTheSelection)->Unit(benchmark::kMillisecond);
}  // namespace

int main(int argc, char** argv) {
    // The view needs an application object; no window is shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
