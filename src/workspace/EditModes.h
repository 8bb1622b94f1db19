#pragma once
// The click handlers of the edit-mode controls of the main window.

// Click of the edit-mode list `Wahlmodus` on entry `index` (0 polygons, 1 points, 2 points
// extended). Ignored while UpdateMenus sets the list itself.
void WahlmodusClick(int index);

// Click of the check box `NearMoveCheck`: the near-point list is rebuilt before the next move.
void NearMoveCheckClick();
