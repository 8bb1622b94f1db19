/*
 * Builds the texture library dialog around the shared TexLibrary() state, with TexturePicture
 * drawing the current texture's image. From library to dialog, ShowLibTexture fills the picture,
 * size line and transparency colour boxes, and ShowNothing empties picture and colours.
 * RefreshTexForm sets the counter, file name and enabled state. From dialog to library,
 * ColorEdited stores on every keystroke in a colour box. Library actions return false to leave the
 * dialog unchanged, and activation redisplays the current texture.
 */
#include "appearance/forms/TexForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>

#include "appearance/LibraryDialogs.h"
#include "appearance/TextureLibraryEditing.h"
#include "appearance/forms/LibraryFormParts.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

TexturePicture::TexturePicture(QWidget* parent) : QWidget(parent) { setObjectName("TexAnzeige"); }

void TexturePicture::SetImage(const QImage& image) {
    image_ = image;
    // update schedules a repaint rather than drawing at once, so several calls in a row paint
    // once.
    update();
}

// Fills white with a one-pixel gray border, then draws the image into the rect inset by 2 pixels
// on each side. drawImage with a target rect scales to that rect without keeping the aspect, so a
// 200 by 100 image fills the whole inset area.
void TexturePicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(Qt::gray);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    if (!image_.isNull()) painter.drawImage(rect().adjusted(2, 2, -2, -2), image_);
}

