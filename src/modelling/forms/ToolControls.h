#pragma once
// Check boxes and text boxes of the transform dialogs, named like their control arrays: the
// control Check(1) is the widget "Check1".
#include <QRect>

class QCheckBox;
class QLineEdit;
class QWidget;

QCheckBox* AddCheck(QWidget* parent, const char* name, int index, const char* text, QRect geometry);
QLineEdit* AddTextBox(QWidget* parent, const char* name, int index, QRect geometry);
