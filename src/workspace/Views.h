#pragma once
// The wireframe views and the dispatch of every redraw.

// Draws the polygon model, the edit model or the rendered preview by ViewMode.
void RedrawView();
void DrawPolygonModel();
void DrawEditModel();
