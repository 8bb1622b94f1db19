/*
 * Builds the assignment dialog in twip coordinates and keeps its controls in step with the shared
 * state read through Assign() and Scene(). Activate does the full re-read: the rotation from
 * ActivateAssign, both previews, the polygon material line and then Refresh. It runs on every
 * show, on a real return from another window, and on each selection change. Refresh and its two
 * halves only set texts and enabled states, so each handler calls them after it changes the state.
 * The button handlers leave the actual work to the assignment functions and then redraw only the
 * pieces that change.
 */
#include "appearance/forms/EditPolyForm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

#include "appearance/TextureAssign.h"
#include "platform/Prompts.h"
#include "scene/BitmapFile.h"
#include "scene/SceneState.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// FormWidth and FormHeight go to StyleDialog; the others go to TwipRect, in the same twip units as
// the literal positions below.
constexpr float FormWidth = 7200;
constexpr float FormHeight = 8340;
constexpr float FrameWidth = 6960;
constexpr float WideButtonWidth = 3300;
constexpr float ButtonHeight = 375;
constexpr float LabelHeight = 195;
constexpr float LookSide = 1920;

constexpr const char* NoTextureFileText = "No texture file is opened at the moment.";
constexpr const char* NoMaterialFileText = "No material file is opened at the moment.";
// Shown in a number box while its library is missing, in place of the 1-based entry number.
constexpr const char* NotAvailableText = "<N/A>";

// Fills the count label beside the number box, e.g. a count of 12 gives "of 12 selected.".
std::string CountText(int16_t count) { return "of " + std::to_string(count) + " selected."; }

QString Text(const std::string& text) { return QString::fromStdString(text); }

QLineEdit* AddBox(QWidget* parent, const char* name, QRect geometry) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    return box;
}

// The object name joins name and id, so the four turns become RotOption0 to RotOption3; the same
// id is what checkedId later returns for this option.
QRadioButton* AddOption(QWidget* parent, QButtonGroup* group, const char* name, int id,
                        const char* caption, QRect geometry) {
    auto* option = new QRadioButton(caption, parent);
    option->setObjectName(QString("%1%2").arg(name).arg(id));
    option->setGeometry(geometry);
    group->addButton(option, id);
    return option;
}
}  // namespace

TextureLook::TextureLook(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

// The file is read here, once, so paintEvent only draws the stored image; update schedules the
// repaint that replaces the old picture.
void TextureLook::ShowBitmap(const std::string& path) {
    bitmap_ = ReadBitmapFile(path);
    update();
}

void TextureLook::Clear() {
    bitmap_ = QImage();
    update();
}

// The frame is drawn first so the image sits inside it; the 2-pixel inset keeps the sunken edge
// visible, and drawImage stretches the image to that rectangle without keeping its aspect ratio.
void TextureLook::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    if (bitmap_.isNull()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect().adjusted(2, 2, -2, -2), bitmap_);
}

// Both button groups are children of the form and are deleted with it. "Done" only hides the form,
// so the widgets and the choices in them remain for the next Open. Refresh fills texts and enabled
// states before the first show.
EditPolyForm::EditPolyForm(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint),
      rotOption_(new QButtonGroup(this)),
      wahlOption_(new QButtonGroup(this)) {
    StyleDialog(this, "EditPolyForm", "Assign texture", FormWidth, FormHeight);
    BuildLibraryRows();
    BuildTextureFrame();
    BuildMaterialFrame();
    connect(AddButton(this, "Accept", "Done", TwipRect(2520, 7800, 2160, ButtonHeight)),
            &QPushButton::clicked, this, &QWidget::hide);
    Refresh();
    FitCaptionsToText(*this);
}

void EditPolyForm::BuildLibraryRows() {
    // Starts empty; Refresh writes the selected polygon count into it.
    infoLabel_ = AddLabel(this, "InfoLabel", "", TwipRect(120, 120, FrameWidth, 255));
    actTexFile_ = AddLabel(this, "ActTexFile", NoTextureFileText, TwipRect(120, 525, 4680, 255));
    actMatFile_ = AddLabel(this, "ActMatFile", NoMaterialFileText, TwipRect(120, 945, 4680, 255));
    connect(AddButton(this, "OpenTexFile", "Change texture file...",
                      TwipRect(4920, 465, 2160, ButtonHeight)),
            &QPushButton::clicked, this, &EditPolyForm::OpenTexFileClicked);
    connect(AddButton(this, "OpenMatFile", "Change material file...",
                      TwipRect(4920, 885, 2160, ButtonHeight)),
            &QPushButton::clicked, this, &EditPolyForm::OpenMatFileClicked);
}

