/*
 * Builds the material library dialog and keeps its boxes in step with the shared MatLibrary()
 * state. From library to dialog, ShowLibMaterial fills the value boxes from LibMaterialTexts and
 * RefreshMatForm sets the counter, file name and enabled state. From dialog to library,
 * ValueEdited stores the boxes on every keystroke. File and list buttons call library functions
 * that return whether anything changed, and only a true result redisplays. Showing the dialog, or
 * its becoming active outside a prompt, shows the current material again.
 */
#include "appearance/forms/MatForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include "appearance/LibraryDialogs.h"
#include "appearance/forms/LibraryFormParts.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// Value frame layout in the units TwipRect takes; rows inside a frame step 375 down.
constexpr float FrameWidth = 3120;
constexpr float LabelWidth = 1620;
constexpr float BoxLeft = 1800;
constexpr float BoxWidth = 1140;
constexpr float RowStep = 375;
}  // namespace

MatForm::MatForm(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    StyleDialog(this, "MatForm", "Materials", 6840, 7260);
    BuildFileFrame();
    BuildMaterialFrame();
    connect(AddButton(this, "Accept", "Done", TwipRect(5520, 6720, 1200, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
    // Sets the enabled state before the first show.
    RefreshMatForm();
    FitCaptionsToText(*this);
}

void MatForm::BuildFileFrame() {
    const FileFrame file = AddFileFrame(this);
    // Only these two are kept, as RefreshMatForm changes them; the other buttons need just their
    // connections.
    saveFile_ = file.saveFile;
    fileLabel_ = file.fileLabel;
    connect(file.newFile, &QPushButton::clicked, this, &MatForm::NewFileClicked);
    connect(file.openFile, &QPushButton::clicked, this, &MatForm::OpenFileClicked);
    connect(file.saveFile, &QPushButton::clicked, this, &MatForm::SaveFileClicked);
}

void MatForm::BuildMaterialFrame() {
    QGroupBox* frame = AddFrame(this, "MatFrame", "Materials", 120, 1320, 6600, 5280);
    connect(AddButton(frame, "NewMat", "Add new material", TwipRect(120, 300, 2100, 375)),
            &QPushButton::clicked, this, &MatForm::NewMatClicked);
    delMat_ = AddButton(frame, "DelMat", "Delete actual material", TwipRect(2340, 300, 2100, 375));
    connect(delMat_, &QPushButton::clicked, this, &MatForm::DelMatClicked);
    navigation_ = AddNavigation(frame, "Mat", 120, 780);
    // navigation_ holds first, previous, next and last. The target is computed from ActLibMat, so
    // previous on material 0 asks for -1, and Navigate leaves everything as it is when
    // SelectLibMaterial refuses.
    connect(navigation_[0], &QPushButton::clicked, this, [this] { Navigate(0); });
    connect(navigation_[1], &QPushButton::clicked, this,
            [this] { Navigate(static_cast<int16_t>(MatLibrary().ActLibMat - 1)); });
    connect(navigation_[2], &QPushButton::clicked, this,
            [this] { Navigate(static_cast<int16_t>(MatLibrary().ActLibMat + 1)); });
    connect(navigation_[3], &QPushButton::clicked, this,
            [this] { Navigate(static_cast<int16_t>(MatLibrary().NumLibMat() - 1)); });
    // laber_ indices are 0 to 9 for the value rows, 10 for transparency, 11 for the counter and 12
    // for the name. RefreshMatForm touches all 13, so each must be set.
    laber_[11] = AddLabel(frame, "Laber11", "Material", TwipRect(2160, 840, 800, 255));
    matCounter_ = AddBox(frame, "MatCounter", 2980, 825, 700);
    matCounter_->setAlignment(Qt::AlignCenter);
    connect(matCounter_, &QLineEdit::textEdited, this, &MatForm::CounterEdited);
    infoLabel_ = AddLabel(frame, "InfoLabel", "", TwipRect(3780, 840, 1800, 255));
    laber_[12] = AddLabel(frame, "Laber12", "Name:", TwipRect(120, 1320, 700, 255));
    inp_[NameBox] = AddBox(frame, "Inp11", 840, 1305, 3600);
    // A double quote cannot be stored in a library file; line ends cannot be typed at all.
    inp_[NameBox]->setValidator(
        new QRegularExpressionValidator(QRegularExpression("[^\"]*"), inp_[NameBox]));
    connect(inp_[NameBox], &QLineEdit::textEdited, this, &MatForm::ValueEdited);
    BuildValueFrames(frame);
}

// Without a caption the label is a component label, with label % 3 giving 0, 1 and 2 down each
// frame; e.g. label 7 gives 1.
void MatForm::AddValueRow(QGroupBox* frame, int box, int label, const char* caption, float top) {
    if (caption)
        laber_[label] = AddLabel(frame, qPrintable(QString("Laber%1").arg(label)), caption,
                                 TwipRect(120, top + 15, LabelWidth, 255));
    else
        laber_[label] = AddComponentLabel(frame, QString("Laber%1").arg(label), label % 3, 120, top,
                                          LabelWidth);
    // Box and label index match in every call, and the box name carries its index, as Inp7 for box
    // 7.
    inp_[box] = AddBox(frame, QString("Inp%1").arg(box), BoxLeft, top, BoxWidth);
    connect(inp_[box], &QLineEdit::textEdited, this, &MatForm::ValueEdited);
}

void MatForm::BuildValueFrames(QGroupBox* parent) {
    valueFrames_[0] = AddFrame(parent, "ColorFrame", "Color", 120, 1740, FrameWidth, 1440);
    valueFrames_[1] = AddFrame(parent, "OwnLightFrame", "Own lightning of the material", 3360, 1740,
                               FrameWidth, 1440);
    valueFrames_[2] =
        AddFrame(parent, "SpecularFrame", "Specular color", 120, 3300, FrameWidth, 1860);
    valueFrames_[3] =
        AddFrame(parent, "TransparencyFrame", "Transparency:", 3360, 3300, FrameWidth, 1860);
    // Frame f, row r gives box 3f + r at top 330 + 375r: frame 2, row 1 is box 7 at 705.
    for (int frame = 0; frame < 3; ++frame)
        for (int row = 0; row < 3; ++row)
            AddValueRow(valueFrames_[frame], frame * 3 + row, frame * 3 + row, nullptr,
                        330 + row * RowStep);
    // Box 9 is a fourth row at 330 + 3 × 375 = 1455. It fits because the specular frame is 1860
    // high, 420 more than the first two frames.
    AddValueRow(valueFrames_[2], 9, 9, "Intensity:", 330 + 3 * RowStep);
    laber_[10] = AddLabel(valueFrames_[3], "Laber10",
                          "Transparency intensity in per cent:", TwipRect(120, 345, 2880, 255));
    inp_[TransparencyBox] = AddBox(valueFrames_[3], "Inp10", 1200, 720, 720);
    inp_[TransparencyBox]->setAlignment(Qt::AlignCenter);
    LimitTyping(inp_[TransparencyBox], 3);
    connect(inp_[TransparencyBox], &QLineEdit::textEdited, this, &MatForm::ValueEdited);
}

// ShowCentred shows the dialog, and showEvent then runs Activate.
void MatForm::Open() { ShowCentred(this); }

void MatForm::showEvent(QShowEvent* event) {
    Activate();
    QWidget::showEvent(event);
}

void MatForm::changeEvent(QEvent* event) {
    // There is no flag as in the light dialog: every return of activation outside a prompt
    // redisplays the current material.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !PromptBoxShowing())
        Activate();
    QWidget::changeEvent(event);
}

// An empty library is reset to no current material and marked saved. Otherwise the current
// material's texts replace what the boxes show.
void MatForm::Activate() {
    MatLibraryState& lib = MatLibrary();
    if (lib.NumLibMat() > 0) {
        ShowLibMaterial(lib.ActLibMat);
    } else {
        lib.ActLibMat = -1;
        lib.LibMatSaved = true;
    }
    RefreshMatForm();
}

void MatForm::ShowLibMaterial(int16_t index) {
    // A negative index leaves the boxes untouched. setText does not emit textEdited, so filling
    // the boxes never stores them back.
    if (index < 0) return;
    const MaterialTexts texts = LibMaterialTexts(index);
    for (int i = 0; i < MaterialBoxCount; ++i) inp_[i]->setText(QString::fromStdString(texts[i]));
}

void MatForm::RefreshMatForm() {
    const MatLibraryState& lib = MatLibrary();
    const bool any = lib.NumLibMat() > 0;
    if (any) {
        // The counter is one-based: ActLibMat 2 in a library of 5 shows 3 and "of 5 selected."
        matCounter_->setText(QString::number(lib.ActLibMat + 1));
        infoLabel_->setText(QString("of %1 selected.").arg(lib.NumLibMat()));
    } else {
        matCounter_->setText("<N/A>");
        inp_[NameBox]->setText("<N/A>");
        infoLabel_->setText("selected.");
        // Only boxes below NameBox are cleared; the name box shows <N/A> instead.
        for (int i = 0; i < NameBox; ++i) inp_[i]->clear();
    }
    fileLabel_->setText(
        QString::fromStdString(lib.LibMatFile.empty() ? NoMaterialFileText : lib.LibMatFile));
    // The frames and labels are switched along with the rest, so an empty library greys out every
    // value row.
    for (QWidget* control :
         {static_cast<QWidget*>(saveFile_), static_cast<QWidget*>(delMat_),
          static_cast<QWidget*>(matCounter_), static_cast<QWidget*>(inp_[NameBox]),
          static_cast<QWidget*>(infoLabel_)})
        control->setEnabled(any);
    for (QPushButton* button : navigation_) button->setEnabled(any);
    for (QGroupBox* frame : valueFrames_) frame->setEnabled(any);
    for (QLabel* label : laber_) label->setEnabled(any);
}

void MatForm::ShowLibraryAgain() {
    // Called through the show hook that ConnectLibrariesToMainForm installs.
    ShowLibMaterial(MatLibrary().ActLibMat);
    RefreshMatForm();
}

void MatForm::Navigate(int16_t index) {
    // A refused selection keeps the current material and its boxes.
    if (!SelectLibMaterial(index)) return;
    ShowLibMaterial(index);
    RefreshMatForm();
}

void MatForm::CounterEdited() {
    const std::optional<int16_t> index =
        TypedPosition(matCounter_->text().toStdString(), MatLibrary().NumLibMat());
    if (index) Navigate(*index);
}

void MatForm::ValueEdited() {
    MaterialTexts texts;
    // All boxes are read every time, so the store always gets the entry's full set of texts,
    // written to the current material.
    for (int i = 0; i < MaterialBoxCount; ++i) texts[i] = inp_[i]->text().toStdString();
    StoreLibMaterial(MatLibrary().ActLibMat, texts);
}

void MatForm::NewFileClicked() {
    // On false nothing is redisplayed.
    if (NewMatLibrary()) RefreshMatForm();
}

void MatForm::OpenFileClicked() {
    if (!OpenMatLibrary()) return;
    // The opened library's current material replaces the old one's texts.
    ShowLibMaterial(MatLibrary().ActLibMat);
    RefreshMatForm();
}

void MatForm::SaveFileClicked() {
    if (SaveMatLibrary()) RefreshMatForm();
}

void MatForm::NewMatClicked() {
    if (!AddLibMaterial()) return;
    // Shows ActLibMat after the add, the entry AddLibMaterial left current.
    ShowLibMaterial(MatLibrary().ActLibMat);
    RefreshMatForm();
}

void MatForm::DelMatClicked() {
    if (!DeleteLibMaterial()) return;
    // After deleting, ShowLibMaterial skips a negative ActLibMat, and RefreshMatForm then clears
    // the boxes if the library is empty.
    ShowLibMaterial(MatLibrary().ActLibMat);
    RefreshMatForm();
}
