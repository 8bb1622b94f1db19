/*
 * Builds the light dialog from fixed positions and sends almost every user action through Run. Run
 * reads all value boxes, the type list and the switch into a LightBoxes and hands that to an event
 * function of the light editing code. It then asks RefreshLightForm for a LightFormLook, writes
 * the boxes back and enables or disables controls from the look. inp_ and laber_ are indexed by
 * LightBox values, so a row's box and label share one index. Typing in a value box stores at once
 * through LightBoxTyped without writing anything back, and finishing the edit runs the full cycle.
 * Becoming visible or active again runs LightFormActivated, and Done or closing runs
 * LightFormDone.
 */
#include "appearance/forms/LightForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "workspace/Canvas.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// Layout in the units TwipRect takes. FrameBoxLeft and FrameLabelLeft are measured from a frame's
// left edge, so every frame lines up its boxes the same way.
constexpr float BoxWidth = 675;
constexpr float BoxHeight = 285;
constexpr float FrameWidth = 3195;
constexpr float FrameBoxLeft = 2400;
constexpr float FrameLabelLeft = 180;
constexpr float LabelHeight = 195;
constexpr float LabelBelowBoxTop = 60;  // a label's text sits level with its box's text
constexpr float RowStep = 300;

const char* const ColorCaptions[3] = {
    "Red (0.0 - 255.0):", "Green (0.0 - 255.0):", "Blue (0.0 - 255.0):"};
const char* const PositionCaptions[3] = {"x - coordinat:", "y - coordinat:", "z - coordinat:"};
const char* const DirectionCaptions[3] = {"x - delta:", "y - delta:", "z - delta:"};
// Passed as the bgr argument of SetTextColor, one per colour row in the order of ColorCaptions.
const int32_t ColorCaptionColors[3] = {0x0000FF, 0x008000, 0xFF0000};

void SetTextColor(QLabel* label, int32_t bgr) { SetReadableTextColor(label, bgr); }

// QLineEdit::setText moves the cursor to the end and drops undo history, so equal text is left
// alone. Run writes back every box after each event, including the one the user is in.
void SetTextIfChanged(QLineEdit* box, const std::string& text) {
    const QString shown = QString::fromStdString(text);
    if (box->text() != shown) box->setText(shown);
}
}  // namespace

// FitCaptionsToText runs last so it sees every caption the Build methods created.
LightForm::LightForm(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "LightForm", "Add / edit directional light sources", 6735, 7320);
    BuildListControls();
    BuildTypeRow();
    BuildColorFrames();
    BuildPlaceFrames();
    BuildConeRows();
    connect(AddButton(this, "Accept", "Done", TwipRect(1680, 6840, 3315, 375)),
            &QPushButton::clicked, this, &LightForm::AcceptClicked);
    FitCaptionsToText(*this);
}

// A box that has the focus when the window goes ends its editing while the dialog's children are
// being deleted; by then nothing may be stored from them.
LightForm::~LightForm() {
    for (QLineEdit* box : inp_) box->disconnect(this);
}

void LightForm::BuildListControls() {
    connect(AddButton(this, "NewLight", "Add new light source", TwipRect(60, 180, 3195, 375)),
            &QPushButton::clicked, this, [this] { Run(&NewLightClick); });
    connect(
        AddButton(this, "DelLight", "Delete actual light source", TwipRect(3420, 180, 3195, 375)),
        &QPushButton::clicked, this, [this] { Run(&DelLightClick); });
    // The lambdas capture nothing, so they convert to the plain function pointer Run takes; each
    // navigation button differs only by its row here.
    struct Move {
        const char* name;
        const char* caption;
        float left;
        void (*event)(LightBoxes&);
    };
    const Move moves[] = {
        {"FirstLight", "<<", 120, [](LightBoxes& b) { MoveToLight(LightMove::First, b); }},
        {"PrevLight", "<", 540, [](LightBoxes& b) { MoveToLight(LightMove::Prev, b); }},
        {"NextLight", ">", 960, [](LightBoxes& b) { MoveToLight(LightMove::Next, b); }},
        {"LastLight", ">>", 1380, [](LightBoxes& b) { MoveToLight(LightMove::Last, b); }},
    };
    // All four sit on one line at top 840, 420 apart and 375 wide.
    for (const Move& m : moves)
        connect(AddButton(this, m.name, m.caption, TwipRect(m.left, 840, 375, 315)),
                &QPushButton::clicked, this, [this, event = m.event] { Run(event); });
    AddLabel(this, "Laber18", "Light source", TwipRect(120, 1260, 975, 195));
    counter_ = new QLineEdit(this);
    counter_->setObjectName("LightCounter");
    counter_->setGeometry(TwipRect(1080, 1200, 675, 315));
    // textEdited fires only for user typing, never for the setText in ApplyLook, so writing the
    // counter back does not call CounterTyped again.
    connect(counter_, &QLineEdit::textEdited, this, &LightForm::CounterTyped);
    info_ = AddLabel(this, "InfoLabel", "", TwipRect(1920, 1260, 4635, 195));
}

