/*
 * Builds the per-redraw projection from the camera in the scene state and the view settings, and
 * projects single points without the clip test. ToWholeTwips turns the float results into int32
 * twips, or reports that they cannot be.
 */
#include "workspace/Projection.h"

#include <cmath>
#include <limits>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/Workspace.h"

namespace {
bool ToWholeTwips(float v, int32_t& out) {
    if (!std::isfinite(v)) return false;
    // nearbyint rounds in the current rounding mode, normally to nearest with ties to even, so 2.5
    // gives 2 and 3.5 gives 4.
    const float rounded = std::nearbyint(v);
    // 2^31 is exactly representable; anything at or above it does not fit.
    if (rounded >= 2147483648.0f || rounded < -2147483648.0f) return false;
    out = static_cast<int32_t>(rounded);
    return true;
}
}  // namespace

ViewProjection MakeProjection(float viewWidth, float viewHeight) {
    SceneState& s = Scene();
    const Settings& set = Workspace().settings;
    // Pivot is copied below, so it is recomputed first when marked invalid.
    if (!s.PivotValid) ComputeCenter(0, 0);
    ViewProjection p;
    const float scale = static_cast<float>(set.PerspDist) * static_cast<float>(set.PixPerMeter);
    p.sx = scale * set.TwipsPerPixelX;
    p.sy = scale * set.TwipsPerPixelY;
    p.cx = std::nearbyint(viewWidth / 2);
    p.cy = std::nearbyint(viewHeight / 2);
    p.perspDist = set.PerspDist;
    p.pivot = s.Pivot;
    p.camRot = s.CamRot;
    p.camPos = s.CamPos;
    // Built as RotateAround builds its matrix: x, then y, then z.
    const bool turned = s.CamRot.x != 0 || s.CamRot.y != 0 || s.CamRot.z != 0;
    // An unturned camera keeps the default identity rows and a zero fourth row, so no products are
    // formed.
    if (turned) {
        Matrix4 m = IdentityMatrix();
        MatrixMultiply(m, m, RotateXMatrix(s.CamRot.x));
        MatrixMultiply(m, m, RotateYMatrix(s.CamRot.y));
        MatrixMultiply(m, m, RotateZMatrix(s.CamRot.z));
        for (int row = 0; row < 4; ++row)
            for (int col = 0; col < 3; ++col) p.rot[row][col] = m.m[row][col];
    }
    return p;
}

bool ProjectUnclipped(const ViewProjection& proj, Vec3 p, int32_t& x, int32_t& y) {
    const Vec3 r = CameraSpace(proj, p);
    const float depth = r.z + proj.perspDist;
    // A point in the eye's plane would divide by zero. Points behind the eye still get a mirrored
    // position, because depth is negative. Example: r.x 1, sx 1000 and depth 2 give 500 twips
    // right of cx.
    if (depth == 0) return false;
    return ToWholeTwips(proj.cx + r.x * proj.sx / depth, x) &&
           ToWholeTwips(proj.cy - r.y * proj.sy / depth, y);
}