// "<<", "<", ">" and ">>" named First, Prev, Next and Last followed by the kind.
void EditPolyForm::AddNavigation(QWidget* frame, const char* kind,
                                 void (EditPolyForm::*navigate)(int),
                                 std::vector<QWidget*>& controls) {
    const char* names[4] = {"First", "Prev", "Next", "Last"};
    const char* captions[4] = {"<<", "<", ">", ">>"};
    for (int k = 0; k < 4; ++k) {
        const QString name = QString("%1%2").arg(names[k], kind);
        QPushButton* button =
            AddButton(frame, qPrintable(name), captions[k], TwipRect(120 + 420 * k, 300, 375, 315));
        // Button k calls navigate(k), so the member receives 0 to 3 in the order NavigationTarget
        // expects; each button joins controls so it is enabled only with its library.
        connect(button, &QPushButton::clicked, this, [this, navigate, k] { (this->*navigate)(k); });
        controls.push_back(button);
    }
}

void EditPolyForm::BuildTextureFrame() {
    auto* frame = new QGroupBox("Set the texture", this);
    frame->setObjectName("TexFrame");
    frame->setGeometry(TwipRect(120, 1380, FrameWidth, 4260));
    AddNavigation(frame, "Tex", &EditPolyForm::NavigateTexture, texControls_);
    texControls_.push_back(
        AddLabel(frame, "LaberTex0", "Texture", TwipRect(1920, 360, 660, LabelHeight)));
    texNr_ = AddBox(frame, "TexNr", TwipRect(2640, 300, 675, 315));
    connect(texNr_, &QLineEdit::textEdited, this, &EditPolyForm::TexNrEdited);
    texCount_ = AddLabel(frame, "TexCount", "", TwipRect(3420, 360, 3000, LabelHeight));
    // Added after creation so the number box and count label are enabled and disabled with the
    // texture library too.
    texControls_.insert(texControls_.end(), {texNr_, texCount_});
    BuildTextureChoice(frame);
    BuildTexturePreviews(frame);
}

void EditPolyForm::BuildTextureChoice(QGroupBox* frame) {
    auto* ausrFr = new QGroupBox("Alignment", frame);
    ausrFr->setObjectName("AusrFr");
    ausrFr->setGeometry(TwipRect(120, 780, 2640, 1500));
    // The whole Alignment frame goes into the list, so disabling it also disables the four
    // rotation options inside it.
    texControls_.push_back(ausrFr);
    const char* turns[4] = {"Normal", "90 degree rotation", "180 degree rotation",
                            "270 degree rotation"};
    for (int k = 0; k < 4; ++k)
        AddOption(ausrFr, rotOption_, "RotOption", k, turns[k],
                  TwipRect(120, 300 + 285 * k, 2400, 255));
    texControls_.push_back(AddOption(frame, wahlOption_, "WahlOption", 0,
                                     "Assign the texture to every selected polygon separately",
                                     TwipRect(120, 3060, 6720, 255)));
    texControls_.push_back(AddOption(frame, wahlOption_, "WahlOption", 1,
                                     "Assign the texture as totality to the selected polygons",
                                     TwipRect(120, 3360, 6720, 255)));
    // Separate assignment is the default; the rotation group starts with nothing checked until
    // Activate chooses one.
    wahlOption_->button(0)->setChecked(true);
    texAccept_ = AddButton(frame, "TexAccept", "Assign texure to polygons",
                           TwipRect(120, 3720, WideButtonWidth, ButtonHeight));
    texDel_ = AddButton(frame, "TexDel", "Delete texture from polygons",
                        TwipRect(3540, 3720, WideButtonWidth, ButtonHeight));
    connect(texAccept_, &QPushButton::clicked, this, &EditPolyForm::TexAcceptClicked);
    connect(texDel_, &QPushButton::clicked, this, &EditPolyForm::TexDelClicked);
}

