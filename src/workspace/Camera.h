#pragma once
// The view camera and the buttons that step it, or step and turn the selection.

// MoveButt(0..5): "x +", "x -", "y +", "y -", "z +", "z -".
void MoveButtClick(int index);
// RotateButt(0..5): the same axes and directions as the position buttons.
void RotateButtClick(int index);
void PosResetClick();
void RotResetClick();
// The menu items "Polygon model" and "Edit model".
void ViewDGClick();
void ViewEditClick();
