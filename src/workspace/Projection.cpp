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
    return p;
}

Vec3 CameraSpace(const ViewProjection& proj, Vec3 p) {
    return VectorSubtract(RotateAround(p, proj.pivot, proj.camRot), proj.camPos);
}

ScreenPoint Project(const ViewProjection& proj, Vec3 p) {
    const Vec3 r = CameraSpace(proj, p);
    ScreenPoint out;
    out.visible = r.z > -proj.perspDist;
    if (!out.visible) return out;
    const float depth = r.z + proj.perspDist;
    out.x = proj.cx + r.x * proj.sx / depth;
    out.y = proj.cy - r.y * proj.sy / depth;
    // A point so far off that its position overflows (or a camera turned about such a pivot)
    // has no place on the screen.
    out.visible = std::isfinite(out.x) && std::isfinite(out.y);
    return out;
}

bool ProjectUnclipped(const ViewProjection& proj, Vec3 p, int32_t& x, int32_t& y) {
    const Vec3 r = CameraSpace(proj, p);
    const float depth = r.z + proj.perspDist;
    if (depth == 0) return false;
    return ToWholeTwips(proj.cx + r.x * proj.sx / depth, x) &&
           ToWholeTwips(proj.cy - r.y * proj.sy / depth, y);
}
