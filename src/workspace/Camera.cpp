/*
 * Turns the six step buttons into a vector along one axis and applies it according to the scene's
 * selection kind. Kind 0 moves or turns the camera, kind 1 moves or turns the selected polygons,
 * and kinds 2 and 3 only move the near points. Every handler works on the shared Scene() and
 * Workspace() state and redraws the view at the end. The near-point list is built only when its
 * count is zero, so clearing that count elsewhere forces a rebuild before the next move.
 */
#include "workspace/Camera.h"

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/NearPoints.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {
constexpr double DegreesToRadians = 0.017453;

// Even indexes step in the positive direction, odd ones in the negative; 0-1 x, 2-3 y, 4-5 z.
Vec3 AxisStep(int index, float amount) {
    // Example: index 3 with amount 0.5 is odd, giving -0.5, and 3 / 2 = 1 selects y, so the step
    // is (0, -0.5, 0); any index from 4 up falls to z.
    const float signed_ = index % 2 == 0 ? amount : -amount;
    switch (index / 2) {
        case 0:
            return MakeVec(signed_, 0, 0);
        case 1:
            return MakeVec(0, signed_, 0);
        default:
            return MakeVec(0, 0, signed_);
    }
}

void EnsureNearPoints() {
    if (Scene().NumNearPoints == 0) BuildNearPoints();
}

void TurnSelection(Vec3 angles) {
    SceneState& s = Scene();
    // The selection centre is the pivot for every vertex, so it is computed here only when it is
    // not already marked valid.
    if (!s.SelCenterValid) ComputeCenter(1, 0);
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        Poly& poly = s.Polys[i];
        if (poly.Sel != 1) continue;
        for (auto& tri : poly.Tri)
            for (Vertex& v : tri) {
                const Vec3 p = RotateAround(VertexPos(v), s.SelCenter, angles);
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
            }
    }
    // The vertices moved, so the pivot no longer holds and the scene now has unsaved changes.
    s.PivotValid = false;
    s.Saved = false;
}

void ChooseWireframe(int32_t viewMode) {
    SceneState& s = Scene();
    // Leaving view mode 2 puts back the camera kept in the workspace before the new mode is set.
    if (s.ViewMode == 2) {
        s.CamPos = Workspace().EditCamPos;
        s.CamRot = Workspace().EditCamRot;
    }
    s.ViewMode = viewMode;
    UpdateMenus();
    SetViewDrawMode(DrawMode::Copy);
    ReleasePreviewIfAny();
    RedrawView();
}
}  // namespace

void MoveButtClick(int index) {
    SceneState& s = Scene();
    const Vec3 step = AxisStep(index, Workspace().settings.MoveDiff);
    switch (s.SelKind) {
        case 0:
            s.CamPos = VectorAdd(s.CamPos, step);
            break;
        case 1:
            EnsureNearPoints();
            // The centre moves with the selection, so a later turn pivots about the moved polygons
            // without computing the centre again.
            s.SelCenter = VectorAdd(s.SelCenter, step);
            MoveSelection(step.x, step.y, step.z, Workspace().NearMoveChecked);
            break;
        case 2:
        case 3:
            EnsureNearPoints();
            MoveNearPoints(step.x, step.y, step.z);
            break;
        default:
            break;
    }
    RedrawView();
}

void RotateButtClick(int index) {
    SceneState& s = Scene();
    // The product is taken with the constant as written and only then kept in single precision.
    const float angle = static_cast<float>(Workspace().settings.RotateDiff * DegreesToRadians);
    const Vec3 angles = AxisStep(index, angle);
    switch (s.SelKind) {
        case 0:
            s.CamRot = VectorAdd(s.CamRot, angles);
            break;
        case 1:
            TurnSelection(angles);
            break;
        default:
            break;  // a single picked point is not turned
    }
    RedrawView();
}

void PosResetClick() {
    // The camera goes back to five units along negative z; the rotation is left as it is.
    Scene().CamPos = MakeVec(0, 0, -5);
    RedrawView();
}

void RotResetClick() {
    Scene().CamRot = MakeVec(0, 0, 0);
    RedrawView();
}

void ViewDGClick() { ChooseWireframe(0); }
void ViewEditClick() { ChooseWireframe(1); }
