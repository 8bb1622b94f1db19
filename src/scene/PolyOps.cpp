/*
 * Edits the polygon table in the scene state that Scene() returns. Edits that change what a save
 * writes clear Saved, and AddPoly, DuplicatePoly and TranslatePoly also clear PivotValid, so
 * ComputeCenter must run again before Pivot is used. A count of live MenuRefreshBatch objects lets
 * AddPoly put off its menu refresh and mark it owed.
 */
#include "scene/PolyOps.h"

#include <algorithm>

#include "platform/Prompts.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"

namespace {
void (*menuRefresh)() = nullptr;
// Nesting depth of live MenuRefreshBatch objects; only the outermost one's destructor brings it
// back to zero and pays an owed refresh.
int openBatches = 0;
// Cleared by every refresh, so a refresh paid before AddPoly's message is not repeated when the
// batch ends.
bool refreshOwed = false;

void RefreshMenus() {
    refreshOwed = false;
    if (menuRefresh) menuRefresh();
}

void RefreshMenusOrOwe() {
    if (openBatches > 0) {
        refreshOwed = true;
    } else {
        RefreshMenus();
    }
}

Vertex MakeVertex(const Vec3& p) {
    Vertex v;
    v.x = p.x;
    v.y = p.y;
    v.z = p.z;
    return v;
}

void Offset(Vertex& v, const Vec3& offset) {
    v.x += offset.x;
    v.y += offset.y;
    v.z += offset.z;
}

void OffsetAll(Poly& poly, const Vec3& offset) {
    for (auto& tri : poly.Tri)
        for (Vertex& v : tri) Offset(v, offset);
}

const Vertex& CornerVertex(int16_t index, int16_t corner) {
    const Poly& poly = Scene().Polys[index];
    // Corner D exists only as Tri[1][1]; A and C are read from triangle 0 even though triangle 1
    // holds copies of them.
    return corner <= 2 ? poly.Tri[0][corner] : poly.Tri[1][1];
}
}  // namespace

void SetMenuRefreshHook(void (*refresh)()) { menuRefresh = refresh; }

MenuRefreshBatch::MenuRefreshBatch() { ++openBatches; }

MenuRefreshBatch::~MenuRefreshBatch() {
    if (--openBatches == 0 && refreshOwed) RefreshMenus();
}

void AddPoly(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, bool noSelect,
             int32_t visibility) {
    Poly poly;
    poly.Tri[0][0] = MakeVertex(p1);
    poly.Tri[0][1] = MakeVertex(p2);
    poly.Tri[0][2] = MakeVertex(p3);
    poly.Tri[1][0] = MakeVertex(p3);
    poly.Tri[1][1] = MakeVertex(p4);
    poly.Tri[1][2] = MakeVertex(p1);
    poly.Visibility = visibility;

    SceneState& s = Scene();
    if (s.NumPolys < MaxPolys) {
        const int16_t slot = s.NumPolys++;
        s.Polys[slot] = poly;
        if (!noSelect) SelectPoly(slot);
        s.Saved = false;
        s.PivotValid = false;
    } else if (!s.MaxPolysWarned) {
        if (refreshOwed) RefreshMenus();  // the box shows the menus as the table now is
        ThePrompts().Message(MaxPolysMessage, MsgStyle::InfoOk);
        s.MaxPolysWarned = true;
    }
    // Runs on every path, so the menus refresh even when a full table dropped the polygon.
    RefreshMenusOrOwe();
}

bool DuplicatePoly(int16_t index, int16_t noSelect, const Vec3& offset) {
    SceneState& s = Scene();
    if (s.NumPolys >= MaxPolys) return false;
    // The copy is built in the first free slot and counted only afterwards; index is below
    // NumPolys, so the source is never that slot.
    Poly& copy = s.Polys[s.NumPolys];
    copy = s.Polys[index];
    // Sel is set either way because the copied source may itself be selected; only a selected copy
    // adds to NumSelPolys.
    if (noSelect != 0) {
        copy.Sel = 0;
    } else {
        copy.Sel = 1;
        ++s.NumSelPolys;
    }
    OffsetAll(copy, offset);
    ++s.NumPolys;
    s.PivotValid = false;
    s.Saved = false;
    return true;
}

