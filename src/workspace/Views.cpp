/*
 * Draws the two wireframe views on the host's canvas and sends every redraw on by ViewMode,
 * reaching the rendered preview only through installed function pointers. A wireframe redraw
 * switches to copy mode, clears the canvas, projects each polygon's corners into the scene's
 * ScreenCorners cache, and draws unselected outlines, then selected ones, then picked-point
 * circles. Those circles read the cache the same pass has just filled, so they must come after the
 * polygons. The draw mode is kept in WorkspaceState as well as on the canvas, so ViewDrawMode
 * answers even with no host.
 */
#include "workspace/Views.h"

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/BusyPointer.h"
#include "workspace/Projection.h"
#include "workspace/UndoHistory.h"
#include "workspace/ViewHost.h"
#include "workspace/Workspace.h"

namespace {
PreviewHook previewRenderer = nullptr;
PreviewHook previewReleaser = nullptr;

// The projection is built once per redraw from the canvas size and shared by every draw call.
struct DrawContext {
    Canvas& canvas;
    ViewProjection proj;
    bool editModel;
};

// Projects the four corners of polygon i into the cache; a corner behind the eye keeps its old
// entry. Returns which corners are visible.
void ProjectCorners(const ViewProjection& proj, int16_t i, bool visible[4]) {
    ScreenQuad& q = Scene().ScreenCorners[i];
    for (int c = 0; c < 4; ++c) {
        const ScreenPoint p = Project(proj, CornerPos(i, c));
        visible[c] = p.visible;
        // A hidden corner keeps the last position seen for it, and the picked-point circles still
        // use that position.
        if (!p.visible) continue;
        q.x[c] = p.x;
        q.y[c] = p.y;
    }
}

void DrawMarkLine(DrawContext& ctx, Vec3 from, Vec3 to) {
    int32_t x1, y1, x2, y2;
    // The mark is dropped unless both ends project.
    if (!ProjectUnclipped(ctx.proj, from, x1, y1) || !ProjectUnclipped(ctx.proj, to, x2, y2))
        return;
    ctx.canvas.Line(static_cast<float>(x1), static_cast<float>(y1), static_cast<float>(x2),
                    static_cast<float>(y2), Colors::Green);
}

// The side from which the polygon is visible, one mark per triangle.
void DrawVisibleSideMarks(DrawContext& ctx, int16_t i) {
    const Poly& poly = Scene().Polys[i];
    for (int t = 0; t < 2; ++t) {
        const Vec3 c = TriangleCentroid(i, t);
        const Vec3 n = TriangleNormal(VertexPos(poly.Tri[t][0]), VertexPos(poly.Tri[t][1]),
                                      VertexPos(poly.Tri[t][2]));
        // Visibility 3 points along the normal, 2 against it, 1 draws a line through the centroid
        // both ways, and any other value draws nothing.
        switch (poly.Visibility) {
            case 3:
                DrawMarkLine(ctx, c, VectorAdd(c, n));
                break;
            case 2:
                DrawMarkLine(ctx, c, VectorSubtract(c, n));
                break;
            case 1:
                DrawMarkLine(ctx, VectorAdd(c, n), VectorSubtract(c, n));
                break;
            default:
                break;
        }
    }
}

void DrawPolygon(DrawContext& ctx, int16_t i, int32_t color) {
    bool visible[4];
    ProjectCorners(ctx.proj, i, visible);
    const ScreenQuad& q = Scene().ScreenCorners[i];
    for (int c = 0; c < 4; ++c) {
        // Wraps round, so corner 3 joins corner 0; an edge is drawn only when both of its corners
        // are visible.
        const int next = (c + 1) % 4;
        if (visible[c] && visible[next])
            ctx.canvas.Line(q.x[c], q.y[c], q.x[next], q.y[next], color);
    }
    if (!ctx.editModel) return;
    // The 0–2 diagonal is drawn only in the edit model.
    if (visible[0] && visible[2]) ctx.canvas.Line(q.x[0], q.y[0], q.x[2], q.y[2], color);
    if (Scene().Polys[i].Sel == 1) DrawVisibleSideMarks(ctx, i);
}

// Unselected outlines first, so that the selected ones lie on top.
void DrawPolygons(DrawContext& ctx) {
    const SceneState& s = Scene();
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 0) DrawPolygon(ctx, i, Colors::Blue);
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) DrawPolygon(ctx, i, Colors::Red);
}

