/*
 * Every drawing call becomes a DrawnShape that Add appends to shapes, stamped with the line width
 * and draw mode set at that moment. Clear is kept as a shape too, so SinceClear, Of and HasLine
 * look only at what was drawn after the last one. RecordingViewHost installs itself as the view
 * host for its lifetime and keeps copies of every menu state and counter set it is handed.
 */
#include "support/RecordingCanvas.h"

#include <cmath>

#include "workspace/Workspace.h"

void RecordingCanvas::Add(DrawnShape shape) {
    // Width and mode are read when the shape is recorded, so a later SetLineWidth or SetDrawMode
    // leaves shapes already kept unchanged.
    shape.lineWidth = lineWidth_;
    shape.mode = mode_;
    shapes.push_back(shape);
}

void RecordingCanvas::Clear() {
    ++clears;
    Add({DrawnShape::Kind::Clear});
}

void RecordingCanvas::Line(float x1, float y1, float x2, float y2, int32_t color) {
    Add({DrawnShape::Kind::Line, x1, y1, x2, y2, 0, color});
}

void RecordingCanvas::RectOutline(float x1, float y1, float x2, float y2, int32_t color) {
    Add({DrawnShape::Kind::Rect, x1, y1, x2, y2, 0, color});
}

void RecordingCanvas::Circle(float x, float y, float radius, int32_t color) {
    Add({DrawnShape::Kind::Circle, x, y, 0, 0, radius, color});
}

std::vector<DrawnShape> RecordingCanvas::SinceClear() const {
    size_t start = 0;
    // Keeps the index of the last Clear; with none, start stays 0 and the whole list comes back.
    for (size_t i = 0; i < shapes.size(); ++i)
        if (shapes[i].kind == DrawnShape::Kind::Clear) start = i;
    return {shapes.begin() + static_cast<std::ptrdiff_t>(start), shapes.end()};
}

std::vector<DrawnShape> RecordingCanvas::Of(DrawnShape::Kind kind,
                                            std::optional<int32_t> color) const {
    std::vector<DrawnShape> out;
    for (const DrawnShape& s : SinceClear())
        if (s.kind == kind && (!color || s.color == *color)) out.push_back(s);
    return out;
}

bool RecordingCanvas::HasLine(float x1, float y1, float x2, float y2, int32_t color) const {
    // Allows half a twip of slack on each coordinate to absorb float rounding.
    auto near = [](float a, float b) { return std::fabs(a - b) <= 0.5f; };
    for (const DrawnShape& s : Of(DrawnShape::Kind::Line, color)) {
        if (near(s.x1, x1) && near(s.y1, y1) && near(s.x2, x2) && near(s.y2, y2)) return true;
        if (near(s.x1, x2) && near(s.y1, y2) && near(s.x2, x1) && near(s.y2, y1)) return true;
    }
    return false;
}

RecordingViewHost::RecordingViewHost(float widthTwips, float heightTwips)
    : canvas(widthTwips, heightTwips) {
    InstallViewHost(this);
}

RecordingViewHost::~RecordingViewHost() { InstallViewHost(nullptr); }

void RecordingViewHost::ApplyMenus(const MenuState& menus) {
    lastMenus = menus;
    applied.push_back(menus);
    // Read during each ApplyMenus call, so its entries line up one for one with applied.
    modeListLiveWhileApplied.push_back(Workspace().ModeListLive);
    ++menuUpdates;
}

void RecordingViewHost::ShowCounters(int16_t polys, int16_t selected, int16_t lights) {
    polyCount = polys;
    selCount = selected;
    lightCount = lights;
    ++redraws;
}
