#pragma once
// What the mouse and the keyboard do in the view. Positions are twips of the view (origin at its
// top-left corner, y downwards); keys are the classic virtual key codes below.

namespace ViewKeys {
constexpr int Enter = 13;
constexpr int Ctrl = 17;
constexpr int Esc = 27;
constexpr int KeypadPlus = 107;
constexpr int KeypadMinus = 109;
}  // namespace ViewKeys

void ViewMouseDown(float x, float y);
void ViewMouseMove(float x, float y);
void ViewMouseUp(float x, float y);
void ViewKeyDown(int keyCode);
// The mouse wheel, in whole notches (positive away from the user): in the wireframe views each
// notch zooms as one press of the keypad's plus (away) or minus (towards); in the rendered
// preview each notch steps the camera as one click of "z +" (away) or "z -" (towards).
void ViewWheel(int notches);
// The key release is the main window's (MainWindowRules.h).
