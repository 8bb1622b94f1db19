#pragma once
// The operations on single polygons that the tools share. None redraws the view; only AddPoly
// refreshes the menus. Indexes are below NumPolys unless said otherwise.
#include <cstdint>

#include "scene/Records.h"

inline constexpr const char* MaxPolysMessage =
    "The maximum number of polygons is reached. You are not able to add any more.";

// The menu refresh that AddPoly calls; the workspace sets it when the program starts. Without one
// AddPoly refreshes nothing.
void SetMenuRefreshHook(void (*refresh)());

// While one lives, AddPoly leaves the menus alone, so a generator appending many polygons
// refreshes them once: when the outermost batch ends, or before AddPoly shows its message.
class MenuRefreshBatch {
public:
    MenuRefreshBatch();
    ~MenuRefreshBatch();
    MenuRefreshBatch(const MenuRefreshBatch&) = delete;
    MenuRefreshBatch& operator=(const MenuRefreshBatch&) = delete;
};

// Appends the polygon A B C D (selected unless noSelect), or, with a full table, drops it and
// tells the user once until MaxPolysWarned is cleared. Always refreshes the menus (at once, or
// at the end of the batch it runs in).
void AddPoly(const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& p4, bool noSelect,
             int32_t visibility);
// Appends a copy of the polygon moved by the offset; selected when noSelect is 0. With a full
// table nothing happens and the result is false.
bool DuplicatePoly(int16_t index, int16_t noSelect, const Vec3& offset);
// Removes the polygon and closes the gap. The caller corrects NumSelPolys.
void DeletePoly(int16_t index);
// Marks an unselected polygon selected.
void SelectPoly(int16_t index);
void DeselectAll();
// A number that changes when the selected polygons change, or what they carry (texture, its
// turn, material, visible sides); the dialogs that show the selection follow it by this.
uint64_t SelectionFingerprint();
void TranslatePoly(int16_t index, const Vec3& offset);
// Moves only the one stored vertex named; the other stored copy of corner A or C stays.
void TranslateVertex(const PickedPoint& ref, const Vec3& offset);
// Front-only and back-only swap; visible from both sides stays.
void FlipVisibility(int16_t index);

struct TexCoord {
    float tu = 0, tv = 0;
    bool operator==(const TexCoord&) const = default;
};

// Corners 0, 1, 2 are A, B, C; any higher corner is D.
Vec3 CornerPos(int16_t index, int16_t corner);
TexCoord CornerTexCoord(int16_t index, int16_t corner);
Vec3 TriangleCentroid(int16_t index, int16_t triangle);

// Scope 0 all polygons, otherwise the selected ones; kind 0 the centre of the bounding box,
// 1 its minimum corner, 2 its maximum corner. Stores into Pivot (scope 0) or SelCenter.
void ComputeCenter(int32_t scope, int32_t kind);
