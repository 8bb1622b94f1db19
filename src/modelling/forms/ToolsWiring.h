#pragma once
// Hooks the modelling tools into the main window: the transform dialogs and the Edit and
// Adjustments commands on polygons.
class MainForm;

// Registers RotateMirror, Stretch and ViewForm (made when first opened) and connects their menu
// items and the menu items of Copy, Paste from file, Delete, the two select commands, "Increase
// polygonal density", "Optimze object" and "Connect near points".
void ConnectToolsToMainForm(MainForm& form);
