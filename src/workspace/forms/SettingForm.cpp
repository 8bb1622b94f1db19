/*
 * Builds the settings dialog from four framed groups of labelled line edits and moves text between
 * those edits and a SettingsTexts record. Each edit is found later by its object name. Fill loads
 * the current texts or the defaults, and Texts reads them back in the same field order. The dialog
 * refills on each show and on each fresh activation. OK stores the texts only when
 * TakeSettingsTexts accepts them, and Cancel or closing the window reports the close.
 */
#include "workspace/forms/SettingForm.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "workspace/KeptSettings.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// Layout values in TwipRect units, shared by every frame so that labels and edits line up in one
// column.
constexpr float FrameLeft = 120;
constexpr float FrameWidth = 5775;
constexpr float LabelLeft = 120;
constexpr float LabelWidth = 4800;
constexpr float BoxLeft = 5040;
constexpr float BoxWidth = 615;
constexpr float BoxHeight = 285;
constexpr float ButtonWidth = 2055;
constexpr float ButtonHeight = 495;

QString Text(const std::string& s) { return QString::fromStdString(s); }
}  // namespace

SettingForm::SettingForm(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "SettingForm", "Settings", 6060, 6690);

    // A one-box frame is 855 high and a two-box frame 1215, leaving room for the second row 420
    // lower.
    AddFrame("General", 120, 855, {{"PPM", "Pixel per 1 meter:"}});
    AddFrame("Move", 1140, 1215,
             {{"MoveDiff", "Position buttons: meter of movement per click:"},
              {"RotateDiff", "Rotation buttons: degree of rotation per click:"}});
    AddFrame("Distances at movement", 2580, 1215,
             {{"MaxMovDiff", "Max. distance to points of movement:"},
              {"MaxXMovDiff", "Max. distance to points of extended movement:"}});
    AddFrame("Distances at selection", 4020, 1215,
             {{"MaxClickDiff", "Max. distance to select a polygon:"},
              {"MinClickDiff", "Min. distance to select a polygon:"}});

    auto* ok = AddButton(this, "OK", "OK", TwipRect(180, 5520, ButtonWidth, ButtonHeight));
    connect(ok, &QPushButton::clicked, this, &SettingForm::OkClicked);
    auto* cancel =
        AddButton(this, "Cancel", "Cancel", TwipRect(3900, 5460, ButtonWidth, ButtonHeight));
    connect(cancel, &QPushButton::clicked, this, &SettingForm::CancelClicked);
    auto* reset = AddButton(this, "ResetDefaults", "Reset to defaults",
                            TwipRect(180, 6150, ButtonWidth, ButtonHeight));
    // Reset only puts the default texts into the boxes; nothing is taken until OK.
    connect(reset, &QPushButton::clicked, this, [this] { Fill(DefaultSettingsTexts()); });
    // Runs after every control exists, so all captions are fitted.
    FitCaptionsToText(*this);
}

void SettingForm::AddFrame(const char* caption, float top, float height,
                           std::initializer_list<std::pair<const char*, const char*>> boxes) {
    auto* frame = new QGroupBox(caption, this);
    frame->setGeometry(TwipRect(FrameLeft, top, FrameWidth, height));
    // A lone box sits lower, at 360; with two boxes the rows start at 300 and 720 (300 + 420).
    // Each label sits 15 below its edit.
    float boxTop = boxes.size() == 1 ? 360 : 300;
    for (const auto& [name, label] : boxes) {
        auto* text = new QLabel(label, frame);
        text->setGeometry(TwipRect(LabelLeft, boxTop + 15, LabelWidth, 255));
        auto* edit = new QLineEdit(frame);
        // The object name is the key that box() looks up; findChild searches recursively, so names
        // must differ across all frames.
        edit->setObjectName(name);
        edit->setGeometry(TwipRect(BoxLeft, boxTop, BoxWidth, BoxHeight));
        boxTop += 420;
    }
}

// Null when no edit has that name; Fill and Texts use only the seven names the constructor
// creates.
QLineEdit* SettingForm::box(const char* name) const { return findChild<QLineEdit*>(name); }

void SettingForm::Open() {
    // Reported before show(), so showEvent's refill comes after it; raise and activateWindow bring
    // a dialog that is already visible to the front.
    SettingsDialogOpened();
    show();
    raise();
    activateWindow();
}

void SettingForm::Fill() { Fill(CurrentSettingsTexts()); }

void SettingForm::Fill(const SettingsTexts& t) {
    box("PPM")->setText(Text(t.PPM));
    box("MoveDiff")->setText(Text(t.MoveDiff));
    box("RotateDiff")->setText(Text(t.RotateDiff));
    box("MaxMovDiff")->setText(Text(t.MaxMovDiff));
    box("MaxXMovDiff")->setText(Text(t.MaxXMovDiff));
    box("MaxClickDiff")->setText(Text(t.MaxClickDiff));
    box("MinClickDiff")->setText(Text(t.MinClickDiff));
}

SettingsTexts SettingForm::Texts() const {
    // The values are listed in SettingsTexts field order, so both orders must change together.
    auto text = [this](const char* name) { return box(name)->text().toStdString(); };
    return {text("PPM"),         text("MoveDiff"),     text("RotateDiff"),  text("MaxMovDiff"),
            text("MaxXMovDiff"), text("MaxClickDiff"), text("MinClickDiff")};
}

void SettingForm::showEvent(QShowEvent* event) {
    // Every show reloads the current settings, so text typed before a Cancel does not come back.
    Fill();
    QWidget::showEvent(event);
}

// A message box of our own takes the activation away and gives it back; that return is not a
// new activation, so what the user typed stays.
void SettingForm::changeEvent(QEvent* event) {
    // Example: the user types and clicks the main window, so no box is up and the flag is set;
    // coming back refills and drops the typed text. If OK raises a message box, the deactivation
    // clears the flag, and the return after the box closes keeps the text and re-arms the flag.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            if (refillOnActivation_ && !PromptBoxShowing()) Fill();
            if (!PromptBoxShowing()) refillOnActivation_ = true;
        } else {
            refillOnActivation_ = !PromptBoxShowing();
        }
    }
    QWidget::changeEvent(event);
}

void SettingForm::closeEvent(QCloseEvent* event) {
    // Closing by the title bar counts as a cancel and is accepted, so the dialog hides.
    SettingsDialogClosed();
    event->accept();
}

void SettingForm::OkClicked() {
    // If the texts are rejected, the dialog stays open with what was typed.
    if (!TakeSettingsTexts(Texts())) return;
    StoreKeptSettings();
    hide();
}

void SettingForm::CancelClicked() {
    SettingsDialogClosed();
    hide();
}
