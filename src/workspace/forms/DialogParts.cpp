#include "workspace/forms/DialogParts.h"

#include <QLabel>
#include <QPalette>
#include <QPushButton>

#include "workspace/forms/FormUnits.h"

void StyleDialog(QWidget* dialog, const char* name, const char* caption, float widthTwips,
                 float heightTwips) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFont(FormFont());
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, ColorFromBGR(Colors::LightGrey));
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    dialog->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
}

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}
