#pragma once
// The main window with every editing subsystem hooked in: the one list that the program, the
// caption check and the picture programs share, so a new subsystem is added in one place.
class MainForm;

// Connects the rendering, the modelling tools, the appearance dialogs and the game map export to
// the main window's menus and view. The autosave, the edit controls' start and the undo history
// are the program's own steps after this (see main()).
void ConnectSubsystemsToMainForm(MainForm& form);
