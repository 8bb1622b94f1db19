/*
 * Turns mouse, key and wheel events of the view into selection, corner picking, rubber-band
 * drawing and zoom on the shared scene and workspace state. A press stores its position in whole
 * twips and sets MousePressed, which the move and release handlers depend on. In EditMode 1 a move
 * with the button held draws an inverted rubber band, and the release selects the polygons in it
 * or, when none are added, toggles the polygon under the pointer. The mouse handlers do nothing in
 * the preview (ViewMode 2); the key handler only clears CtrlHeld there, and the wheel steps the
 * camera instead of zooming.
 */
#include "workspace/ViewEvents.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/Camera.h"
#include "workspace/MenuRules.h"
#include "workspace/PickRequests.h"
#include "workspace/Picking.h"
#include "workspace/ViewHost.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {
constexpr float ZoomFactor = 1.1f;

int32_t WholeTwips(float v) { return static_cast<int32_t>(std::nearbyint(v)); }

bool InPreview() { return Scene().ViewMode == 2; }

// A full table ignores the pick.
bool AppendPicked(const PickedPoint& p) {
    SceneState& s = Scene();
    if (s.NumPicked >= MaxPicked) return false;
    s.PickedPoints[s.NumPicked++] = p;
    return true;
}

// "Edit points" and "Edit points extended": the click picks a corner of an unselected polygon.
void PickCornerForEditing(int32_t x, int32_t y) {
    SceneState& s = Scene();
    const WorkspaceState& w = Workspace();
    const PickedPoint c = FindCornerAt(x, y, 0);
    if (c.PolyNr != -1) {
        bool taken = true;
        // With Ctrl the corner is added to the picked list; without it the corner replaces the
        // whole list.
        if (w.CtrlHeld) {
            taken = AppendPicked(c);
        } else {
            s.PickedPoints[0] = c;
            s.NumPicked = 1;
        }
        // SelKind 3 for the "points extended" mode (ModeListIndex 2) and 2 for the other modes; a
        // corner the full table refused leaves SelKind alone.
        if (taken) s.SelKind = w.ModeListIndex == 2 ? 3 : 2;
    } else if (!w.CtrlHeld) {
        s.NumPicked = 0;
        s.SelKind = 0;
    }
    s.NumNearPoints = 0;
}

void PickCornerForRequest(int32_t x, int32_t y) {
    const PickedPoint c = FindCornerAt(x, y, PickSelState());
    // A miss or a full table leaves the request open, so the user can click again.
    if (c.PolyNr != -1 && AppendPicked(c)) CompletePick();
}

void DrawBand(int32_t x1, int32_t y1, float x2, float y2) {
    if (ViewHost* host = TheViewHost())
        host->ViewCanvas().RectOutline(static_cast<float>(x1), static_cast<float>(y1), x2, y2,
                                       Colors::Black);
}

// A Ctrl-click on a selected polygon takes it out of the selection; the near-point list, built
// for the old selection, is rebuilt before the next move.
void Deselect(int16_t p) {
    SceneState& s = Scene();
    s.Polys[p].Sel = 0;
    s.NumSelPolys -= 1;
    s.SelCenterValid = false;
    s.SelKind = 1;
    s.NumNearPoints = 0;
}

void ClickPolygon(float x, float y) {
    // The pointer position is rounded to whole twips before the hit test.
    const int16_t p = FindPolyAt(WholeTwips(x), WholeTwips(y));
    if (p == -1) return;
    if (Scene().Polys[p].Sel == 1)
        Deselect(p);
    else
        SelectPoly(p);
}

// The scale is taken exactly (in double precision), so 15 × 1.1f = 16.5000004 goes up to 17 rather
// than being cut to 16.5 in single precision and then rounded down to the even 16.
void Zoom(bool in) {
    int16_t& ppm = Workspace().settings.PixPerMeter;
    const double factor = ZoomFactor;
    const double scaled = in ? ppm * factor : ppm / factor;
    const double rounded = std::nearbyint(scaled);
    // A result outside 1..INT16_MAX leaves the scale as it was, but the view is still redrawn:
    // zooming in from 32767 gives 36044, which is out of range.
    if (rounded >= 1 && rounded <= INT16_MAX) ppm = static_cast<int16_t>(rounded);
    RedrawView();
}

