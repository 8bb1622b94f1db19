#pragma once
// The wireframe views and the dispatch of every redraw.
#include "workspace/Canvas.h"

// Draws the polygon model, the edit model or the rendered preview by ViewMode.
void RedrawView();
// Redraw the view completely, refresh the cached screen corners and write the three counters.
void DrawPolygonModel();
void DrawEditModel();

// The rendered preview lives in the render subsystem, which installs these; until then the
// preview draws nothing and has nothing to release.
using PreviewHook = void (*)();
void SetPreviewRenderer(PreviewHook render);
void SetPreviewReleaser(PreviewHook release);
void ReleasePreviewIfAny();

// Radius of the light and picked-point circles, twips.
inline constexpr float MarkRadius = 100;

// The view's drawing mode (copy or invert), kept so the mouse handlers can ask for it.
void SetViewDrawMode(DrawMode mode);
DrawMode ViewDrawMode();
