#pragma once
// Hooks the adding of objects into the main window: the menu item "Add object...", the dialogs
// AddPolyForm and EditPosForm, and the completions of the requests that build on clicked corners.
class MainForm;

void ConnectObjectsToMainForm(MainForm& form);
