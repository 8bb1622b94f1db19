#pragma once
// The perspective projection shared by both wireframe views and by the picking that reads their
// cached screen corners. The eye sits PerspDist metres behind CamPos and looks along +z; in the
// plane through CamPos one metre is PixPerMeter pixels. Screen positions are twips from the view's
// top-left corner, x to the right, y downwards.
#include <cstdint>

#include "scene/Records.h"

struct ViewProjection {
    float sx = 0, sy = 0;  // PerspDist × PixPerMeter × twips per pixel
    float cx = 0, cy = 0;  // the view's centre, whole twips
    float perspDist = 5;
    Vec3 pivot, camRot, camPos;
};

struct ScreenPoint {
    float x = 0, y = 0;
    bool visible = false;  // in front of the eye's plane, at a finite position
};

// The projection for a view of this size (twips), from the current camera and settings.
// Brings Pivot up to date first.
ViewProjection MakeProjection(float viewWidth, float viewHeight);

// The point relative to the camera: turned about the pivot, then moved by -CamPos.
Vec3 CameraSpace(const ViewProjection& proj, Vec3 p);

// Clip test and screen position.
ScreenPoint Project(const ViewProjection& proj, Vec3 p);

// Screen position without the clip test, to whole twips; false when it cannot be computed (the
// point lies in the eye's plane or the result leaves the whole-number range).
bool ProjectUnclipped(const ViewProjection& proj, Vec3 p, int32_t& x, int32_t& y);
