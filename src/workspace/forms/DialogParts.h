#pragma once
// Pieces every dialog of the program is built from: its look, and labels and buttons placed in
// twips under their control names.
#include <cstdint>

#include <QRect>

class QColor;

class QLabel;
class QPushButton;
class QWidget;

// Object name, caption, the forms' font, the light grey background and a fixed size in twips.
// Enter presses the dialog's accepting button (OK, Accept, DoIt, SaveButt, RestoreButt or
// OKButton) and Esc its Cancel, CancelButt or CancelButton, or closes it as its close box would
// when it has none.
void StyleDialog(QWidget* dialog, const char* name, const char* caption, float widthTwips,
                 float heightTwips);

// A modeless dialog that works with the view, before it is shown: the first time beside its owner
// (to the right of the main window where the screen has room, else to its left, else at its
// right edge), so it never covers the middle of the window; later it stays where the user last
// put it.
void PlaceBesideOwner(QWidget* dialog);

// Enter and Esc as in StyleDialog, for a dialog laid out otherwise.
void AddDialogKeys(QWidget* dialog);
// Enter in this control stays its own: the dialog's accepting button is not pressed.
void KeepEnterIn(QWidget* control);

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, QRect geometry);

// The contrast of two colours, (lighter + 0.05) / (darker + 0.05) of their relative luminance:
// 1 for equal colours, 21 for black on white.
double ContrastRatio(const QColor& a, const QColor& b);
// `wanted`, darkened just enough to read on `background` with a contrast of at least 4.5:1.
QColor ReadableOn(const QColor& wanted, const QColor& background);
// A label's text in the colour `bgr` (&HBBGGRR), made readable on the label's background, while
// it is enabled; disabled (with its frame) it greys out as any other label does.
void SetReadableTextColor(QLabel* label, int32_t bgr);
QPushButton* AddButton(QWidget* parent, const char* name, const char* text, QRect geometry);
