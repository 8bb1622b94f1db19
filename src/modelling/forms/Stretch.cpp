/*
 * Builds the "Stretch / compress" dialog: three rows, each with a check box for an axis and a text
 * box for its factor, plus OK and Cancel. Activate checks every axis and sets each factor to "1".
 * OK copies the rows into a StretchInput and hides the dialog only when StretchOk accepts the
 * input; Cancel only hides it.
 */
#include "modelling/forms/Stretch.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "modelling/Transforms.h"
#include "modelling/forms/ToolControls.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
const char* const AxisCaptions[] = {"Stretch the x axis with factor",
                                    "Stretch the y axis with factor",
                                    "Stretch the z axis with factor"};
}  // namespace

Stretch::Stretch(QWidget* owner) : ToolDialog(owner, "Stretch", "Stretch / compress", 4800, 2340) {
    BuildAxisRows();
    BuildButtons();
    FitCaptionsToText(*this);
}

void Stretch::BuildAxisRows() {
    for (int i = 0; i < 3; ++i) {
        // Rows lie 420 units apart: the tops are 240, 660 and 1080.
        const float top = 240 + 420 * static_cast<float>(i);
        check_[i] = AddCheck(this, "Check", i, AxisCaptions[i], TwipRect(240, top, 3015, 255));
        // Like the angle boxes in RotateMirror, the box starts 15 higher and is 30 taller than the
        // check box, so the two share a middle line.
        stret_[i] = AddTextBox(this, "Stret", i, TwipRect(3360, top - 15, 1095, 285));
    }
}

void Stretch::BuildButtons() {
    connect(AddButton(this, "DoIt", "OK", TwipRect(480, 1620, 1695, 375)), &QPushButton::clicked,
            this, &Stretch::DoItClicked);
    connect(AddButton(this, "Cancel", "Cancel", TwipRect(2520, 1620, 1695, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
}

void Stretch::Activate() {
    for (int i = 0; i < 3; ++i) {
        // Factor 1 on every axis leaves the shape unchanged until the user edits it.
        check_[i]->setChecked(true);
        stret_[i]->setText("1");
    }
}

void Stretch::DoItClicked() {
    StretchInput input;
    for (int i = 0; i < 3; ++i) {
        input.stretch[i] = check_[i]->isChecked();
        input.factor[i] = stret_[i]->text().toStdString();
    }
    // A refused input stays in the dialog.
    if (StretchOk(input)) hide();
}
