/*
 * The import dialog shows the chosen model's path and its polygon count against the scene's free
 * room. It offers scale, the advised up axis, the largest texture side and an option to simplify.
 * Open stores the ChosenModel, which holds the reader, and clears the earlier simplification.
 * RefreshCounts checks everything against the room as it is now, and enables Import only when the
 * model fits or a simplification produced polygons. OkClicked validates the scale and prepares the
 * polygons; only then does it hide the dialog and add the model, and that hide releases the
 * reader.
 */
#include "interchange/forms/ImportModelForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "interchange/ModelRead.h"
#include "interchange/UpAxisAdvice.h"
#include "platform/Prompts.h"
#include "workspace/NumberText.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
constexpr float FormWidth = 6300;
constexpr float FormHeight = 5160;
// The offered texture sides. Each is stored as item data, which Settings reads back.
constexpr int TextureSides[] = {64, 128, 256, 512, 1024, 2048, 4096};

void Wrap(QLabel* label) {
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}
}  // namespace

ImportModelForm::ImportModelForm(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "ImportModelForm", "Import 3D model", FormWidth, FormHeight);
    BuildFileLines();
    BuildPlacement();
    BuildTextureSize();
    BuildFitting();
    BuildButtons();
    FitCaptionsToText(*this);
}

void ImportModelForm::BuildFileLines() {
    fileLabel_ = AddLabel(this, "FileLabel", "", TwipRect(120, 120, 6060, 495));
    Wrap(fileLabel_);
    countLabel_ = AddLabel(this, "CountLabel", "", TwipRect(120, 660, 6060, 255));
}

