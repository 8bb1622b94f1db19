/*
 * Builds the "Rotate / mirror" dialog: a "Rotate" group with three rows of check box, angle text
 * box and label, a "Mirror" group with three check boxes, and OK and Cancel buttons. ToolDialog
 * calls Activate on show and on activation, which clears all nine controls. OK copies them into a
 * RotateMirrorInput, index by index, and hides the dialog only when RotateMirrorOk accepts the
 * input. A refused input therefore stays on screen to be corrected. Cancel only hides the widget,
 * which lives on for the next Open.
 */
#include "modelling/forms/RotateMirror.h"

#include <string>

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>

#include "modelling/Transforms.h"
#include "modelling/forms/ToolControls.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
// Index 0, 1, 2 is the x, y, z axis; the same index picks the entries of rotCheck_, dreh_ and the
// RotateMirrorInput arrays.
const char* const RotateCaptions[] = {"Rotate around the x axis,", "Rotate around the y axis,",
                                      "Rotate around the z axis,"};
const char* const MirrorCaptions[] = {"Mirror at the x axis.", "Mirror at the y axis.",
                                      "Mirror at the z axis."};
}  // namespace

RotateMirror::RotateMirror(QWidget* owner)
    : ToolDialog(owner, "RotateMirror", "Rotate / mirror", 5400, 3840) {
    BuildRotateFrame();
    BuildMirrorFrame();
    BuildButtons();
    // Runs after every control exists, so that it covers all of their captions.
    FitCaptionsToText(*this);
}

void RotateMirror::BuildRotateFrame() {
    auto* frame = new QGroupBox("Rotate", this);
    frame->setObjectName("RotateFrame");
    frame->setGeometry(TwipRect(120, 120, 5055, 1455));
    for (int i = 0; i < 3; ++i) {
        // Rows lie 360 TwipRect units apart: the tops are 360, 720 and 1080 for i = 0, 1, 2.
        const float top = 360 + 360 * static_cast<float>(i);
        rotCheck_[i] =
            AddCheck(frame, "RotCheck", i, RotateCaptions[i], TwipRect(120, top, 2895, 255));
        // Starting 15 higher and 285 tall, the box spans top − 15 to top + 270, so its middle, top
        // + 127.5, matches the middle of the 255-tall check box.
        dreh_[i] = AddTextBox(frame, "Dreh", i, TwipRect(3120, top - 15, 855, 285));
        // AddLabel takes no index, so the names Label0 to Label2 are put together here.
        AddLabel(frame, ("Label" + std::to_string(i)).c_str(), "degree.",
                 TwipRect(4080, top, 855, 255));
    }
}

void RotateMirror::BuildMirrorFrame() {
    auto* frame = new QGroupBox("Mirror", this);
    frame->setObjectName("MirrorFrame");
    frame->setGeometry(TwipRect(120, 1680, 5055, 1335));
    for (int i = 0; i < 3; ++i) {
        const float top = 360 + 300 * static_cast<float>(i);
        mirrCheck_[i] =
            AddCheck(frame, "MirrCheck", i, MirrorCaptions[i], TwipRect(120, top, 4695, 255));
    }
}

void RotateMirror::BuildButtons() {
    connect(AddButton(this, "DoIt", "OK", TwipRect(600, 3240, 1815, 375)), &QPushButton::clicked,
            this, &RotateMirror::DoItClicked);
    // Cancel hides without destroying, like every ToolDialog.
    connect(AddButton(this, "Cancel", "Cancel", TwipRect(2880, 3240, 1815, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
}

// Every refill starts from nothing checked and no angle, so nothing typed before is applied again
// by accident.
void RotateMirror::Activate() {
    for (int i = 0; i < 3; ++i) {
        rotCheck_[i]->setChecked(false);
        mirrCheck_[i]->setChecked(false);
        dreh_[i]->clear();
    }
}

void RotateMirror::DoItClicked() {
    RotateMirrorInput input;
    for (int i = 0; i < 3; ++i) {
        input.rotate[i] = rotCheck_[i]->isChecked();
        input.degrees[i] = dreh_[i]->text().toStdString();
        input.mirror[i] = mirrCheck_[i]->isChecked();
    }
    // On a refusal the dialog stays open with what was typed.
    if (RotateMirrorOk(input)) hide();
}
