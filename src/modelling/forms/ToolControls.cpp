/*
 * Makes a check box or text box as a child of parent, so Qt deletes it with the parent, and names
 * it name plus index: "Dreh" with 2 gives "Dreh2".
 */
#include "modelling/forms/ToolControls.h"

#include <QCheckBox>
#include <QLineEdit>

namespace {
QString IndexedName(const char* name, int index) { return name + QString::number(index); }
}  // namespace

QCheckBox* AddCheck(QWidget* parent, const char* name, int index, const char* text,
                    QRect geometry) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(IndexedName(name, index));
    box->setGeometry(geometry);
    return box;
}

QLineEdit* AddTextBox(QWidget* parent, const char* name, int index, QRect geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(IndexedName(name, index));
    box->setGeometry(geometry);
    return box;
}
