#pragma once
// What the core handlers need from the main window: its menu states, the view's canvas and the
// three counters. MainForm implements it; tests install a recording double.
#include <cstdint>
#include <map>
#include <string>

#include "workspace/Canvas.h"

// Enabled and checked states by the object name of the menu item or control.
struct MenuState {
    std::map<std::string, bool> enabled;
    std::map<std::string, bool> checked;
    std::map<std::string, std::string> captions;  // items whose caption follows the state
};

class ViewHost {
public:
    virtual ~ViewHost() = default;
    virtual void ApplyMenus(const MenuState& menus) = 0;
    virtual Canvas& ViewCanvas() = 0;
    virtual void ShowCounters(int16_t polys, int16_t selected, int16_t lights) = 0;
};

// The host in use; null until the main window installs itself (core tests may leave it null).
ViewHost* TheViewHost();
void InstallViewHost(ViewHost* host);
