/*
 * Gives the settings, the camera and the modes their start values. StartUpDefaults sets the
 * screen's twips per pixel before calling StartSettings, because the click distances are derived
 * from it.
 */
#include "workspace/StartUp.h"

#include <cmath>

#include "render/DeviceSetup.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/EditModes.h"
#include "workspace/MenuRules.h"
#include "workspace/UndoHistory.h"
#include "workspace/Workspace.h"

int16_t MeanTwipsPerPixel(float twipsPerPixelX, float twipsPerPixelY) {
    // 14 and 15 average to 14.5, which rounds to 14 under the default ties-to-even mode; 15 and 16
    // give 16.
    return static_cast<int16_t>(std::nearbyint((twipsPerPixelX + twipsPerPixelY) / 2));
}

void StartSettings(Settings& set) {
    set.MoveDiff = 0.25f;
    set.RotateDiff = 5;
    set.PixPerMeter = 100;
    set.MaxMovDiff = 0.1f;
    set.MaxXMovDiff = 2;
    // With TwipsPerPixel 15 these are 300 and 30 twips, that is 20 and 2 pixels.
    set.MaxClickDiff = 20.0f * set.TwipsPerPixel;
    set.MinClickDiff = 2.0f * set.TwipsPerPixel;
}

void StartUpDefaults(float twipsPerPixelX, float twipsPerPixelY) {
    SetMenuRefreshHook(&UpdateMenus);
    Settings& set = Workspace().settings;
    set.PerspDist = 5;
    set.TwipsPerPixelX = twipsPerPixelX;
    set.TwipsPerPixelY = twipsPerPixelY;
    set.TwipsPerPixel = MeanTwipsPerPixel(twipsPerPixelX, twipsPerPixelY);
    StartSettings(set);

    SceneState& s = Scene();
    s.CamPos = {0, 2, -5};

    Graphics().ActIntens = 1;

    s.ViewMode = 0;
    Workspace().PaintAllowed = true;
    s.EditMode = 1;
    s.SelKind = 0;
    Workspace().ModeListLive = true;
    s.Saved = true;
}

void StartUpEditControls() {
    WorkspaceState& w = Workspace();
    w.ModeListIndex = 0;
    WahlmodusClick(0);
    // The flag is set before the handler, which runs only when the box was not already ticked.
    if (!w.NearMoveChecked) {
        w.NearMoveChecked = true;
        NearMoveCheckClick();
    }
    // Reset after the handlers so that their changes become the starting point, not a step to
    // undo.
    ResetUndoHistory();
    // Shows the ticked box; no rule changes anything here.
    UpdateMenus();
}
