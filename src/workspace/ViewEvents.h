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
// The key release is the main window's (MainWindowRules.h).
