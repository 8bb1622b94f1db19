#include "render/forms/Setting3DForm.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include "render/Setting3DLogic.h"
#include "workspace/KeptSettings.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {

// At most `count` characters may be typed. Unlike QLineEdit's own limit this leaves a longer
// text set by the dialog whole (an intensity of 0.75 shows as 0.75, and OK keeps it).
class TypedLengthLimit : public QValidator {
public:
    TypedLengthLimit(int count, QObject* parent) : QValidator(parent), count_(count) {}
    State validate(QString& input, int&) const override {
        return input.size() <= count_ ? Acceptable : Invalid;
    }

private:
    int count_;
};

}  // namespace

Setting3DForm::Setting3DForm(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "Setting3DForm", "3D settings", 4620, 2205);

    renderDev_ = AddLabel(this, "RenderDev", "", TwipRect(120, 120, 4335, 255));
    AddLabel(this, "Label2", "Resolution:", TwipRect(120, 600, 1335, 255));
    resolut_ = new QComboBox(this);
    resolut_->setObjectName("Resolut");
    resolut_->setEditable(false);
    resolut_->setGeometry(TwipRect(1680, 600, 2775, 315));
    AddLabel(this, "Label3",
             "Intensity of the indirect lightning (0 to 1):", TwipRect(120, 1140, 3135, 255));
    indLight_ = new QLineEdit(this);
    indLight_->setObjectName("IndLight");
    indLight_->setValidator(new TypedLengthLimit(3, indLight_));
    indLight_->setAlignment(Qt::AlignCenter);
    indLight_->setGeometry(TwipRect(3360, 1140, 1095, 285));
    connect(AddButton(this, "Accept", "OK", TwipRect(480, 1680, 1575, 375)), &QPushButton::clicked,
            this, &Setting3DForm::AcceptClicked);
    connect(AddButton(this, "Cancel", "Cancel", TwipRect(2520, 1680, 1575, 375)),
            &QPushButton::clicked, this, &Setting3DForm::CancelClicked);
    Load();
    FitCaptionsToText(*this);
}

void Setting3DForm::Load() {
    ShowDeviceKind();
    resolut_->clear();
    for (const std::string& entry : ResolutionEntries())
        resolut_->addItem(QString::fromStdString(entry));
}

void Setting3DForm::LoadAsAtStart() {
    renderDev_->clear();
    Load();
}

void Setting3DForm::ShowDeviceKind() {
    renderDev_->setText(QString::fromStdString(RenderDevLabel(renderDev_->text().toStdString())));
}

void Setting3DForm::ShowDeviceLabel(const std::string& text) {
    renderDev_->setText(QString::fromStdString(text));
}

void Setting3DForm::Activate() {
    Setting3DShown shown = Setting3DActivated();
    resolut_->setCurrentIndex(shown.selectedIndex);
    indLight_->setText(QString::fromStdString(shown.indLight));
}

void Setting3DForm::Open() {
    Extra3DSettingsClick();
    if (loadOnShow_) {
        LoadAsAtStart();  // a dialog loaded anew starts from its empty label
        loadOnShow_ = false;
    }
    show();
    raise();
    activateWindow();
}

void Setting3DForm::showEvent(QShowEvent* event) {
    Activate();
    QWidget::showEvent(event);
}

// A message box of our own takes the activation away and gives it back; that return is not a
// new activation, so what the user chose stays.
void Setting3DForm::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) {
        if (isActiveWindow()) {
            if (refillOnActivation_) Activate();
            refillOnActivation_ = true;
        } else {
            refillOnActivation_ = QApplication::activeModalWidget() == nullptr;
        }
    }
    QWidget::changeEvent(event);
}

void Setting3DForm::closeEvent(QCloseEvent* event) {
    Setting3DCancel();
    loadOnShow_ = true;  // the close box unloads the dialog
    event->accept();
}

void Setting3DForm::AcceptClicked() {
    Setting3DAccept(resolut_->currentIndex(), indLight_->text().toStdString());
    StoreKeptSettings();
    hide();
}

void Setting3DForm::CancelClicked() {
    hide();
    Setting3DCancel();
}
