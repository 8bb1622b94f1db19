#pragma once
// Hooks Undo and Redo into the main window: their menu items, and the recording of every command
// once it has returned to the event loop, named after the menu item, button or dialog that ran it.
class MainForm;

// Call after every other part has connected its dialogs, so their buttons name their steps.
void ConnectUndoToMainForm(MainForm& form);
