#pragma once
// Hooks the texture and material library dialogs into the main window: the menu items "Set
// textures..." and "Set materials...", and the question about unsaved libraries when the
// program ends.
class MainForm;

void ConnectLibrariesToMainForm(MainForm& form);
