#pragma once
// Hooks the light dialog into the main window: the menu item "Add / edit directional light
// source..." and the completions of the requests that place a light by clicking.
class MainForm;

void ConnectLightsToMainForm(MainForm& form);
