#pragma once
// Hooks the game map export into the main window: the menu items "Save as Zantor map..." and
// "Restore original Zantor map...", their dialogs, and the completions of the export's picks.
class MainForm;

void ConnectExportToMainForm(MainForm& form);