void DeletePoly(int16_t index) {
    SceneState& s = Scene();
    // Moves every later polygon one place down: removing index 5 of 8 copies slots 6 and 7 to 5
    // and 6, and NumPolys becomes 7.
    std::copy(s.Polys.begin() + index + 1, s.Polys.begin() + s.NumPolys, s.Polys.begin() + index);
    --s.NumPolys;
    s.Saved = false;
    // The picked corners and the near-point list name polygons by index; after the shift they
    // would name other polygons, so they are emptied.
    s.NumPicked = 0;
    s.NumNearPoints = 0;
}

void SelectPoly(int16_t index) {
    SceneState& s = Scene();
    s.Polys[index].Sel = 1;
    // Counts one more selected polygon without looking at Sel, which is why the polygon must start
    // unselected.
    ++s.NumSelPolys;
    s.SelCenterValid = false;
    s.SelKind = 1;
    s.NumNearPoints = 0;
}

void DeselectAll() {
    SceneState& s = Scene();
    for (int i = 0; i < s.NumPolys; ++i) s.Polys[i].Sel = 0;
    s.NumSelPolys = 0;
    s.SelCenterValid = false;
    s.SelKind = 0;
}

void TranslatePoly(int16_t index, const Vec3& offset) {
    SceneState& s = Scene();
    OffsetAll(s.Polys[index], offset);
    s.PivotValid = false;
    s.Saved = false;
}

void TranslateVertex(const PickedPoint& ref, const Vec3& offset) {
    SceneState& s = Scene();
    Offset(s.Polys[ref.PolyNr].Tri[ref.TriNr][ref.VertNr], offset);
    s.Saved = false;
}

void FlipVisibility(int16_t index) {
    SceneState& s = Scene();
    int32_t& visibility = s.Polys[index].Visibility;
    // Any other value, such as 1 for both sides, stays as it is, yet the scene is still marked
    // unsaved.
    if (visibility == 3) {
        visibility = 2;
    } else if (visibility == 2) {
        visibility = 3;
    }
    s.Saved = false;
}

Vec3 CornerPos(int16_t index, int16_t corner) { return VertexPos(CornerVertex(index, corner)); }

TexCoord CornerTexCoord(int16_t index, int16_t corner) {
    const Vertex& v = CornerVertex(index, corner);
    return {v.tu, v.tv};
}

Vec3 TriangleCentroid(int16_t index, int16_t triangle) {
    const auto& tri = Scene().Polys[index].Tri[triangle];
    const Vec3 sum = VectorAdd(VectorAdd(VertexPos(tri[0]), VertexPos(tri[1])), VertexPos(tri[2]));
    return VectorScale(sum, 0.33333334f);
}

void ComputeCenter(int32_t scope, int32_t kind) {
    SceneState& s = Scene();
    Vec3 lo, hi;
    bool first = true;
    for (int i = 0; i < s.NumPolys; ++i) {
        const Poly& poly = s.Polys[i];
        if (scope != 0 && poly.Sel != 1) continue;
        for (const auto& tri : poly.Tri) {
            for (const Vertex& v : tri) {
                if (first) {
                    lo = hi = VertexPos(v);
                    first = false;
                    continue;
                }
                lo = {std::min(lo.x, v.x), std::min(lo.y, v.y), std::min(lo.z, v.z)};
                hi = {std::max(hi.x, v.x), std::max(hi.y, v.y), std::max(hi.z, v.z)};
            }
        }
    }
    // With no polygon in scope lo and hi keep their zero defaults and the result is the origin; lo
    // (-2,0,0) and hi (4,2,0) give the centre (1,1,0).
    const Vec3 result = kind == 1 ? lo : kind == 2 ? hi : VectorScale(VectorAdd(lo, hi), 0.5f);
    if (scope != 0) {
        s.SelCenter = result;
        s.SelCenterValid = true;
    } else {
        s.Pivot = result;
        s.PivotValid = true;
    }
}

uint64_t SelectionFingerprint() {
    const SceneState& s = Scene();
    uint64_t hash = 1469598103934665603ull;  // FNV-1a over what a selected polygon shows
    auto mix = [&hash](int64_t value) {
        hash ^= static_cast<uint64_t>(value);
        hash *= 1099511628211ull;
    };
    // Both counts go in first, so adding or removing any polygon changes the number; vertex
    // positions are never mixed, so moving the selection leaves it alone.
    mix(s.NumPolys);
    mix(s.NumSelPolys);
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        const Poly& p = s.Polys[i];
        if (p.Sel == 0) continue;
        mix(i);
        mix(p.TexNr);
        mix(p.TexRot);
        mix(p.MatNr);
        mix(p.Visibility);
    }
    return hash;
}
