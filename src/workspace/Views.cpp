#include "workspace/Views.h"

#include "scene/SceneState.h"
#include "workspace/ViewHost.h"

// For now the views only clear the picture box and refresh the counters.
namespace {
void ClearAndCount() {
    ViewHost* host = TheViewHost();
    if (!host) return;
    host->ViewCanvas().Clear();
    const SceneState& s = Scene();
    host->ShowCounters(s.NumPolys, s.NumSelPolys, s.NumLights);
}
}  // namespace

void RedrawView() { ClearAndCount(); }
void DrawPolygonModel() { ClearAndCount(); }
void DrawEditModel() { ClearAndCount(); }
