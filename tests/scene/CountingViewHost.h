#pragma once
// A view host that only counts: how often the menus were applied and the view was redrawn.
#include "workspace/ViewHost.h"

class CountingViewHost : public ViewHost {
public:
    CountingViewHost() { InstallViewHost(this); }
    ~CountingViewHost() override { InstallViewHost(nullptr); }

    void ApplyMenus(const MenuState&) override { ++menuUpdates; }
    Canvas& ViewCanvas() override { return canvas_; }
    void ShowCounters(int16_t, int16_t, int16_t) override { ++redraws; }

    int menuUpdates = 0;
    int redraws = 0;  // every redraw ends with the counters

private:
    struct NullCanvas : Canvas {
        void Clear() override {}
        void Line(float, float, float, float, int32_t) override {}
        void RectOutline(float, float, float, float, int32_t) override {}
        void Circle(float, float, float, int32_t) override {}
        void SetLineWidth(int) override {}
        void SetDrawMode(DrawMode) override {}
        float Width() const override { return 0; }
        float Height() const override { return 0; }
    } canvas_;
};
