/*
 * Builds the main window's title name and its status line from the scene and workspace state.
 * StatusLineText chooses one of three texts: the preview text, the progress of a pending pick
 * request (named by RequestName, where any unlisted action code falls back to a generic name), or
 * the edit mode with the view's scale.
 */
#include "workspace/StatusLine.h"

#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/PickRequests.h"
#include "workspace/Workspace.h"

namespace {
// What each pending request builds or finds, by its action code.
const char* RequestName(int32_t action) {
    switch (action) {
        case PickActions::AddSinglePoly:
            return "Single polygon by clicking";
        case PickActions::AddFloor:
            return "Floor by clicking";
        case PickActions::AddCurvature:
            return "Curvature by clicking";
        case PickActions::AddCuboid:
            return "Cuboid by clicking";
        case PickActions::AddPyramid:
            return "Pyramid by clicking";
        case PickActions::AddCylinder:
            return "Cylinder by clicking";
        case PickActions::AddBall:
            return "Ball by clicking";
        case PickActions::TextureSheet:
            return "Texture across the selected polygons";
        case PickActions::ConnectPolys:
            return "Connect polygons together";
        case PickActions::ConnectPoints:
            return "Connect points together";
        case PickActions::LightPosition:
            return "Position of the light source";
        case PickActions::LightDirection:
            return "Direction of the light source";
        case PickActions::GetLength:
            return "Get length";
        case PickActions::GetCoordinates:
            return "Get coordinates";
        case PickActions::ExportCollision:
            return "Zantor map: collision points";
        case PickActions::ExportStartPositions:
            return "Zantor map: starting positions";
        case PickActions::ExportMapArea:
            return "Zantor map: map size";
        default:
            return "Picking points";
    }
}

std::string RequestProgress() {
    const SceneState& s = Scene();
    const std::string name = RequestName(s.PickAction);
    const std::string needed = std::to_string(s.PickNeeded);
    // With PickNeeded 4, NumPicked 4 gives "all 4 corners picked" and NumPicked 2 gives "pick
    // corner 3 of 4".
    if (s.NumPicked >= s.PickNeeded)
        return name + ": all " + needed + " corners picked — Esc cancels";
    return name + ": pick corner " + std::to_string(s.NumPicked + 1) + " of " + needed +
           " — Enter starts over, Esc cancels";
}

const char* EditModeName() {
    // Every EditMode other than 2, including 3 with no pending pick, is named "Edit polygons"; in
    // mode 2 the list index 2 picks the extended name.
    if (Scene().EditMode != 2) return "Edit polygons";
    return Workspace().ModeListIndex == 2 ? "Edit points extended" : "Edit points";
}
}  // namespace

std::string SceneTitleName() {
    const std::string& path = Scene().ScenePath;
    if (path.empty()) return "Untitled";
    const std::string name = FileTitle(path);
    // When FileTitle yields nothing, the whole path is shown instead of an empty title.
    return name.empty() ? path : name;
}

std::string StatusLineText() {
    const SceneState& s = Scene();
    // Checked first, so a pending pick request is not shown while the rendered preview is on.
    if (s.ViewMode == 2) return "Rendered preview — the mouse wheel and z + / z - move the camera";
    // EditMode 3 with PickAction 0 falls through to the edit-mode text.
    if (s.EditMode == 3 && s.PickAction != 0) return RequestProgress();
    return std::string(EditModeName()) + " — scale " +
           std::to_string(Workspace().settings.PixPerMeter) + " pixels per metre";
}
