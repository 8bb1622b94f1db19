#pragma once
// A Canvas double that keeps every primitive with its colour, line width and drawing mode, and a
// view host around it that records the menu states and counters it is handed: the one view host
// of the tests.
#include <optional>
#include <vector>

#include "workspace/Canvas.h"
#include "workspace/ViewHost.h"

struct DrawnShape {
    enum class Kind { Clear, Line, Rect, Circle } kind = Kind::Line;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // a circle keeps its centre in x1, y1
    float radius = 0;
    int32_t color = 0;
    int lineWidth = 1;
    DrawMode mode = DrawMode::Copy;
};

class RecordingCanvas : public Canvas {
public:
    RecordingCanvas(float widthTwips = 12000, float heightTwips = 6000)
        : width_(widthTwips), height_(heightTwips) {}

    void Clear() override;
    void Line(float x1, float y1, float x2, float y2, int32_t color) override;
    void RectOutline(float x1, float y1, float x2, float y2, int32_t color) override;
    void Circle(float x, float y, float radius, int32_t color) override;
    void SetLineWidth(int pixels) override { lineWidth_ = pixels; }
    void SetDrawMode(DrawMode mode) override { mode_ = mode; }
    float Width() const override { return width_; }
    float Height() const override { return height_; }

    DrawMode Mode() const { return mode_; }
    // Everything since the last Clear (the Clear itself first).
    std::vector<DrawnShape> SinceClear() const;
    std::vector<DrawnShape> Of(DrawnShape::Kind kind, std::optional<int32_t> color = {}) const;
    // A line between the two points in either direction, within half a twip.
    bool HasLine(float x1, float y1, float x2, float y2, int32_t color) const;

    std::vector<DrawnShape> shapes;
    int clears = 0;

private:
    void Add(DrawnShape shape);

    float width_, height_;
    int lineWidth_ = 1;
    DrawMode mode_ = DrawMode::Copy;
};

class RecordingViewHost : public ViewHost {
public:
    explicit RecordingViewHost(float widthTwips = 12000, float heightTwips = 6000);
    ~RecordingViewHost() override;

    void ApplyMenus(const MenuState& menus) override;
    Canvas& ViewCanvas() override { return canvas; }
    void ShowCounters(int16_t polys, int16_t selected, int16_t lights) override;

    RecordingCanvas canvas;
    MenuState lastMenus;
    std::vector<MenuState> applied;  // every menu state, in order
    // Whether the mode list took clicks at the moment each menu state was applied.
    std::vector<bool> modeListLiveWhileApplied;
    int menuUpdates = 0;
    int redraws = 0;  // every wireframe draw ends with the counters
    int16_t polyCount = -1, selCount = -1, lightCount = -1;
};