void LightForm::BuildTypeRow() {
    AddLabel(this, "Laber17", "Light type:", TwipRect(120, 1980, 795, 195));
    type_ = new QComboBox(this);
    type_->setObjectName("LightTyp");
    type_->setEditable(false);
    // The item order is the TypeIndex that ReadBoxes reads and ShowBoxes sets, with no conversion:
    // 0, 1 and 2 for these three entries.
    type_->addItems({"Pointlight", "Spotlight", "Directional light"});
    type_->setGeometry(TwipRect(960, 1920, 4215, 315));
    type_->setCurrentIndex(0);
    // activated comes from the user's choice only, never from the dialog setting the list.
    connect(type_, &QComboBox::activated, this, [this] { Run(&LightTypeClick); });
    state_ = new QCheckBox("Switched on", this);
    state_->setObjectName("LightState");
    state_->setLayoutDirection(Qt::RightToLeft);  // the box on the right of its text
    state_->setGeometry(TwipRect(5220, 1980, 1335, 195));
    // Only a starting state; ShowBoxes overwrites it on the first Run.
    state_->setChecked(true);
    connect(state_, &QCheckBox::clicked, this, [this] { Run(&LightStateClick); });
}

void LightForm::AddValueRow(QWidget* parent, int box, const char* caption, QRect label,
                            QRect input) {
    // Label and box share the index box and carry its number in their names, e.g. box 4 gives
    // Laber4 and Inp4.
    laber_[box] = AddLabel(parent, qPrintable(QString("Laber%1").arg(box)), caption, label);
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString("Inp%1").arg(box));
    edit->setGeometry(input);
    // Typing runs neither RefreshLightForm nor ShowBoxes, so enabled states stay as they are until
    // the edit is finished.
    connect(edit, &QLineEdit::textEdited, this, [this] {
        LightBoxes boxes = ReadBoxes();
        LightBoxTyped(boxes);  // the box being typed in is never rewritten
    });
    // editingFinished comes on Return or when the box loses focus; the full cycle then shows the
    // values as stored.
    connect(edit, &QLineEdit::editingFinished, this, [this] { Run(&LightBoxEdited); });
    inp_[box] = edit;
}

QGroupBox* LightForm::BuildFrame(const char* name, const char* caption, float left, float top,
                                 float height, int firstBox, const char* const captions[3],
                                 float firstTop) {
    auto* frame = new QGroupBox(caption, this);
    frame->setObjectName(name);
    frame->setGeometry(TwipRect(left, top, FrameWidth, height));
    // Rows step 300 down from firstTop, and each label sits 60 lower than its box and ends 60
    // before it. With firstTop 300 the boxes sit at 300, 600 and 900, the labels at 360, 660 and
    // 960, each label 2160 wide.
    for (int row = 0; row < 3; ++row) {
        const float boxTop = firstTop + row * RowStep;
        AddValueRow(frame, firstBox + row, captions[row],
                    TwipRect(FrameLabelLeft, boxTop + LabelBelowBoxTop,
                             FrameBoxLeft - FrameLabelLeft - 60, LabelHeight),
                    TwipRect(FrameBoxLeft, boxTop, BoxWidth, BoxHeight));
    }
    return frame;
}

