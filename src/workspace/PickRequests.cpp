#include "workspace/PickRequests.h"

#include <array>
#include <cassert>
#include <cmath>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/NumberText.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {
const char* const ConnectMessage =
    "Please select first a point of a selected polygon and then a point of a not selected "
    "polygon.";

void AddSinglePolygon(const std::vector<Vec3>& p) { AddPoly(p[0], p[1], p[2], p[3], true, 3); }

// "Connect polygons together": the selection moves so that point 1 lands on point 2.
void ConnectPolygons(const std::vector<Vec3>& p) {
    SceneState& s = Scene();
    const Vec3 offset = VectorSubtract(p[1], p[0]);
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) TranslatePoly(i, offset);
    ComputeCenter(1, 0);
}

// "Connect points together": the selected polygons' vertices exactly at point 1 are welded onto
// point 2; vertices that are merely near stay.
void ConnectPoints(const std::vector<Vec3>& p) {
    SceneState& s = Scene();
    const Vec3 offset = VectorSubtract(p[1], p[0]);
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (s.Polys[i].Sel != 1) continue;
        for (int16_t t = 0; t < 2; ++t)
            for (int16_t v = 0; v < 3; ++v)
                if (WithinDist(VertexPos(s.Polys[i].Tri[t][v]), p[0], 0))
                    TranslateVertex(PickedPoint{i, t, v}, offset);
    }
}

void ShowLength(const std::vector<Vec3>& p) {
    const double distance = std::sqrt(static_cast<double>(DistSq(p[0], p[1])));
    ThePrompts().Message(
        "The distance between the two points is " + DoubleText(distance) + " meters.",
        MsgStyle::InfoOk);
}

void ShowCoordinates(const std::vector<Vec3>& p) {
    ThePrompts().Message("The coordinates of this point are: x: " + SingleText(p[0].x) +
                             ", y: " + SingleText(p[0].y) + ", z: " + SingleText(p[0].z),
                         MsgStyle::Ok);
}

struct ActionSlot {
    PickActionHandler handler;
    bool endsRequest;  // false: a dialog or the next request of a chain ends it
};

// Indexed by action code. The empty slots are filled by the subsystems that own those actions.
std::array<ActionSlot, PickActions::Last + 1>& ActionTable() {
    static std::array<ActionSlot, PickActions::Last + 1> table = {{
        {nullptr, true},           // 0: no request pending
        {AddSinglePolygon, true},  // 1: "Add a single polygon", started by AddPolyForm
        {nullptr, false},          // 2: "Add a floor": shows EditPosForm, whose OK ends it
        {nullptr, false},          // 3: "Add a curvature": the same
        {nullptr, false},          // 4: "Add a cuboid": the same
        {nullptr, false},          // 5: "Add a pyramid": the same
        {nullptr, false},          // 6: "Add a cylinder": the same
        {nullptr, false},          // 7: "Add a ball": the same
        {nullptr, true},           // 8: one texture laid across the selection (EditPolyForm)
        {ConnectPolygons, true},   // 9: "Connect polygons together"
        {ConnectPoints, true},     // 10: "Connect points together"
        {nullptr, true},           // 11: light position by clicking (LightForm)
        {nullptr, true},           // 12: light direction by clicking (LightForm)
        {ShowLength, true},        // 13: "Get length"
        {ShowCoordinates, true},   // 14: "Get coordinates"
        {nullptr, false},          // 15: export collision points; starts request 16
        {nullptr, false},          // 16: export start positions; starts request 17
        {nullptr, true},           // 17: export map area; writes the game map
    }};
    return table;
}

std::vector<Vec3> CollectedPositions() {
    const SceneState& s = Scene();
    std::vector<Vec3> points;
    for (int16_t k = 0; k < s.PickNeeded; ++k) {
        const PickedPoint& pp = s.PickedPoints[k];
        points.push_back(VertexPos(s.Polys[pp.PolyNr].Tri[pp.TriNr][pp.VertNr]));
    }
    return points;
}
}  // namespace

void InstallPickAction(int32_t code, PickActionHandler handler) {
    assert(code >= 1 && code <= PickActions::Last);
    ActionTable()[code].handler = handler;
}

void StartPickRequest(int32_t action, int16_t needed, const std::string& message, MsgStyle style) {
    SceneState& s = Scene();
    s.EditMode = 3;
    s.PickAction = action;
    s.PickNeeded = needed;
    ThePrompts().Message(message, style);
    UpdateMenus();
}

void CompletePick() {
    SceneState& s = Scene();
    if (s.NumPicked != s.PickNeeded) return;
    if (s.PickAction < 1 || s.PickAction > PickActions::Last) return;
    const std::vector<Vec3> points = CollectedPositions();
    Workspace().MousePressed = false;
    const ActionSlot& slot = ActionTable()[s.PickAction];
    assert(slot.handler && "pick action without a handler");
    if (slot.handler) slot.handler(points);
    if (slot.endsRequest) EndPickRequest();
}

// The picked corners are gone, so nothing may stay selected through them: a corner edit mode
// left behind, or a near-point list built from them, would let the next Position step move
// vertices that nothing shows as picked.
void EndPickRequest() {
    SceneState& s = Scene();
    s.EditMode = 1;
    s.PickAction = 0;
    s.NumPicked = 0;
    if (s.SelKind == 2 || s.SelKind == 3) s.SelKind = 0;
    s.NumNearPoints = 0;
    UpdateMenus();
    RedrawView();
}

int32_t PickSelState() {
    const SceneState& s = Scene();
    if (s.PickAction == PickActions::TextureSheet) return 1;
    const bool connect =
        s.PickAction == PickActions::ConnectPolys || s.PickAction == PickActions::ConnectPoints;
    return connect && s.NumPicked == 0 ? 1 : 0;
}

std::string PickCountMessage(int16_t needed) {
    return "Please select " + std::to_string(needed) +
           " points in the 3d scene to define the coordinates.";
}

void EditGetLenClick() {
    StartPickRequest(PickActions::GetLength, 2, "Please select two points to get their distance.",
                     MsgStyle::Ok);
}

void EditGetCoordClick() {
    StartPickRequest(PickActions::GetCoordinates, 1,
                     "Please select a point to see its coordinates.", MsgStyle::Ok);
}

void EditSzeneConnPolyClick() {
    Scene().Saved = false;
    StartPickRequest(PickActions::ConnectPolys, 2, ConnectMessage, MsgStyle::InfoOk);
}

void EditSzeneConnPointClick() {
    Scene().Saved = false;
    StartPickRequest(PickActions::ConnectPoints, 2, ConnectMessage, MsgStyle::InfoOk);
}