void ClearSelectionAndPicks() {
    DeselectAll();
    Scene().NumPicked = 0;
}
}  // namespace

void ViewMouseDown(float x, float y) {
    if (InPreview()) return;
    SceneState& s = Scene();
    WorkspaceState& w = Workspace();
    // End equals start, so the first move erases a band of zero size.
    w.PressPosX = w.BandEndX = WholeTwips(x);
    w.PressPosY = w.BandEndY = WholeTwips(y);
    w.MousePressed = true;
    if (s.EditMode == 2) PickCornerForEditing(w.PressPosX, w.PressPosY);
    if (s.EditMode == 3) PickCornerForRequest(w.PressPosX, w.PressPosY);
    UpdateMenus();
    // A press in mode 1 keeps the picture as it is, so the band can be drawn over it.
    if (s.EditMode != 1) RedrawView();
    if (s.EditMode != 3) SetViewDrawMode(DrawMode::Invert);
}

void ViewMouseMove(float x, float y) {
    if (InPreview()) return;
    WorkspaceState& w = Workspace();
    const bool banding = w.MousePressed && Scene().EditMode == 1;
    // A stray invert mode, left on by a press that started no band, is turned off and the picture
    // repaired.
    if (ViewDrawMode() == DrawMode::Invert && !banding) {
        SetViewDrawMode(DrawMode::Copy);
        RedrawView();
    }
    if (!banding) return;
    SetViewDrawMode(DrawMode::Invert);
    // Drawing the old band again in invert mode erases it, so the stored end may only be updated
    // after both draws.
    DrawBand(w.PressPosX, w.PressPosY, static_cast<float>(w.BandEndX),
             static_cast<float>(w.BandEndY));
    DrawBand(w.PressPosX, w.PressPosY, x, y);
    w.BandEndX = WholeTwips(x);
    w.BandEndY = WholeTwips(y);
}

void ViewMouseUp(float x, float y) {
    if (InPreview()) return;
    SceneState& s = Scene();
    WorkspaceState& w = Workspace();
    // Copy mode is restored even for a release without a press.
    SetViewDrawMode(DrawMode::Copy);
    if (!w.MousePressed) return;
    w.MousePressed = false;
    if (s.EditMode != 1) return;
    // Ctrl adds to the selection; otherwise the band or click starts a new one.
    if (!w.CtrlHeld) DeselectAll();
    const int16_t selectedBefore = s.NumSelPolys;
    // Compares the raw release position with the rounded press position: a press at 100.2 is
    // stored as 100, so a release at the same 100.2 counts as a drag.
    const bool dragged =
        x != static_cast<float>(w.PressPosX) || y != static_cast<float>(w.PressPosY);
    if (dragged && s.NumPolys > 0)
        SelectInRect(w.PressPosX, w.PressPosY, WholeTwips(x), WholeTwips(y));
    // A plain click, or a drag that added nothing, toggles the polygon under the release point.
    if (s.NumSelPolys == selectedBefore) ClickPolygon(x, y);
    UpdateMenus();
    RedrawView();
}

void ViewKeyDown(int keyCode) {
    SceneState& s = Scene();
    // Every key press clears CtrlHeld and only Ctrl sets it again, so pressing any other key ends
    // a Ctrl-click sequence.
    Workspace().CtrlHeld = false;
    if (InPreview()) return;
    switch (keyCode) {
        case ViewKeys::Enter:
            ClearSelectionAndPicks();
            UpdateMenus();
            RedrawView();
            break;
        case ViewKeys::Ctrl:
            Workspace().CtrlHeld = true;
            break;
        case ViewKeys::Esc:
            DeselectAll();
            s.SelKind = 0;
            EndPickRequest();
            break;
        case ViewKeys::KeypadPlus:
            Zoom(true);
            break;
        case ViewKeys::KeypadMinus:
            Zoom(false);
            break;
        default:
            break;
    }
}

void ViewWheel(int notches) {
    const bool away = notches > 0;
    // InPreview is checked for each notch; notches = -3 gives three steps towards the user and 0
    // does nothing.
    for (int n = std::abs(notches); n > 0; --n) {
        if (InPreview())
            MoveButtClick(away ? 4 : 5);
        else
            Zoom(away);
    }
}
