#pragma once
// The main window's camera buttons and the menu items of the views and of the point-pick
// commands, connected to their handlers.
class MainForm;

void ConnectViewCommands(MainForm& form);
