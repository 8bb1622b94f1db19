/*
 * Keeps one WorkspaceState for the process behind a function-local pointer.
 */
#include "workspace/Workspace.h"

#include <memory>

#include "scene/PolyOps.h"
#include "workspace/MenuRules.h"

namespace {
std::unique_ptr<WorkspaceState>& Instance() {
    static std::unique_ptr<WorkspaceState> state = std::make_unique<WorkspaceState>();
    return state;
}
}  // namespace

WorkspaceState& Workspace() { return *Instance(); }

void ResetWorkspace() {
    // References from an earlier Workspace() call dangle after this replacement.
    Instance() = std::make_unique<WorkspaceState>();
    SetMenuRefreshHook(&UpdateMenus);
}
