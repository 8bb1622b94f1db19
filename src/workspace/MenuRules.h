#pragma once
// The rules that enable and check the menu items and controls from the scene state.
#include "workspace/ViewHost.h"

// The states every rule gives for the current scene and window state.
MenuState ComputeMenuState();

// Computes the states, keeps the edit-mode mirrors in Workspace() in step and hands the states to
// the installed view host.
void UpdateMenus();
