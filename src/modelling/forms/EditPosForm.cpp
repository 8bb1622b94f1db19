/*
 * Builds the size dialog's seven rows of label and edit box, and ties them to the option chosen in
 * the add-object dialog. Each refill takes the chosen option as the object kind, enables only the
 * rows RowsInUse marks and clears every box. OK passes the kind, the rows and the row texts to
 * BuildObject and hides only when it succeeds; Cancel hides and signals.
 */
#include "modelling/forms/EditPosForm.h"

#include <QApplication>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "modelling/forms/AddPolyForm.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

namespace {
constexpr const char* RowCaptions[SizeRowCount] = {
    "Width:",  "Lenght:", "Height:", "Begin height:", "Polygons in width:", "Polygons in lenght:",
    "Radius:",
};
constexpr float RowTop = 360;
constexpr float RowStep = 390;
constexpr float BoxHeight = 285;
constexpr float ButtonTop = 3420;
constexpr float ButtonWidth = 1935;
constexpr float ButtonHeight = 375;
}  // namespace

EditPosForm::EditPosForm(QWidget* owner, const AddPolyForm& chooser)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), chooser_(chooser) {
    StyleDialog(this, "EditPosForm", "Specify the size", 4455, 3975);
    BuildRows();
    BuildButtons();
    FitCaptionsToText(*this);
}

void EditPosForm::BuildRows() {
    auto* frame = new QGroupBox("Specify the size (in meters):", this);
    frame->setObjectName("Frame1");
    frame->setGeometry(TwipRect(120, 120, 4215, 3135));
    for (int row = 0; row < SizeRowCount; ++row) {
        // Rows stand RowStep apart, for example row 2 at 360 + 2 × 390 = 1140 twips; each label
        // sits 15 twips lower so it lines up with its box's text.
        const float top = RowTop + row * RowStep;
        labels_[row] = AddLabel(frame, qPrintable(QString("TextLabels%1").arg(row)),
                                RowCaptions[row], TwipRect(120, top + 15, 2175, 255));
        boxes_[row] = new QLineEdit(frame);
        boxes_[row]->setObjectName(QString("PositionsBox%1").arg(row));
        boxes_[row]->setGeometry(TwipRect(2400, top, 1680, BoxHeight));
    }
}

void EditPosForm::BuildButtons() {
    connect(AddButton(this, "OK", "OK", TwipRect(120, ButtonTop, ButtonWidth, ButtonHeight)),
            &QPushButton::clicked, this, &EditPosForm::OkClicked);
    connect(
        AddButton(this, "Cancel", "Cancel", TwipRect(2400, ButtonTop, ButtonWidth, ButtonHeight)),
        &QPushButton::clicked, this, &EditPosForm::CancelClicked);
}

void EditPosForm::Open() {
    // A hidden dialog refills through showEvent and a visible one directly, so each Open refills
    // once.
    if (!isVisible()) {
        show();  // the show refills
    } else {
        Activate();
    }
    raise();
    activateWindow();
}

// No value is remembered from an earlier use: every row starts empty, and only the rows the
// object uses can be typed into.
void EditPosForm::Activate() {
    // When no option is chosen (-1), the previous object kind stays.
    if (chooser_.ChosenOption() >= 0) objKind_ = chooser_.ChosenOption();
    rows_ = RowsInUse(objKind_);
    QLineEdit* first = nullptr;
    for (int row = 0; row < SizeRowCount; ++row) {
        boxes_[row]->setEnabled(rows_[row]);
        boxes_[row]->clear();
        labels_[row]->setEnabled(rows_[row]);
        if (rows_[row] && !first) first = boxes_[row];
    }
    if (first) first->setFocus();
}

void EditPosForm::showEvent(QShowEvent* event) {
    Activate();
    QWidget::showEvent(event);
}

// A message box of our own takes the activation away and gives it back; that return is not a
// new activation, so what the user typed stays.
void EditPosForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            // Leaving for another window with no prompt up sets the flag, so coming back refills.
            // A prompt shown from OK takes the activation with the flag cleared, so the return
            // from it keeps the typed text and, with the prompt gone, sets the flag again.
            if (refillOnActivation_ && !PromptBoxShowing()) Activate();
            if (!PromptBoxShowing()) refillOnActivation_ = true;
        } else {
            refillOnActivation_ = !PromptBoxShowing();
        }
    }
    QWidget::changeEvent(event);
}

SizeTexts EditPosForm::Texts() const {
    SizeTexts texts;
    // Disabled rows are included too; they were cleared on refill, so their text is empty.
    for (int row = 0; row < SizeRowCount; ++row) texts[row] = boxes_[row]->text().toStdString();
    return texts;
}

void EditPosForm::OkClicked() {
    // When BuildObject fails, the dialog stays open with the text as typed.
    if (BuildObject(objKind_, rows_, Texts())) hide();
}

void EditPosForm::CancelClicked() {
    hide();
    emit cancelled();
}