void EditPolyForm::BuildTexturePreviews(QGroupBox* frame) {
    miniLook_ = new TextureLook(frame);
    miniLook_->setObjectName("MiniLook");
    miniLook_->setGeometry(TwipRect(2880, 1020, LookSide, LookSide));
    polyTexLook_ = new TextureLook(frame);
    polyTexLook_->setObjectName("PolyTexLook");
    polyTexLook_->setGeometry(TwipRect(4920, 1020, LookSide, LookSide));
    texControls_.insert(
        texControls_.end(),
        {AddLabel(frame, "LaberTex1", "Act. Texture:", TwipRect(2880, 780, 1920, LabelHeight)),
         AddLabel(frame, "LaberTex2", "Tex. on Poly.:", TwipRect(4920, 780, 1920, LabelHeight)),
         miniLook_, polyTexLook_});
}

void EditPolyForm::BuildMaterialFrame() {
    auto* frame = new QGroupBox("Set the material", this);
    frame->setObjectName("MatFrame");
    frame->setGeometry(TwipRect(120, 5760, FrameWidth, 1920));
    AddNavigation(frame, "Mat", &EditPolyForm::NavigateMaterial, matControls_);
    matNr_ = AddBox(frame, "MatNr", TwipRect(2640, 300, 675, 315));
    connect(matNr_, &QLineEdit::textEdited, this, &EditPolyForm::MatNrEdited);
    matCount_ = AddLabel(frame, "MatCount", "", TwipRect(3420, 360, 3000, LabelHeight));
    polyMatLook_ = AddLabel(frame, "PolyMatLook", "", TwipRect(120, 780, 6720, 255));
    matName_ = AddLabel(frame, "MatName", "Name: ", TwipRect(120, 1080, 6720, 255));
    matAccept_ = AddButton(frame, "MatAccept", "Assign material to polygons",
                           TwipRect(120, 1440, WideButtonWidth, ButtonHeight));
    matDel_ = AddButton(frame, "MatDel", "Delete material from polygons",
                        TwipRect(3540, 1440, WideButtonWidth, ButtonHeight));
    connect(matAccept_, &QPushButton::clicked, this, &EditPolyForm::MatAcceptClicked);
    connect(matDel_, &QPushButton::clicked, this, &EditPolyForm::MatDelClicked);
    matControls_.insert(matControls_.end(), {AddLabel(frame, "LaberMat", "Material",
                                                      TwipRect(1920, 360, 660, LabelHeight)),
                                             matNr_, matCount_, polyMatLook_, matName_});
    // Gives the material line its text during construction, before the first Activate.
    ShowPolyMat();
}

// A hidden dialog gets Activate through showEvent; a visible one gets no show event, so Activate
// is called directly. raise and activateWindow run in both cases.
void EditPolyForm::Open() {
    if (!isVisible()) {
        PlaceBesideOwner(this);
        show();  // the show reads the selection
    } else {
        Activate();
    }
    raise();
    activateWindow();
}

// Activate runs before the base handler, so every show re-reads the assignment state, including
// the one after a finished texture sheet.
void EditPolyForm::showEvent(QShowEvent* event) {
    Activate();
    QWidget::showEvent(event);
}

// A message box of our own takes the activation away and gives it back; only a return from
// another window is a new activation.
void EditPolyForm::changeEvent(QEvent* event) {
    // Trace: the user clicks into the main window with no prompt open, so activateOnReturn_
    // becomes true and coming back calls Activate. When the dialog's own message box takes the
    // focus, PromptBoxShowing makes it false, and the reactivation after the box closes skips
    // Activate.
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            if (activateOnReturn_ && !PromptBoxShowing()) Activate();
            if (!PromptBoxShowing()) activateOnReturn_ = true;
        } else {
            activateOnReturn_ = !PromptBoxShowing();
        }
    }
    QWidget::changeEvent(event);
}

