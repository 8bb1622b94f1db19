#include "workspace/EditModes.h"

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

void WahlmodusClick(int index) {
    WorkspaceState& w = Workspace();
    if (!w.ModeListLive) return;
    SceneState& s = Scene();
    w.ModeListIndex = index;
    DeselectAll();
    s.NumPicked = 0;
    // During a point-pick request the list is disabled and the mode stays.
    if (s.EditMode != 3) s.EditMode = index == 0 ? 1 : 2;
    UpdateMenus();
    RedrawView();
}

void NearMoveCheckClick() { Scene().NumNearPoints = 0; }
