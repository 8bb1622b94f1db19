/*
 * Holds the main window's size arithmetic in twips, the Ctrl release over the view, and the
 * information box for ZantorInfoText.
 */
#include "workspace/MainWindowRules.h"

#include <cmath>

#include "platform/Prompts.h"
#include "workspace/Workspace.h"

const char* const ZantorInfoText =
    "Zantor is a 3D first-person shooter game by the author of NorrikCAD. You can get it from "
    "the author's web site.\n\n"
    "With the export functions of NorrikCAD (\"Export/Render\", \"Export\") you can create your "
    "own levels for Zantor.";

TwipSize MinimumOuterSize(float viewLeft, float viewTop, float twipsPerPixelX,
                          float twipsPerPixelY) {
    // Rounded to whole twips: viewLeft 120 with 15 twips per pixel gives 120 + 705 × 15 = 10695
    // wide.
    return {std::nearbyint(viewLeft + 705 * twipsPerPixelX),
            std::nearbyint(viewTop + 500 * twipsPerPixelY)};
}

TwipSize ViewSizeFor(TwipSize outer, float viewLeft, float viewTop) {
    // An outer size of 12000 × 9000 with viewLeft 120 and viewTop 600 gives 11760 × 7920.
    return {outer.width - 2 * viewLeft, outer.height - viewTop - 4 * viewLeft};
}

void ViewKeyUp(int keyCode) {
    if (keyCode == KeyCodeCtrl) Workspace().CtrlHeld = false;
}

void ShowZantorInfo() { ThePrompts().Message(ZantorInfoText, MsgStyle::InfoOk, ZantorInfoTitle); }
