/*
 * Builds and runs the add-object chooser: two outer frames each hold two option frames of radio
 * buttons, all in one exclusive button group whose ids number the options 0 to 14 in the order
 * they are built. Each showing or activation enables the by-clicking frames only when the scene
 * has polygons, and falls back to option 0 if a by-clicking option is still chosen. OK, or Enter
 * on an option, hides the dialog and starts the chosen object, asking for the size dialog when
 * StartAddObject agrees. Direct Creator hides the dialog and hands over; Cancel only hides it.
 */
#include "modelling/forms/AddPolyForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <string>

#include "modelling/ObjectBuild.h"
#include "scene/SceneState.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
constexpr float FormWidth = 6600;
constexpr float FormHeight = 4920;
constexpr float OuterLeft = 120;
constexpr float OuterWidth = 6360;
constexpr float OuterHeight = 1980;
constexpr float InnerTop = 300;
constexpr float InnerWidth = 2985;
constexpr float InnerHeight = 1545;
constexpr float OptionLeft = 150;
constexpr float OptionTop = 300;
constexpr float OptionStep = 285;
constexpr float OptionWidth = 2745;
constexpr float OptionHeight = 255;
constexpr float ButtonTop = 4320;
constexpr float ButtonWidth = 1935;
constexpr float ButtonHeight = 375;
}  // namespace

AddPolyForm::AddPolyForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog), options_(new QButtonGroup(this)) {
    StyleDialog(this, "AddPolyForm", "Add object", FormWidth, FormHeight);
    options_->setExclusive(true);
    BuildSizeFrame();
    BuildClickFrame();
    BuildButtons();
    // Option 0 is checked only after the size frame exists, since button(0) is null until option 0
    // has been added; the exclusive group then keeps exactly one option checked.
    options_->button(0)->setChecked(true);
    FitCaptionsToText(*this);
}

// Adds one inner frame at `left` inside `parent` and stacks one radio button per caption,
// OptionStep twips apart, each taking the next id from `first`. For example, the geometric click
// frame starts at 11, so its ball option gets id 14. Every button sends its events to this
// dialog's eventFilter.
QGroupBox* AddPolyForm::AddOptionFrame(QWidget* parent, const char* name, const char* caption,
                                       float left, int first,
                                       std::initializer_list<const char*> captions) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(TwipRect(left, InnerTop, InnerWidth, InnerHeight));
    float top = OptionTop;
    int index = first;
    for (const char* text : captions) {
        auto* option = new QRadioButton(text, frame);
        option->setObjectName(QString("Auswahl%1").arg(index));
        option->setGeometry(TwipRect(OptionLeft, top, OptionWidth, OptionHeight));
        option->installEventFilter(this);
        options_->addButton(option, index++);
        top += OptionStep;
    }
    return frame;
}

void AddPolyForm::BuildSizeFrame() {
    auto* frame = new QGroupBox("Add an object by definig its size", this);
    frame->setObjectName("Frame1");
    frame->setGeometry(TwipRect(OuterLeft, 120, OuterWidth, OuterHeight));
    AddOptionFrame(frame, "Frame2", "Standard objects", 120, 0,
                   {"Add a single polygon", "Add a floor", "Add a wall", "Add a curvature"});
    AddOptionFrame(frame, "Frame3", "Geometric objects", 3255, 4,
                   {"Add a cuboid", "Add a pyramid", "Add a cylinder", "Add a ball"});
}

void AddPolyForm::BuildClickFrame() {
    secFr_ = new QGroupBox("Add an object by clicking on existing polygons", this);
    secFr_->setObjectName("SecFr");
    secFr_->setGeometry(TwipRect(OuterLeft, 2220, OuterWidth, OuterHeight));
    // The click options continue the numbering at 8, right after the eight size options, and the
    // second click frame continues at 11, after the first one's three.
    secFr1_ = AddOptionFrame(secFr_, "SecFr1", "Standard objects", 120, 8,
                             {"Add a single polygon", "Add a floor", "Add a curvature"});
    secFr2_ = AddOptionFrame(secFr_, "SecFr2", "Geometric objects", 3255, 11,
                             {"Add a cuboid", "Add a pyramid", "Add a cylinder", "Add a ball"});
}

void AddPolyForm::BuildButtons() {
    connect(AddButton(this, "OK", "OK", TwipRect(120, ButtonTop, ButtonWidth, ButtonHeight)),
            &QPushButton::clicked, this, &AddPolyForm::OkClicked);
    connect(AddButton(this, "DiCr", "Direct Creator",
                      TwipRect(2332, ButtonTop, ButtonWidth, ButtonHeight)),
            &QPushButton::clicked, this, &AddPolyForm::DiCrClicked);
    // Cancel only hides, so the dialog and its chosen option survive until the next Open.
    connect(
        AddButton(this, "Cancel", "Cancel", TwipRect(4545, ButtonTop, ButtonWidth, ButtonHeight)),
        &QPushButton::clicked, this, &QWidget::hide);
}

int AddPolyForm::ChosenOption() const { return options_->checkedId(); }

void AddPolyForm::Open() {
    // Placement happens only when the dialog is not already on screen, so a visible dialog keeps
    // wherever the user moved it.
    if (!isVisible()) PlaceBesideOwner(this);
    show();
    raise();
    activateWindow();
}

// The by-clicking options need corners to click on; after one of them was used, the dialog
// comes back with the first option chosen.
void AddPolyForm::Activate() {
    // This runs on every showing and regained activation, so the click frames follow the scene's
    // polygon count each time.
    const bool scenePolys = Scene().NumPolys != 0;
    for (QWidget* frame : {static_cast<QWidget*>(secFr_), static_cast<QWidget*>(secFr1_),
                           static_cast<QWidget*>(secFr2_)})
        frame->setEnabled(scenePolys);
    if (ChosenOption() >= FirstByClickOption) options_->button(0)->setChecked(true);
}

void AddPolyForm::showEvent(QShowEvent* event) {
    Activate();
    QWidget::showEvent(event);
}

void AddPolyForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Activate();
    QWidget::changeEvent(event);
}

// Enter on an option is the same as OK.
bool AddPolyForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OkClicked();
            // Returning true consumes the key, so the radio button itself never sees it.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void AddPolyForm::OkClicked() {
    // No checked option (id -1) counts as option 0. The dialog hides before the object is started,
    // and the size dialog is requested only when StartAddObject returns true.
    const int option = ChosenOption() < 0 ? 0 : ChosenOption();
    hide();
    if (StartAddObject(option)) emit sizeDialogRequested();
}

void AddPolyForm::DiCrClicked() {
    hide();
    emit directCreatorRequested();
}
