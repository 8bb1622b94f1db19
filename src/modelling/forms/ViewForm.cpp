/*
 * Builds the "Set visibility" dialog: three radio buttons in an exclusive QButtonGroup with ids 0,
 * 1, 2, plus Change visibility, Done and Cancel. Activate, which also runs on each selection
 * change through FollowSelection, checks the option that ViewOptionForSelection reports. Done
 * passes the checked id to ViewFormAccept and hides the dialog only when that call accepts. Change
 * visibility calls ViewFormChange and always hides the dialog.
 */
#include "modelling/forms/ViewForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QPushButton>
#include <QRadioButton>

#include "modelling/Transforms.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
const char* const OptionCaptions[] = {"Only visible on the front side",
                                      "Only visible on the back side",
                                      "Visible on both sides (not recommended)"};
}  // namespace

ViewForm::ViewForm(QWidget* owner) : ToolDialog(owner, "ViewForm", "Set visibility", 5040, 2340) {
    BuildOptions();
    BuildButtons();
    FitCaptionsToText(*this);
}

void ViewForm::BuildOptions() {
    options_ = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        auto* option = new QRadioButton(OptionCaptions[i], this);
        option->setObjectName("ViewOption" + QString::number(i));
        option->setGeometry(TwipRect(360, 240 + 360 * static_cast<float>(i), 4455, 255));
        // The id equals the index, so checkedId gives the caption's position, or −1 when no option
        // is checked.
        options_->addButton(option, i);
        viewOption_[i] = option;
    }
}

void ViewForm::BuildButtons() {
    connect(AddButton(this, "ViewChange", "Change visibility", TwipRect(120, 1620, 2055, 375)),
            &QPushButton::clicked, this, &ViewForm::ViewChangeClicked);
    connect(AddButton(this, "Accept", "Done", TwipRect(2280, 1620, 1215, 375)),
            &QPushButton::clicked, this, &ViewForm::AcceptClicked);
    connect(AddButton(this, "Cancel", "Cancel", TwipRect(3600, 1620, 1215, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
}

// A group of option buttons cannot be emptied while it is exclusive.
void ViewForm::ChooseOption(int option) {
    options_->setExclusive(false);
    // Option 1 checks only ViewOption1; a value outside 0..2 leaves all three unchecked.
    for (int i = 0; i < 3; ++i) viewOption_[i]->setChecked(i == option);
    options_->setExclusive(true);
}

void ViewForm::Activate() { ChooseOption(ViewOptionForSelection()); }

void ViewForm::AcceptClicked() {
    // A refusal keeps the dialog open.
    if (ViewFormAccept(options_->checkedId())) hide();
}

void ViewForm::ViewChangeClicked() {
    ViewFormChange();
    // Hides whatever ViewFormChange did.
    hide();
}
