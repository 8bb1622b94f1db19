#pragma once
// The rules that enable and check the menu items and controls from the scene state.
#include <cstdint>

#include "workspace/ViewHost.h"

// The states every rule gives for the current scene and window state. Items and controls that no
// rule names are listed as enabled too, so a host can apply the whole map.
MenuState ComputeMenuState();

// The entry the edit-mode list shows in `editMode`; in edit mode 2 it keeps `currentIndex`.
int32_t ModeListIndexFor(int32_t editMode, int32_t currentIndex);

// Computes the states, keeps the edit-mode mirrors in Workspace() in step and hands the states to
// the installed view host.
void UpdateMenus();
