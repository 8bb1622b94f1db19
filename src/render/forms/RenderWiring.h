#pragma once
// Hooks the rendering into the main window: the 3D device of this platform, the "Render" and
// "3D settings..." menu items, and the preview shown on the view Anzeige.
class MainForm;

// The driver factory with the OpenGL kind as the hardware device (start-up falls back to the
// software kind where no OpenGL context can be made).
void InstallPlatformGraphics();

// Connects the menu items, creates Setting3DForm and lets the preview draw on Anzeige.
void ConnectRenderToMainForm(MainForm& form);
