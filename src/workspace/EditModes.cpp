#include "workspace/EditModes.h"

#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {
void ClearSelection() {
    SceneState& s = Scene();
    for (int i = 0; i < s.NumPolys; ++i) s.Polys[i].Sel = 0;
    s.NumSelPolys = 0;
    s.SelCenterValid = false;
    s.SelKind = 0;
}
}  // namespace

void WahlmodusClick(int index) {
    if (!Workspace().ModeListLive) return;
    SceneState& s = Scene();
    ClearSelection();
    s.NumPicked = 0;
    if (s.EditMode != 3) s.EditMode = index == 0 ? 1 : 2;
    UpdateMenus();
    RedrawView();
}

void NearMoveCheckClick() { Scene().NumNearPoints = 0; }
