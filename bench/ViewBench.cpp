// The wireframe view and the hit tests on a generated scene of 10000 polygons, 100 of them
// selected, in a view of 1180 × 660 pixels shown in a window, as the program shows it. The floors
// of the redraw are QPainter drawing the same line segments into the same image: one batched
// drawLines call per colour, and one drawLine call per segment. The redraw and the batched floor
// are also timed in turns within one benchmark, so that their ratio holds on a busy machine. A
// click's hit test should stay under a millisecond.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QLine>
#include <QPainter>
#include <chrono>
#include <cmath>
#include <memory>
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

// The view inside a window on the screen, as the program has it.
struct ShownView {
    ShownView() {
        window.resize(ViewWidth + 40, ViewHeight + 40);
        box = new ViewBox(&window);
        box->setGeometry(20, 20, ViewWidth, ViewHeight);
        window.show();
        QApplication::processEvents();
    }
    QWidget window;
    ViewBox* box = nullptr;
};

// The segments of one edit-model draw, in drawing order, one run per colour.
struct ColourRun {
    int32_t color;
    std::vector<QLine> lines;
};

std::vector<ColourRun> RecordColourRuns(int& segmentCount) {
    SegmentRecorder recorder;
    {
        BenchHost host(recorder);
        DrawEditModel();
    }
    std::vector<ColourRun> runs;
    for (const SegmentRecorder::Segment& s : recorder.segments) {
        if (runs.empty() || runs.back().color != s.color) runs.push_back({s.color, {}});
        runs.back().lines.emplace_back(s.x1, s.y1, s.x2, s.y2);
    }
    segmentCount = static_cast<int>(recorder.segments.size());
    return runs;
}

void DrawRunsBatched(QImage& image, const std::vector<ColourRun>& runs) {
    image.fill(Qt::white);
    QPainter painter(&image);
    for (const ColourRun& run : runs) {
        painter.setPen(QPen(ColorFromBGR(run.color), 1));
        painter.drawLines(run.lines.data(), static_cast<int>(run.lines.size()));
    }
}

void RedrawEditModel(ViewBox& box) {
    DrawEditModel();
    benchmark::DoNotOptimize(box.Image().constBits());
}

void DrawEditModelShown(benchmark::State& state) {
    GenerateScene();
    ShownView view;
    BenchHost host(view.box->ViewCanvas());
    for (auto _ : state) RedrawEditModel(*view.box);
}
BENCHMARK(DrawEditModelShown)->Unit(benchmark::kMillisecond);

void FloorBatchedDrawLines(benchmark::State& state) {
    GenerateScene();
    int segments = 0;
    const std::vector<ColourRun> runs = RecordColourRuns(segments);
    QImage image(ViewWidth, ViewHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        DrawRunsBatched(image, runs);
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["segments"] = segments;
}
BENCHMARK(FloorBatchedDrawLines)->Unit(benchmark::kMillisecond);

void FloorQPainterPerLine(benchmark::State& state) {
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
BENCHMARK(FloorQPainterPerLine)->Unit(benchmark::kMillisecond);

// The redraw and the batched floor in turns; the counter "ratio" is redraw time / floor time.
void RedrawOverBatchedDrawLines(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    GenerateScene();
    int segments = 0;
    const std::vector<ColourRun> runs = RecordColourRuns(segments);
    QImage image(ViewWidth, ViewHeight, QImage::Format_RGB32);
    ShownView view;
    BenchHost host(view.box->ViewCanvas());
    Clock::duration redraw{}, floor{};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        RedrawEditModel(*view.box);
        const Clock::time_point middle = Clock::now();
        DrawRunsBatched(image, runs);
        benchmark::DoNotOptimize(image.constBits());
        redraw += middle - start;
        floor += Clock::now() - middle;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["redraw_ms"] = std::chrono::duration<double, std::milli>(redraw).count() / n;
    state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floor).count() / n;
    state.counters["ratio"] =
        std::chrono::duration<double>(redraw) / std::chrono::duration<double>(floor);
}
BENCHMARK(RedrawOverBatchedDrawLines)->Unit(benchmark::kMillisecond);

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
    // The view needs an application object; its window is shown on the offscreen platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
