#pragma once
// Pieces the texture and material library dialogs share: the "File" frame, the four navigation
// buttons, coloured labels, value boxes and showing a dialog centred.
#include <array>

#include <QString>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct FileFrame {
    QPushButton* newFile = nullptr;
    QPushButton* openFile = nullptr;
    QPushButton* saveFile = nullptr;
    QLabel* fileLabel = nullptr;
};
// The frame "File" with "New", "Open", "Save" and the line "Actual file:".
FileFrame AddFileFrame(QWidget* dialog);

// "<<", "<", ">", ">>" named prefix + First, Prev, Next, Last, in a row from (left, top) twips.
std::array<QPushButton*, 4> AddNavigation(QWidget* parent, const char* prefix, float left,
                                          float top);

// A frame (group box) placed in twips.
QGroupBox* AddFrame(QWidget* parent, const char* name, const char* caption, float left, float top,
                    float width, float height);
// A text box placed in twips.
QLineEdit* AddBox(QWidget* parent, const QString& name, float left, float top, float width);
// The label of a red, green or blue value (0, 1, 2) in that colour's text.
QLabel* AddComponentLabel(QWidget* parent, const QString& name, int component, float left,
                          float top, float width);

// At most `count` characters may be typed into the box; a longer text the program shows stays
// whole and may still be shortened.
void LimitTyping(QLineEdit* box, int count);

// Shows the dialog without blocking its owner: centred on the screen when it was hidden, raised
// and activated in any case.
void ShowCentred(QWidget* dialog);
