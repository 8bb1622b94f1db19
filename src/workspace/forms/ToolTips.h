#pragma once
// Tool tips for every control of the main window and of the dialogs: what it does, in what unit,
// by which key.
#include <QString>

class QWidget;

// The main window's camera step buttons: what moves and by how much with the settings in use.
// `rotate` for the Rotation frame; index 0..5 is "x +", "x -", "y +", "y -", "z +", "z -".
QString StepButtonToolTip(bool rotate, int index);

// Gives the tool tips to the main window's fixed controls and to every dialog it owns; the step
// buttons' tips follow the settings (see StepButtonToolTip).
void AddToolTips(QWidget& mainForm);
