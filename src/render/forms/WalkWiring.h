#pragma once
// The walk through the map on the main window: the menu item, the player's keys and mouse on the
// view Anzeige, frames drawn one after another only while the eye moves, and the frame counter in
// the window's status line.
class MainForm;

void ConnectWalkToMainForm(MainForm& form);
