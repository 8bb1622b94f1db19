#pragma once
// Screen-space hit tests. They read the corners cached by the last wireframe draw only, so what
// can be clicked is what was drawn last. Positions are whole twips of the view.
#include <cstdint>

#include "scene/Records.h"

// The polygon whose projected centre is nearest to (x, y) within MaxClickDiff, or -1. A tie keeps
// the lower index; a centre within MinClickDiff ends the search at once.
int16_t FindPolyAt(int32_t x, int32_t y);

// The nearest corner within MaxClickDiff among the polygons whose Sel equals selState; PolyNr -1
// when nothing is found or the corner found is already picked. A corner within MinClickDiff ends
// only the scan of its own polygon.
PickedPoint FindCornerAt(int32_t x, int32_t y, int32_t selState);

// Selects every unselected polygon whose projected centre lies in the rectangle (borders
// included, corners in any order), then refreshes the menus.
void SelectInRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The corner's stored vertex: corners A, B, C are (0, 0..2), corner D is (1, 1).
PickedPoint CornerRef(int16_t poly, int corner);