TexForm::TexForm(QWidget* owner) : QWidget(owner, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint) {
    StyleDialog(this, "TexForm", "Textures", 6840, 6180);
    BuildFileFrame();
    BuildTextureFrame();
    connect(AddButton(this, "Accept", "Done", TwipRect(5520, 5640, 1200, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
    // Sets the enabled state before the first show.
    RefreshTexForm();
    FitCaptionsToText(*this);
}

void TexForm::BuildFileFrame() {
    const FileFrame file = AddFileFrame(this);
    saveFile_ = file.saveFile;
    fileLabel_ = file.fileLabel;
    connect(file.newFile, &QPushButton::clicked, this, &TexForm::NewFileClicked);
    connect(file.openFile, &QPushButton::clicked, this, &TexForm::OpenFileClicked);
    connect(file.saveFile, &QPushButton::clicked, this, &TexForm::SaveFileClicked);
}

void TexForm::BuildTextureFrame() {
    QGroupBox* frame = AddFrame(this, "TexFrame", "Textures", 120, 1320, 6600, 4200);
    connect(AddButton(frame, "NewTex", "Add new texture", TwipRect(120, 300, 2100, 375)),
            &QPushButton::clicked, this, &TexForm::NewTexClicked);
    // The list buttons and counter lie in the left part of the frame, and the picture takes the
    // right.
    delTex_ = AddButton(frame, "DelTex", "Delete actual texture", TwipRect(120, 780, 2100, 375));
    connect(delTex_, &QPushButton::clicked, this, &TexForm::DelTexClicked);
    navigation_ = AddNavigation(frame, "Tex", 120, 1260);
    connect(navigation_[0], &QPushButton::clicked, this, [this] { Navigate(0); });
    connect(navigation_[1], &QPushButton::clicked, this,
            [this] { Navigate(static_cast<int16_t>(TexLibrary().ActLibTex - 1)); });
    connect(navigation_[2], &QPushButton::clicked, this,
            [this] { Navigate(static_cast<int16_t>(TexLibrary().ActLibTex + 1)); });
    connect(navigation_[3], &QPushButton::clicked, this,
            [this] { Navigate(static_cast<int16_t>(TexLibrary().NumLibTex() - 1)); });
    label1_ = AddLabel(frame, "Label1", "Texture", TwipRect(120, 1755, 700, 255));
    texCounter_ = AddBox(frame, "TexCounter", 840, 1740, 700);
    texCounter_->setAlignment(Qt::AlignCenter);
    connect(texCounter_, &QLineEdit::textEdited, this, &TexForm::CounterEdited);
    infoLabel_ = AddLabel(frame, "InfoLabel", "", TwipRect(1620, 1755, 1500, 255));
    sizeLabel_ = AddLabel(frame, "SizeLabel", "", TwipRect(120, 2130, 3000, 255));
    BuildColorFrame(frame);
    // The picture is 3120 by 3120 in the units TwipRect takes, at the right of the frame from its
    // top.
    texAnzeige_ = new TexturePicture(frame);
    texAnzeige_->setGeometry(TwipRect(3300, 300, 3120, 3120));
}

void TexForm::BuildColorFrame(QGroupBox* parent) {
    colorFrame_ = AddFrame(parent, "ColorFrame", "Transparency color:", 120, 2460, 3000, 1500);
    for (int i = 0; i < 3; ++i) {
        // Rows sit at 330, 705 and 1080. laber_ and inp_ share the index i, which is also the
        // component number given to AddComponentLabel.
        const float top = 330 + i * 375;
        laber_[i] = AddComponentLabel(colorFrame_, QString("Laber%1").arg(i), i, 120, top, 1620);
        inp_[i] = AddBox(colorFrame_, QString("Inp%1").arg(i), 1800, top, 1080);
        connect(inp_[i], &QLineEdit::textEdited, this, &TexForm::ColorEdited);
    }
}

void TexForm::Open() { ShowCentred(this); }

void TexForm::showEvent(QShowEvent* event) {
    Activate();
    QWidget::showEvent(event);
}

// A message box of our own takes the activation away and gives it back; what the box was about
// has already been shown.
void TexForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !PromptBoxShowing())
        Activate();
    QWidget::changeEvent(event);
}

// An empty library is reset to no current texture and marked saved, as in the material dialog.
void TexForm::Activate() {
    TexLibraryState& lib = TexLibrary();
    if (lib.NumLibTex() > 0) {
        ShowLibTexture(lib.ActLibTex);
    } else {
        lib.ActLibTex = -1;
        lib.LibTexSaved = true;
    }
    RefreshTexForm();
}

// The colour boxes show the entry's colour also when its bitmap is not a valid texture; the
// picture and the size then show nothing rather than the texture shown before.
bool TexForm::ShowLibTexture(int16_t index) {
    // A negative index changes nothing and returns false.
    if (index < 0) return false;
    const QImage image = LibTextureImage(index);
    texAnzeige_->SetImage(image);
    // A null image clears the size line instead of keeping the previous texture's size.
    sizeLabel_->setText(image.isNull()
                            ? QString()
                            : QString("Size: %1 x %2").arg(image.width()).arg(image.height()));
    const std::array<std::string, 3> colors = LibTextureColorTexts(index);
    for (int i = 0; i < 3; ++i) inp_[i]->setText(QString::fromStdString(colors[i]));
    // True only for a valid image; the callers here ignore the result.
    return !image.isNull();
}

void TexForm::ShowNothing() {
    // Clears the picture and colour boxes only; RefreshTexForm clears the size line when the
    // library is empty.
    texAnzeige_->SetImage({});
    for (QLineEdit* box : inp_) box->clear();
}

void TexForm::RefreshTexForm() {
    const TexLibraryState& lib = TexLibrary();
    const bool any = lib.NumLibTex() > 0;
    if (any) {
        // One-based counter: ActLibTex 0 in a library of 3 shows 1 and "of 3 selected."
        texCounter_->setText(QString::number(lib.ActLibTex + 1));
        infoLabel_->setText(QString("of %1 selected.").arg(lib.NumLibTex()));
    } else {
        texCounter_->setText("<N/A>");
        infoLabel_->setText("selected.");
        sizeLabel_->clear();
    }
    fileLabel_->setText(
        QString::fromStdString(lib.LibTexFile.empty() ? NoTextureFileText : lib.LibTexFile));
    // The picture is not among these and keeps whatever ShowNothing or ShowLibTexture left in it.
    for (QWidget* control : {static_cast<QWidget*>(label1_), static_cast<QWidget*>(infoLabel_),
                             static_cast<QWidget*>(texCounter_), static_cast<QWidget*>(saveFile_),
                             static_cast<QWidget*>(delTex_), static_cast<QWidget*>(colorFrame_)})
        control->setEnabled(any);
    for (QPushButton* button : navigation_) button->setEnabled(any);
}

void TexForm::ShowLibraryAgain() {
    // Unlike the material dialog, an empty library also empties the picture and colours.
    if (TexLibrary().NumLibTex() > 0)
        ShowLibTexture(TexLibrary().ActLibTex);
    else
        ShowNothing();
    RefreshTexForm();
}

void TexForm::Navigate(int16_t index) {
    if (!SelectLibTexture(index)) return;
    ShowLibTexture(index);
    RefreshTexForm();
}

void TexForm::CounterEdited() {
    const std::optional<int16_t> index =
        TypedPosition(texCounter_->text().toStdString(), TexLibrary().NumLibTex());
    if (index) Navigate(*index);
}

void TexForm::ColorEdited() {
    // Stores the three colour texts together on every keystroke in any one of them.
    StoreLibTextureColor({inp_[0]->text().toStdString(), inp_[1]->text().toStdString(),
                          inp_[2]->text().toStdString()});
}

void TexForm::NewFileClicked() {
    if (!NewTexLibrary()) return;
    // A new library has no entries, so the display is emptied before the refresh.
    ShowNothing();
    RefreshTexForm();
}

void TexForm::OpenFileClicked() {
    if (!OpenTexLibrary()) return;
    // Shows the first entry of the opened library, or nothing when it is empty.
    if (TexLibrary().NumLibTex() > 0)
        ShowLibTexture(0);
    else
        ShowNothing();
    RefreshTexForm();
}

void TexForm::SaveFileClicked() {
    if (SaveTexLibrary()) RefreshTexForm();
}

void TexForm::NewTexClicked() {
    if (!AddLibTexture()) return;
    ShowLibTexture(TexLibrary().ActLibTex);
    RefreshTexForm();
}

void TexForm::DelTexClicked() {
    if (!DeleteLibTexture()) return;
    // A negative ActLibTex after deleting means no entry is current, so the display is emptied.
    if (TexLibrary().ActLibTex < 0)
        ShowNothing();
    else
        ShowLibTexture(TexLibrary().ActLibTex);
    RefreshTexForm();
}
