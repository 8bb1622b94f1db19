#pragma once
// Hooks the autosave into the main window: once the window is up, the work kept by a run that did
// not end cleanly is offered back, then the scene is looked at twice a second and written to a
// recovery point while it has unsaved changes. A clean end of the program removes the points.
//
// For the crash test only: with the environment variable NORRIK_TEST_CHANGE_FROM naming a scene
// file, its polygons and lights are loaded after the offer as unsaved changes of a scene never
// saved. Without the variable nothing of this happens.
class MainForm;
class Autosaver;

inline constexpr int AutosaveLookInterval = 500;  // milliseconds

void ConnectAutosaveToMainForm(MainForm& form);
// The autosave working for the window, or null.
Autosaver* AutosaveOf(const MainForm& form);
