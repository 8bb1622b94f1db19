#pragma once
// Pieces every dialog of the program is built from: its look, and labels and buttons placed in
// twips under their control names.
#include <QRect>

class QLabel;
class QPushButton;
class QWidget;

// Object name, caption, the forms' font, the light grey background and a fixed size in twips.
// Enter presses the dialog's accepting button (OK, Accept, DoIt, SaveButt or RestoreButt) and
// Esc its Cancel or CancelButt, or closes it as its close box would when it has none.
void StyleDialog(QWidget* dialog, const char* name, const char* caption, float widthTwips,
                 float heightTwips);

// Enter and Esc as in StyleDialog, for a dialog laid out otherwise.
void AddDialogKeys(QWidget* dialog);

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, QRect geometry);
QPushButton* AddButton(QWidget* parent, const char* name, const char* text, QRect geometry);
