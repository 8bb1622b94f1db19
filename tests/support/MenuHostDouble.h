#pragma once
// A view host that remembers the menu states it was given and what the window state was at that
// moment; its canvas only counts clears.
#include <vector>

#include "workspace/ViewHost.h"
#include "workspace/Workspace.h"

class CountingCanvas : public Canvas {
public:
    void Clear() override { ++clears; }
    void Line(float, float, float, float, int32_t) override {}
    void RectOutline(float, float, float, float, int32_t) override {}
    void Circle(float, float, float, int32_t) override {}
    void SetLineWidth(int) override {}
    void SetDrawMode(DrawMode) override {}
    float Width() const override { return 12015; }
    float Height() const override { return 6615; }
    int clears = 0;
};

class MenuHostDouble : public ViewHost {
public:
    MenuHostDouble() { InstallViewHost(this); }
    ~MenuHostDouble() override { InstallViewHost(nullptr); }

    void ApplyMenus(const MenuState& menus) override {
        applied.push_back(menus);
        modeListLiveWhileApplied.push_back(Workspace().ModeListLive);
    }
    Canvas& ViewCanvas() override { return canvas; }
    void ShowCounters(int16_t, int16_t, int16_t) override { ++counterUpdates; }

    std::vector<MenuState> applied;
    std::vector<bool> modeListLiveWhileApplied;
    CountingCanvas canvas;
    int counterUpdates = 0;
};
