#pragma once
// The near-point list: the stored vertices of unselected polygons that follow a move step of the
// selection or of the picked corners, each with the share of the step it follows.
#include <cstdint>

// Fills NearPoints for the current SelKind: 1 the vertices within MaxMovDiff of a selected
// polygon's corner (weight 1); 2 those within MaxMovDiff of a picked corner (weight 1); 3 those
// within MaxXMovDiff of a picked corner, weighted 1 - s / r² by their squared distance s.
// NumNearPoints ends as -1 when nothing was listed.
void BuildNearPoints();

// Moves every selected polygon, and with withNear the near points, by the step.
void MoveSelection(float dx, float dy, float dz, bool withNear);

// Moves every listed vertex by its share of the step.
void MoveNearPoints(float dx, float dy, float dz);
