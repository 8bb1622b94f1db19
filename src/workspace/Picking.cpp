/*
 * Hit tests on the screen corners cached in the scene state. Each polygon's four projected corners
 * give it one clickable centre (their average) and four clickable corners. Distances are compared
 * squared, against the squares of the MaxClickDiff and MinClickDiff settings, so no square roots
 * are taken. FindCornerAt also checks the list of picked points, so a corner cannot be collected
 * twice. SelectInRect hands each hit to SelectPoly and then refreshes the menus.
 */
#include "workspace/Picking.h"

#include <vector>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/BusyPointer.h"
#include "workspace/MenuRules.h"
#include "workspace/Workspace.h"

namespace {
struct ScreenCentre {
    float x, y;
};

// The mean of the four cached corners, not a projected 3D centre: corners (0,0), (40,0), (40,20)
// and (0,20) give (20,10).
ScreenCentre Centre(const ScreenQuad& q) {
    return {(q.x[0] + q.x[1] + q.x[2] + q.x[3]) / 4, (q.y[0] + q.y[1] + q.y[2] + q.y[3]) / 4};
}

float SquaredDistance(float x, float y, float px, float py) {
    const float dx = x - px;
    const float dy = y - py;
    return dx * dx + dy * dy;
}

bool Between(float v, float a, float b) { return (a <= v && v <= b) || (b <= v && v <= a); }

bool AlreadyPicked(const PickedPoint& p) {
    const SceneState& s = Scene();
    for (int16_t k = 0; k < s.NumPicked; ++k)
        if (s.PickedPoints[k] == p) return true;
    return false;
}
}  // namespace

PickedPoint CornerRef(int16_t poly, int corner) {
    if (corner < 3) return {poly, 0, static_cast<int16_t>(corner)};
    return {poly, 1, 1};
}

int16_t FindPolyAt(int32_t x, int32_t y) {
    BusyPointer busy;
    const SceneState& s = Scene();
    const Settings& set = Workspace().settings;
    const float maxSq = set.MaxClickDiff * set.MaxClickDiff;
    const float minSq = set.MinClickDiff * set.MinClickDiff;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    int16_t answer = -1;
    float best = 0;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        const ScreenCentre c = Centre(s.ScreenCorners[i]);
        const float d = SquaredDistance(fx, fy, c.x, c.y);
        // Written as !(d < …) so that a NaN distance, for which every comparison is false, is
        // skipped too. Example: MaxClickDiff 100 gives maxSq 10000, and a centre 60 right of and
        // 80 below the click has d = 10000, so it is not taken.
        if (!(d < maxSq) || (answer != -1 && !(d < best))) continue;
        answer = i;
        best = d;
        if (d < minSq) break;
    }
    return answer;
}

PickedPoint FindCornerAt(int32_t x, int32_t y, int32_t selState) {
    BusyPointer busy;
    const SceneState& s = Scene();
    const Settings& set = Workspace().settings;
    const float maxSq = set.MaxClickDiff * set.MaxClickDiff;
    const float minSq = set.MinClickDiff * set.MinClickDiff;
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    PickedPoint answer{-1, 0, 0};
    float best = 0;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (s.Polys[i].Sel != selState) continue;
        const ScreenQuad& q = s.ScreenCorners[i];
        for (int c = 0; c < 4; ++c) {
            const float d = SquaredDistance(fx, fy, q.x[c], q.y[c]);
            if (!(d < maxSq) || (answer.PolyNr != -1 && !(d < best))) continue;
            answer = CornerRef(i, c);
            best = d;
            if (d < minSq) break;
        }
    }
    // The picked check comes after the search, so when the nearest corner is already picked the
    // result is -1, even if another unpicked corner lies within reach.
    if (answer.PolyNr != -1 && AlreadyPicked(answer)) answer.PolyNr = -1;
    return answer;
}

void SelectInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    {
        BusyPointer busy;
        SceneState& s = Scene();
        const float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
        const float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
        std::vector<int16_t> marked;
        for (int16_t i = 0; i < s.NumPolys; ++i) {
            if (s.Polys[i].Sel != 0) continue;
            const ScreenCentre c = Centre(s.ScreenCorners[i]);
            if (Between(c.x, fx1, fx2) && Between(c.y, fy1, fy2)) marked.push_back(i);
        }
        // The scan ends before any SelectPoly call, so each test reads Sel and the corners as they
        // were before selection began.
        for (int16_t i : marked) SelectPoly(i);
    }
    UpdateMenus();
}
