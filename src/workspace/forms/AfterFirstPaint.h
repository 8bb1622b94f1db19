#pragma once
// Work that the window's first paint does not need waits until that paint has reached the
// screen, so the window shows as early as it can.
#include <functional>

class QWidget;

// Runs `job` once, from the event loop, after the first paint of `window`. Jobs of one window
// run in the reverse order of their calls (the last one asked for runs first).
void AfterFirstPaint(QWidget& window, std::function<void()> job);
