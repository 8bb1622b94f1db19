#pragma once
// Hooks the rendering into the main window: the 3D device of this platform, the "Render" and
// "3D settings..." menu items, and the preview shown on the view Anzeige.
class MainForm;

// The driver factory with the OpenGL kind as the hardware device (start-up falls back to the
// software kind where no OpenGL context can be made).
void InstallPlatformGraphics();
// The graphics start-up of the program: the software kind at once, so that the window can show;
// the OpenGL kind once the main window is painted (see ConnectRenderToMainForm), or earlier when
// the device or the 3D settings are first needed. False after its message when the program must
// end.
bool StartPlatformGraphics();

// Connects the menu items, creates Setting3DForm and lets the preview draw on Anzeige; finishes
// the graphics start-up after the window's first paint.
void ConnectRenderToMainForm(MainForm& form);
