#pragma once
// Hooks the autosave into the main window: once the window is up, the work kept by a run that did
// not end cleanly is offered back, then the scene is looked at twice a second and written to a
// recovery point while it has unsaved changes. A clean end of the program removes the points.
#include <functional>

class MainForm;
class Autosaver;

inline constexpr int AutosaveLookInterval = 500;  // milliseconds

// afterOffer, when given, runs once the offer is answered, before the first look (the crash
// test's program loads its change there).
void ConnectAutosaveToMainForm(MainForm& form, std::function<void()> afterOffer = {});
// The autosave working for the window, or null.
Autosaver* AutosaveOf(const MainForm& form);