void DrawPickedPoints(DrawContext& ctx) {
    const SceneState& s = Scene();
    for (int16_t k = 0; k < s.NumPicked; ++k) {
        const PickedPoint& pp = s.PickedPoints[k];
        // Entries with a polygon number out of range, such as a leftover -1, are skipped.
        if (pp.PolyNr < 0 || pp.PolyNr >= MaxPolys) continue;
        // A point of triangle 0 uses its own vertex number as the corner; a point of any other
        // triangle maps to corner 3.
        const int corner = pp.TriNr == 0 ? pp.VertNr : 3;
        const ScreenQuad& q = s.ScreenCorners[pp.PolyNr];
        ctx.canvas.Circle(q.x[corner], q.y[corner], MarkRadius, Colors::Red);
    }
}

// Directional lights have no position; lights that are switched off are drawn as well.
void DrawLights(DrawContext& ctx) {
    const SceneState& s = Scene();
    for (int16_t k = 0; k < s.NumLights; ++k) {
        const Light& light = s.Lights[k];
        if (light.dltType == 3) continue;
        const ScreenPoint p = Project(ctx.proj, light.position);
        if (!p.visible) continue;
        // The width goes back to 1 after each circle, so later lines stay thin.
        ctx.canvas.SetLineWidth(5);
        ctx.canvas.Circle(p.x, p.y, MarkRadius, Colors::Orange);
        ctx.canvas.SetLineWidth(1);
    }
}

void DrawAxes(DrawContext& ctx) {
    const ScreenPoint origin = Project(ctx.proj, MakeVec(0, 0, 0));
    if (!origin.visible) return;
    // Axes ten scene units long; none is drawn when the origin is behind the eye, and each one
    // only when its end is visible.
    const Vec3 ends[3] = {MakeVec(10, 0, 0), MakeVec(0, 10, 0), MakeVec(0, 0, 10)};
    for (const Vec3& end : ends) {
        const ScreenPoint e = Project(ctx.proj, end);
        if (e.visible) ctx.canvas.Line(origin.x, origin.y, e.x, e.y, Colors::Black);
    }
}

void DrawWireframe(bool editModel) {
    ViewHost* host = TheViewHost();
    if (!host) return;
    Canvas& canvas = host->ViewCanvas();
    // Kept for the whole redraw and released when the function returns.
    BusyPointer busy;
    // A whole redraw is a fresh picture with no rubber band in it: the band's invert mode, left on
    // by a press whose release never reached the view, would draw every line inverted (lines
    // drawn twice vanish), so the scene is always drawn plainly.
    SetViewDrawMode(DrawMode::Copy);
    canvas.Clear();
    DrawContext ctx{canvas, MakeProjection(canvas.Width(), canvas.Height()), editModel};
    DrawPolygons(ctx);
    if (editModel) DrawLights(ctx);
    DrawPickedPoints(ctx);
    if (editModel) DrawAxes(ctx);
    const SceneState& s = Scene();
    // Only the wireframe views write the counters; the preview leaves them as they are.
    host->ShowCounters(s.NumPolys, s.NumSelPolys, s.NumLights);
}
}  // namespace

void DrawPolygonModel() { DrawWireframe(false); }
void DrawEditModel() { DrawWireframe(true); }

void RedrawView() {
    // Runs for every redraw, including the preview and unknown modes.
    MarkUndoCheckDue();
    switch (Scene().ViewMode) {
        case 0:
            DrawPolygonModel();
            break;
        case 1:
            DrawEditModel();
            break;
        case 2:
            if (previewRenderer) previewRenderer();
            break;
        default:
            break;
    }
}

void SetPreviewRenderer(PreviewHook render) { previewRenderer = render; }
void SetPreviewReleaser(PreviewHook release) { previewReleaser = release; }

void ReleasePreviewIfAny() {
    if (previewReleaser) previewReleaser();
}

void SetViewDrawMode(DrawMode mode) {
    Workspace().InvertMode = mode == DrawMode::Invert;
    // The flag is set even without a host, so tests see the mode as well.
    if (ViewHost* host = TheViewHost()) host->ViewCanvas().SetDrawMode(mode);
}

DrawMode ViewDrawMode() { return Workspace().InvertMode ? DrawMode::Invert : DrawMode::Copy; }