void ImportModelForm::BuildPlacement() {
    AddLabel(this, "ScaleLabel", "Scale (model units to metres):", TwipRect(120, 1080, 3000, 255));
    scaleBox_ = new QLineEdit("1", this);
    scaleBox_->setObjectName("ScaleBox");
    scaleBox_->setGeometry(TwipRect(3240, 1035, 1215, 315));
    auto* frame = new QGroupBox("Up axis of the model", this);
    frame->setObjectName("UpAxisFrame");
    frame->setGeometry(TwipRect(120, 1440, 6060, 615));
    upY_ = new QRadioButton("Y", frame);
    upY_->setObjectName("UpAxisY");
    upY_->setGeometry(TwipRect(120, 270, 600, 255));
    // Y is only a starting state; Open sets the advised axis on every opening.
    upY_->setChecked(true);
    upZ_ = new QRadioButton("Z", frame);
    upZ_->setObjectName("UpAxisZ");
    upZ_->setGeometry(TwipRect(780, 270, 600, 255));
    axisAdvice_ = AddLabel(frame, "UpAxisAdvice", "", TwipRect(1440, 165, 4500, 435));
    axisAdvice_->setWordWrap(true);
    axisAdvice_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void ImportModelForm::BuildTextureSize() {
    AddLabel(this, "TextureSideLabel",
             "Largest side of a texture:", TwipRect(120, 2205, 3000, 255));
    textureSide_ = new QComboBox(this);
    textureSide_->setObjectName("TextureSideList");
    textureSide_->setGeometry(TwipRect(3240, 2160, 1215, 315));
    for (int side : TextureSides) textureSide_->addItem(QString::number(side), side);
    textureSide_->setCurrentText(QString::number(DefaultMaxTextureSide));
    libraryLabel_ = AddLabel(this, "LibraryLabel", "", TwipRect(120, 2580, 6060, 735));
    Wrap(libraryLabel_);
}

void ImportModelForm::BuildFitting() {
    simplify_ = new QCheckBox("Simplify the model to fit into the scene", this);
    simplify_->setObjectName("SimplifyCheck");
    simplify_->setGeometry(TwipRect(120, 3420, 6060, 255));
    // Each toggle may run the simplification and always refreshes the labels.
    connect(simplify_, &QCheckBox::toggled, this, &ImportModelForm::SimplifyToggled);
    resultLabel_ = AddLabel(this, "ResultLabel", "", TwipRect(120, 3780, 6060, 495));
    Wrap(resultLabel_);
}

void ImportModelForm::BuildButtons() {
    ok_ = AddButton(this, "OKButton", "Import", TwipRect(1680, 4440, 2055, 375));
    connect(ok_, &QPushButton::clicked, this, &ImportModelForm::OkClicked);
    connect(AddButton(this, "CancelButton", "Cancel", TwipRect(3960, 4440, 2055, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
}

void ImportModelForm::Open(ChosenModel chosen) {
    chosen_ = std::move(chosen);
    // A new model forgets any simplification made for the previous one.
    simplifiedCount_.reset();
    fileLabel_->setText(QString::fromStdString(chosen_.path));
    // The advised axis for the file's format, preselected each time; the user may still change it.
    const UpAxisAdvice advice = AdviseUpAxis(chosen_.path, chosen_.model.declaredUp);
    (advice.axis == UpAxis::Z ? upZ_ : upY_)->setChecked(true);
    axisAdvice_->setText(QString::fromStdString(advice.reason));
    // If the option was checked, this emits toggled(false), which only refreshes the counts.
    simplify_->setChecked(false);
    RefreshCounts();
    show();
    raise();
    activateWindow();
}

// The counts against the free room as it is now: the scene may change while the dialog is open.
void ImportModelForm::RefreshCounts() {
    const size_t polys = chosen_.model.polys.size(), room = FreeRoom();
    countLabel_->setText(QString::fromStdString(ModelCountText(polys, room)));
    libraryLabel_->setText(QString::fromStdString(LibraryPlanText()));
    const bool tooMany = polys > room;
    // Simplifying is offered only when the model has more polygons than the room.
    simplify_->setEnabled(tooMany);
    if (!tooMany) {
        resultLabel_->setText("The model fits.");
    } else if (!simplify_->isChecked()) {
        resultLabel_->setText("The model doesn't fit. Simplify it to fit, or cancel.");
    } else if (simplifiedCount_ && *simplifiedCount_ > 0) {
        resultLabel_->setText(QString("After simplifying, the model has %1 polygons.")
                                  .arg(qulonglong(*simplifiedCount_)));
    } else {
        resultLabel_->setText(CannotSimplifyReason);
    }
    // For example, 12000 polygons against a room of 10000 leave Import disabled until a
    // simplification has returned polygons.
    ok_->setEnabled(!tooMany ||
                    (simplify_->isChecked() && simplifiedCount_ && *simplifiedCount_ > 0));
}

// The reader simplifies the model once for the room (the Import that follows takes its result).
void ImportModelForm::SimplifyToggled(bool on) {
    // Only the first check in an opening runs the reader; later toggles in the same opening reuse
    // the cached count.
    if (on && !simplifiedCount_) {
        std::string reason;
        bool cancelled = false;
        const auto* polys = SimplifiedModel(chosen_, FreeRoom(), reason, cancelled);
        if (cancelled) {  // the reader has ended: so has this import
            hide();
            return;
        }
        // A null result is cached as 0, so the next toggle does not run the reader again.
        simplifiedCount_ = polys ? polys->size() : 0;
        if (!polys && reason != CannotSimplifyReason)  // the reader failed: say why
            ThePrompts().Message(CouldNotImportMessage(chosen_.path, reason), MsgStyle::ErrorOk);
    }
    RefreshCounts();
}

// The reader program ends with the dialog (not when the window system only minimises it).
void ImportModelForm::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) chosen_.reader.reset();
    QWidget::hideEvent(event);
}

ImportSettings ImportModelForm::Settings(bool& scaleValid) const {
    ImportSettings settings;
    const std::optional<float> scale = ReadTypedSingle(scaleBox_->text().toStdString());
    // A scale that is unreadable, zero or negative makes OkClicked refuse; the fallback 1 only
    // fills the settings.
    scaleValid = scale && *scale > 0;
    settings.placement.scale = scale.value_or(1);
    settings.placement.up = upZ_->isChecked() ? UpAxis::Z : UpAxis::Y;
    // Read from the item data rather than the text shown.
    settings.maxTextureSide = textureSide_->currentData().toInt();
    settings.simplifyToFit = simplify_->isChecked();
    return settings;
}

void ImportModelForm::OkClicked() {
    bool scaleValid = false;
    const ImportSettings settings = Settings(scaleValid);
    if (!scaleValid) {
        ThePrompts().Message("Invalid!", MsgStyle::ErrorOk);
        return;
    }
    const PreparedPolys prepared = PrepareImport(chosen_, settings);
    if (prepared.cancelled) {
        // A cancelled preparation ends the import the same way Cancel does.
        hide();
        return;
    }
    if (!prepared.error.empty()) {
        ThePrompts().Message(CouldNotImportMessage(chosen_.path, prepared.error),
                             MsgStyle::ErrorOk);
        // The failure leaves the dialog open, so the counts are refreshed against the current
        // room.
        RefreshCounts();
        return;
    }
    // When the other library dialogs cannot be settled, this dialog stays open with its settings.
    if (!SettleLibraryDialogs()) return;
    // Hiding here releases the reader through hideEvent, while chosen_.model is still used below.
    hide();
    std::vector<std::string> notices =
        AddModelToScene(chosen_.model, prepared.polys, settings.maxTextureSide, prepared.lights);
    // Cleared once the model has been added, so a hidden dialog keeps none of its data.
    chosen_ = {};
    if (!prepared.notices.empty())
        notices.insert(notices.begin(), TexturesSummary(prepared.notices));
    for (const std::string& notice : notices) ThePrompts().Message(notice, MsgStyle::InfoOk);
}
