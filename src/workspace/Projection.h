#pragma once
// The perspective projection shared by both wireframe views and by the picking that reads their
// cached screen corners. The eye sits PerspDist metres behind CamPos and looks along +z; in the
// plane through CamPos one metre is PixPerMeter pixels. Screen positions are twips from the view's
// top-left corner, x to the right, y downwards.
#include <cmath>
#include <cstdint>

#include "scene/Records.h"

// Everything a redraw projects with, computed once per redraw.
struct ViewProjection {
    float sx = 0, sy = 0;  // PerspDist × PixPerMeter × twips per pixel
    float cx = 0, cy = 0;  // the view's centre, whole twips
    float perspDist = 5;
    Vec3 pivot, camRot, camPos;
    float rot[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}};  // rows of the turn by camRot
};

struct ScreenPoint {
    float x = 0, y = 0;
    bool visible = false;  // in front of the eye's plane, at a finite position
};

// The projection for a view of this size (twips), from the current camera and settings.
// Brings Pivot up to date first.
ViewProjection MakeProjection(float viewWidth, float viewHeight);

// The point relative to the camera: turned about the pivot, then moved by -CamPos. The same
// arithmetic, in the same order, as RotateAround followed by the subtraction, so both give the
// same bits.
inline Vec3 CameraSpace(const ViewProjection& proj, Vec3 p) {
    const auto& r = proj.rot;
    const Vec3& c = proj.pivot;
    const float dx = p.x - c.x, dy = p.y - c.y, dz = p.z - c.z;
    const float x = dx * r[0][0] + dy * r[1][0] + dz * r[2][0] + 1.0f * r[3][0];
    const float y = dx * r[0][1] + dy * r[1][1] + dz * r[2][1] + 1.0f * r[3][1];
    const float z = dx * r[0][2] + dy * r[1][2] + dz * r[2][2] + 1.0f * r[3][2];
    return {(x + c.x) - proj.camPos.x, (y + c.y) - proj.camPos.y, (z + c.z) - proj.camPos.z};
}

// Clip test and screen position.
inline ScreenPoint Project(const ViewProjection& proj, Vec3 p) {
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

// Screen position without the clip test, to whole twips; false when it cannot be computed (the
// point lies in the eye's plane or the result leaves the whole-number range).
bool ProjectUnclipped(const ViewProjection& proj, Vec3 p, int32_t& x, int32_t& y);
