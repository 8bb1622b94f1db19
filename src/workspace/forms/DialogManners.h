#pragma once
// What every dialog of the program does alike, given when it is made: access keys on its
// controls, and its place on the screen kept between showings and runs.
#include <functional>
#include <vector>

#include <QString>

class MainForm;
class QWidget;

// All of the below, and the access keys given again at every showing (some captions change).
void GiveDialogManners(QWidget& dialog);

// The controls that take the keyboard themselves (text boxes, lists, spin boxes): each is the
// buddy of its caption label (left of it on its row, else just above it), so the label's key
// reaches it.
void TieLabelsToControls(QWidget& dialog);

// Access keys for every button, check box, radio button and captioned control of the dialog,
// without a clash inside it; a caption's own key is kept.
void GiveAccessKeys(QWidget& dialog);

// The first showing puts the dialog beside the main window (or where the user left it in an
// earlier run); later it opens where the user left it. Each hiding keeps its place in the
// settings.
void KeepPlacement(QWidget& dialog);

// The widgets whose captions carry the dialog's access keys: buttons, check boxes and option
// buttons with a letter or digit in their caption, checkable frames, and labels with a buddy.
std::vector<QWidget*> KeyCaptions(QWidget& dialog);
// The widget whose caption carries the control's key: the control itself, the label whose buddy
// it is, or for a text box without one the check box that starts its row; null when none.
QWidget* KeyCaptionOf(QWidget& control);
// The caption of a button, label or frame.
QString CaptionText(const QWidget& holder);

// While the dialog is shown, `refresh` runs each time the main window shows its counters anew
// with another selection (or other textures, materials or sides on the selected polygons) than
// the dialog last showed.
void FollowSelectionWhileShown(MainForm& form, QWidget& dialog, std::function<void()> refresh);