void EditPolyForm::Activate() {
    // ActivateAssign runs first and its result picks the rotation, -1 clearing all four options;
    // the drawing calls then read Assign() after it.
    ChooseRotation(ActivateAssign());
    DrawMiniLook();
    DrawPolyTexLook();
    ShowPolyMat();
    Refresh();
}

void EditPolyForm::Refresh() {
    infoLabel_->setText(Text("At the moment there are " + std::to_string(Scene().NumSelPolys) +
                             " polygons selected."));
    RefreshTexture();
    RefreshMaterial();
}

// The box shows ActTex + 1, so entry 0 appears as 1; with ActTex -1 it shows 0 and Accept stays
// disabled. Delete depends only on the selection, not on the library.
void EditPolyForm::RefreshTexture() {
    const AssignState& a = Assign();
    const bool library = HasTextureLibrary();
    actTexFile_->setText(library ? Text(Scene().TexFilePath) : NoTextureFileText);
    texNr_->setText(library ? QString::number(a.ActTex + 1) : NotAvailableText);
    texCount_->setText(Text(CountText(a.NumTex())));
    // Covers every widget collected while building, including the Alignment frame, the wahl
    // options and both previews.
    for (QWidget* control : texControls_) control->setEnabled(library);
    texAccept_->setEnabled(library && a.ActTex >= 0);
    texDel_->setEnabled(SelectionHasTexture());
}

void EditPolyForm::RefreshMaterial() {
    const AssignState& a = Assign();
    const bool library = HasMaterialLibrary();
    actMatFile_->setText(library ? Text(Scene().MatFilePath) : NoMaterialFileText);
    matNr_->setText(library ? QString::number(a.ActMat + 1) : NotAvailableText);
    matCount_->setText(Text(CountText(a.NumMat())));
    for (QWidget* control : matControls_) control->setEnabled(library);
    matAccept_->setEnabled(library && a.ActMat >= 0);
    matDel_->setEnabled(SelectionHasMaterial());
}

// -1 chooses none of the four.
void EditPolyForm::ChooseRotation(int turns) {
    if (turns >= 0 && turns < 4) {
        rotOption_->button(turns)->setChecked(true);
        return;
    }
    // An exclusive group will not uncheck its checked button, so exclusivity is switched off while
    // all options are cleared and restored afterwards; any value outside 0 to 3 takes this path.
    rotOption_->setExclusive(false);
    for (QAbstractButton* option : rotOption_->buttons()) option->setChecked(false);
    rotOption_->setExclusive(true);
}

// -1 when no option is checked, which TexAcceptClicked reports as a missing direction.
int EditPolyForm::ChosenRotation() const { return rotOption_->checkedId(); }

void EditPolyForm::DrawMiniLook() {
    const AssignState& a = Assign();
    // Checked against NumTex, so ActTex -1 or an index past the list clears the preview instead of
    // indexing TexPaths.
    if (a.ActTex >= 0 && a.ActTex < a.NumTex())
        miniLook_->ShowBitmap(a.TexPaths[a.ActTex]);
    else
        miniLook_->Clear();
}

void EditPolyForm::DrawPolyTexLook() {
    const AssignState& a = Assign();
    // Same bounds rule as the mini preview, applied to the texture the selected polygons carry.
    if (a.PolyTex >= 0 && a.PolyTex < a.NumTex())
        polyTexLook_->ShowBitmap(a.TexPaths[a.PolyTex]);
    else
        polyTexLook_->Clear();
}

void EditPolyForm::ShowPolyMat() {
    const AssignState& a = Assign();
    // Any index outside the list, -1 included, gives "none or not unique".
    const bool known = a.PolyMat >= 0 && a.PolyMat < a.NumMat();
    polyMatLook_->setText(Text("Material of the polygons: " +
                               (known ? a.MatNames[a.PolyMat] : "none or not unique")));
}

void EditPolyForm::ShowMatName() {
    const AssignState& a = Assign();
    // Out of range, the previous name stays in the label.
    if (a.ActMat >= 0 && a.ActMat < a.NumMat())
        matName_->setText(Text("Name: " + a.MatNames[a.ActMat]));
}