void LightForm::BuildColorFrames() {
    // BuildFrame uses firstBox + row, so Red and SpecularRed must each start three consecutive
    // LightBox values.
    BuildFrame("Frame1", "Light color", 120, 2400, 1275, LightBox::Red, ColorCaptions, 300);
    BuildFrame("Frame2", "Specular light color", 3420, 2400, 1275, LightBox::SpecularRed,
               ColorCaptions, 300);
    for (int row = 0; row < 3; ++row) {
        // Runs after both frames exist, since BuildFrame is what fills laber_.
        SetTextColor(laber_[LightBox::Red + row], ColorCaptionColors[row]);
        SetTextColor(laber_[LightBox::SpecularRed + row], ColorCaptionColors[row]);
    }
}

void LightForm::BuildPlaceFrames() {
    // firstTop 720 leaves the top of the frame for the pick button, placed at 300 with height 375.
    positionFrame_ =
        BuildFrame("Frame3", "Position", 120, 3840, 1755, LightBox::PosX, PositionCaptions, 720);
    setPos_ = AddButton(positionFrame_, "SetPos", "Set position by clicking",
                        TwipRect(120, 300, 2955, 375));
    // SetPosClicked hides the dialog before the pick starts.
    connect(setPos_, &QPushButton::clicked, this, &LightForm::SetPosClicked);
    directionFrame_ =
        BuildFrame("Frame4", "Direction", 3420, 3840, 1755, LightBox::DirX, DirectionCaptions, 720);
    setDir_ = AddButton(directionFrame_, "SetDir", "Set direction by clicking",
                        TwipRect(60, 300, 2955, 375));
    connect(setDir_, &QPushButton::clicked, this, &LightForm::SetDirClicked);
}

void LightForm::BuildConeRows() {
    struct Row {
        int box;
        const char* caption;
        float labelLeft, labelWidth, boxLeft, top;
    };
    // Two rows share each line at 5700 and 6060. The falloff row has a line of its own at 6420,
    // with a label wide enough for its longer caption.
    const Row rows[] = {
        {LightBox::Range, "Max. range of the light in meters:", 120, 2355, 2520, 5700},
        {LightBox::Attenuation, "Reduction of the light:", 3360, 2415, 5820, 5700},
        {LightBox::Phi, "Angel phi:", 120, 2355, 2520, 6060},
        {LightBox::Theta, "Angel theta:", 3360, 2415, 5820, 6060},
        {LightBox::Falloff, "Reduction of the light from phi to theta:", 120, 5655, 5820, 6420},
    };
    for (const Row& r : rows)
        AddValueRow(this, r.box, r.caption,
                    TwipRect(r.labelLeft, r.top + LabelBelowBoxTop, r.labelWidth, LabelHeight),
                    TwipRect(r.boxLeft, r.top, BoxWidth, BoxHeight));
}

// Reads every box, disabled ones too, so each event gets the whole light's texts.
LightBoxes LightForm::ReadBoxes() const {
    LightBoxes boxes;
    for (int box = 0; box < LightBox::Count; ++box)
        boxes.Inp[box] = inp_[box]->text().toStdString();
    boxes.TypeIndex = type_->currentIndex();
    boxes.SwitchedOn = state_->isChecked();
    return boxes;
}

// setCurrentIndex and setChecked emit neither activated nor clicked, so writing back never starts
// another event.
void LightForm::ShowBoxes(const LightBoxes& boxes) {
    for (int box = 0; box < LightBox::Count; ++box) SetTextIfChanged(inp_[box], boxes.Inp[box]);
    type_->setCurrentIndex(boxes.TypeIndex);
    state_->setChecked(boxes.SwitchedOn);
}

