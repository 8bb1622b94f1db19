#pragma once
// Captions that fit their controls in whatever font the machine has: the forms are placed in
// twips for one font, and a wider face would cut labels, buttons and frame titles off.
class QWidget;

// Widens every control of the form whose caption does not fit, moves the controls to its right
// along when the wider control would reach them (every control right of it, so columns stay
// aligned), and lets frames and the form grow with what they hold. Child windows are left to
// their own form. Call it once the form's controls and texts are in place.
void FitCaptionsToText(QWidget& form);
