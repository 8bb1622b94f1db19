#pragma once
// "Optimze object": removes the polygons that have collapsed to a line or a point and moves the
// scene so that its bounding box starts at the origin.

// The menu command (no question, no message). Empties the picked corners and the near-point
// list, whose polygon indexes the removal would shift. Should the move take a position beyond
// the single range, "Invalid!" is shown and nothing changes.
void EditSzeneOptimizeClick();
