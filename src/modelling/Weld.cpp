/*
 * Welds the close corners of selected polygons. EditSzeneConnNearPointClick asks for a positive
 * distance. ConnectNearPoints builds WeldClusters over the selected polygons' vertices, calls
 * WeldTo for every vertex id in turn, and writes the merged positions back once at the end.
 */
#include "modelling/Weld.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "modelling/ToolNumbers.h"
#include "modelling/WeldClusters.h"
#include "platform/Prompts.h"
#include "scene/SceneState.h"
#include "workspace/BusyPointer.h"
#include "workspace/Views.h"

namespace {
std::vector<int16_t> SelectedPolys() {
    const SceneState& s = Scene();
    std::vector<int16_t> selected;
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) selected.push_back(i);
    return selected;
}
}  // namespace

void ConnectNearPoints(float d) {
    BusyPointer busy;
    WeldClusters clusters(SelectedPolys(), d);
    // Ids run six per polygon in the index order SelectedPolys gives, which matches the anchor
    // order of the plain loops.
    for (int32_t anchor = 0; anchor < clusters.VertexCount(); ++anchor) clusters.WeldTo(anchor);
    clusters.WriteBack();
    Scene().Saved = false;
}

void EditSzeneConnNearPointClick() {
    Prompts& prompts = ThePrompts();
    prompts.Message(ConnectNoticeMessage, MsgStyle::InfoOk);
    const std::string answer = prompts.Input(ConnectDistancePrompt, TypedNumberText(0.1));
    // An empty answer ends the command with no message.
    if (answer.empty()) return;
    const std::optional<float> distance = ReadTypedSingle(answer);
    // A text that does not read, zero and negative distances all give "Invalid!".
    if (!distance || *distance <= 0) {
        prompts.Message(InvalidDistanceMessage, MsgStyle::ErrorOk);
        return;
    }
    ConnectNearPoints(*distance);
    RedrawView();
    prompts.Message(ConnectedMessage, MsgStyle::InfoOk);
}