// Everything is first enabled or disabled by AnyLights alone, and then the groups narrow it; doing
// the groups first would let the general pass switch them back on. E.g. with AnyLights true and
// PositionGroup false, PosX to PosX+2, Range and Attenuation end disabled while Frame1 stays
// enabled.
void LightForm::ApplyLook(const LightFormLook& look) {
    SetTextIfChanged(counter_, look.Counter);
    info_->setText(QString::fromStdString(look.Info));
    const bool any = look.AnyLights;
    for (const char* name : {"DelLight", "FirstLight", "PrevLight", "NextLight", "LastLight",
                             "Laber17", "Laber18", "Frame1", "Frame2"})
        findChild<QWidget*>(name)->setEnabled(any);
    for (QWidget* w : std::initializer_list<QWidget*>{counter_, info_, type_, state_})
        w->setEnabled(any);
    for (int box = 0; box < LightBox::Count; ++box) {
        inp_[box]->setEnabled(any);
        laber_[box]->setEnabled(any);
    }
    auto group = [this](std::initializer_list<int> boxes, bool on) {
        for (int box : boxes) {
            inp_[box]->setEnabled(on);
            laber_[box]->setEnabled(on);
        }
    };
    // Range and Attenuation follow the position group, though they sit below its frame.
    const bool position = any && look.PositionGroup;
    const bool direction = any && look.DirectionGroup;
    positionFrame_->setEnabled(position);
    // A pick button needs both its group enabled and CanPick.
    setPos_->setEnabled(position && look.CanPick);
    group({LightBox::PosX, LightBox::PosX + 1, LightBox::PosX + 2, LightBox::Range,
           LightBox::Attenuation},
          position);
    directionFrame_->setEnabled(direction);
    setDir_->setEnabled(direction && look.CanPick);
    group({LightBox::DirX, LightBox::DirX + 1, LightBox::DirX + 2}, direction);
    group({LightBox::Phi, LightBox::Theta, LightBox::Falloff}, any && look.SpotGroup);
}

// The event runs before RefreshLightForm so the look reflects its change, and the boxes are shown
// before the look is applied.
void LightForm::Run(void (*event)(LightBoxes&)) {
    LightBoxes boxes = ReadBoxes();
    event(boxes);
    const LightFormLook look = RefreshLightForm(boxes);
    ShowBoxes(boxes);
    ApplyLook(look);
}

void LightForm::Activate() { Run(&LightFormActivated); }

void LightForm::Open() {
    // A hidden dialog is activated by showEvent and a visible one here, so both paths activate it.
    if (!isVisible()) {
        PlaceBesideOwner(this);
        show();  // the show runs the activation
    } else {
        Activate();
    }
    raise();
    activateWindow();
}

// Every show, whether from the menu or from a pick completion, runs the activation.
void LightForm::showEvent(QShowEvent* event) {
    Activate();
    QWidget::showEvent(event);
}

// A message box of our own takes the activation away and gives it back; that return is not a
// new activation.
void LightForm::changeEvent(QEvent* event) {
    // Trace: a prompt opens and the dialog loses activation while PromptBoxShowing is true, so
    // activateOnChange_ becomes false. When it regains activation after the prompt closes, nothing
    // is activated and the flag becomes true again. Leaving for another window with no prompt sets
    // the flag true, so coming back activates.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            if (activateOnChange_ && !PromptBoxShowing()) Activate();
            if (!PromptBoxShowing()) activateOnChange_ = true;
        } else {
            activateOnChange_ = !PromptBoxShowing();
        }
    }
    QWidget::changeEvent(event);
}

void LightForm::closeEvent(QCloseEvent* event) {
    // LightFormDone runs before the window closes, as with Done.
    Run(&LightFormDone);
    event->accept();
}

void LightForm::CounterTyped() {
    LightBoxes boxes = ReadBoxes();
    // When LightCounterTyped returns false, the boxes and look stay as they were and the typed
    // text stays in the counter.
    if (!LightCounterTyped(counter_->text().toStdString(), boxes)) return;
    const LightFormLook look = RefreshLightForm(boxes);
    ShowBoxes(boxes);
    ApplyLook(look);
}

void LightForm::SetPosClicked() {
    // The dialog is hidden before the pick request starts. ConnectLightsToMainForm passes
    // ShowLightForm to InstallLightPickActions to bring it back.
    hide();
    SetPosClick();
}

void LightForm::SetDirClicked() {
    hide();
    SetDirClick();
}

void LightForm::AcceptClicked() {
    // Done stores and hides but does not destroy the dialog; the next Open shows the same object.
    Run(&LightFormDone);
    hide();
}