namespace {
// The entry a navigation button leads to from the current one: 0 "<<", 1 "<", 2 ">", 3 ">>".
int NavigationTarget(int button, int current, int count) {
    // Results are not clamped: from 0, "<" gives -1, and from count - 1, ">" gives count;
    // OfferTexture or OfferMaterial decides whether such an index is taken. Any button other than
    // 0 to 2 leads to the last entry.
    switch (button) {
        case 0:
            return 0;
        case 1:
            return current - 1;
        case 2:
            return current + 1;
        default:
            return count - 1;
    }
}
}  // namespace

void EditPolyForm::NavigateTexture(int button) {
    const AssignState& a = Assign();
    // An empty list returns at once, because ">>" would offer -1 with no entry to select.
    if (a.NumTex() == 0) return;
    if (OfferTexture(NavigationTarget(button, a.ActTex, a.NumTex()))) DrawMiniLook();
    // Runs whether or not the offer was taken, so the number box always returns to the actual
    // entry.
    RefreshTexture();
}

void EditPolyForm::NavigateMaterial(int button) {
    const AssignState& a = Assign();
    if (a.NumMat() == 0) return;
    if (OfferMaterial(NavigationTarget(button, a.ActMat, a.NumMat()))) ShowMatName();
    RefreshMaterial();
}

// Typing a number selects that entry at once; the box keeps what was typed.
void EditPolyForm::TexNrEdited(const QString& text) {
    // The typed number is 1-based, so "3" offers entry 2; the preview is redrawn only when the
    // offer is taken, and no Refresh follows, so the typed text stays.
    if (OfferTexture(TypedEntryNumber(text.toStdString()) - 1)) DrawMiniLook();
}

void EditPolyForm::MatNrEdited(const QString& text) {
    if (OfferMaterial(TypedEntryNumber(text.toStdString()) - 1)) ShowMatName();
}

// Three outcomes: no rotation chosen gives a message; the sheet option hides the dialog and starts
// the corner picking unless the selection is empty; the separate option assigns at once and
// reports success. The sheet path shows no message here, because the sheet completion reports and
// reopens the dialog.
void EditPolyForm::TexAcceptClicked() {
    const int turns = ChosenRotation();
    if (turns < 0) {
        ThePrompts().Message(DirectionMissingMessage, MsgStyle::InfoOk);
        return;
    }
    if (wahlOption_->checkedId() == 1) {
        if (Scene().NumSelPolys == 0) {
            ThePrompts().Message(NothingToCoverMessage, MsgStyle::InfoOk);
            return;
        }
        hide();  // the corners are picked in the main window
        StartTextureSheet(static_cast<int16_t>(turns));
        Refresh();
        return;
    }
    AssignTextureSeparately(static_cast<int16_t>(turns));
    DrawPolyTexLook();
    Refresh();
    ThePrompts().Message(TextureSetMessage, MsgStyle::InfoOk);
}

void EditPolyForm::TexDelClicked() {
    // A false result leaves the previews and labels as they are and shows no message.
    if (!DeleteTexturesFromSelection()) return;
    polyTexLook_->Clear();
    Refresh();
    ThePrompts().Message(TexturesDeletedMessage, MsgStyle::InfoOk);
}

void EditPolyForm::MatAcceptClicked() {
    // No bounds check here; the Accept button is enabled only while ActMat is at least 0 and a
    // library is open.
    AssignMaterialToSelection();
    ShowPolyMat();
    Refresh();
    ThePrompts().Message(MaterialSetMessage, MsgStyle::InfoOk);
}

void EditPolyForm::MatDelClicked() {
    if (!DeleteMaterialsFromSelection()) return;
    ShowPolyMat();
    Refresh();
    ThePrompts().Message(MaterialsDeletedMessage, MsgStyle::InfoOk);
}

void EditPolyForm::OpenTexFileClicked() {
    // Only after a successful change: the polygon preview is emptied and the mini preview redrawn
    // from the new list.
    if (!ChangeTextureLibrary()) return;
    polyTexLook_->Clear();
    DrawMiniLook();
    Refresh();
}

void EditPolyForm::OpenMatFileClicked() {
    // Only after a successful change does the dialog redraw the material line and the name for the
    // new library.
    if (!ChangeMaterialLibrary()) return;
    ShowPolyMat();
    ShowMatName();
    Refresh();
}
