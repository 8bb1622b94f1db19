#pragma once
// Opening the Direct Creator from elsewhere (the "Direct Creator" button of the add-object
// dialog).
class DirectCr;

// Creates the dialog the first time (owned by the main window when there is one) and shows it
// without blocking the main window.
void ShowDirectCreator();
// The dialog, or null before the first ShowDirectCreator.
DirectCr* TheDirectCreator();
