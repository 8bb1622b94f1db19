#pragma once
// Hooks the assignment of textures and materials into the main window: the menu item
// "Assign textures and materials to polygons...", the dialog EditPolyForm, and the completion of
// the request that lays one texture across the selection.
class MainForm;

void ConnectAssignToMainForm(MainForm& form);
