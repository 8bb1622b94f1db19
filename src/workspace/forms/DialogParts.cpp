#include "workspace/forms/DialogParts.h"

#include <algorithm>
#include <cmath>

#include <QColor>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QVariant>

#include "workspace/forms/FormUnits.h"

namespace {
// The buttons by which a dialog is accepted or left, by their control names; a dialog has at
// most one of each.
const char* const AcceptButtonNames[] = {"OK",       "Accept",      "DoIt",
                                         "SaveButt", "RestoreButt", "OKButton"};
// The Enter key press that a control acting on Enter itself has just seen: the toolkit hands the
// same event on to the dialog when the control leaves it unaccepted.
const QEvent* enterKeptByControl = nullptr;

bool IsEnterPress(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

class EnterKeeper : public QObject {
public:
    explicit EnterKeeper(QWidget& control) : QObject(&control) { control.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (IsEnterPress(event)) enterKeptByControl = event;
        return false;
    }
};

const char* const CancelButtonNames[] = {"Cancel", "CancelButt", "CancelButton"};

template <size_t N>
QPushButton* FirstShownButton(QWidget& dialog, const char* const (&names)[N]) {
    for (const char* name : names)
        if (auto* button = dialog.findChild<QPushButton*>(name, Qt::FindDirectChildrenOnly))
            if (button->isVisible()) return button;
    return nullptr;
}

// Enter and Esc reach the dialog when the control that has the keyboard does not take them
// itself (a text box that needs Enter keeps it).
class DialogKeys : public QObject {
public:
    explicit DialogKeys(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_ || event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (IsEnterPress(event)) {
            const bool kept = event == enterKeptByControl;
            enterKeptByControl = nullptr;
            return !kept && Accept();
        }
        if (key == Qt::Key_Escape) return Leave();
        return false;
    }

private:
    bool Accept() {
        QPushButton* button = FirstShownButton(dialog_, AcceptButtonNames);
        if (!button || !button->isEnabled()) return false;
        button->click();
        return true;
    }
    bool Leave() {
        if (QPushButton* cancel = FirstShownButton(dialog_, CancelButtonNames)) {
            if (cancel->isEnabled()) cancel->click();
        } else {
            dialog_.close();  // as its close box would
        }
        return true;
    }

    QWidget& dialog_;
};
}  // namespace

void StyleDialog(QWidget* dialog, const char* name, const char* caption, float widthTwips,
                 float heightTwips) {
    dialog->setObjectName(name);
    dialog->setWindowTitle(caption);
    dialog->setFont(FormFont());
    QPalette palette = dialog->palette();
    palette.setColor(QPalette::Window, ColorFromBGR(Colors::LightGrey));
    dialog->setPalette(palette);
    dialog->setAutoFillBackground(true);
    dialog->setFixedSize(TwipsToPixels(widthTwips), TwipsToPixels(heightTwips));
    AddDialogKeys(dialog);
}

void AddDialogKeys(QWidget* dialog) { new DialogKeys(*dialog); }

void KeepEnterIn(QWidget* control) { new EnterKeeper(*control); }

void PlaceBesideOwner(QWidget* dialog) {
    constexpr const char* Placed = "norrikPlacedBesideOwner";
    QWidget* owner = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!owner || dialog->property(Placed).toBool()) return;
    dialog->setProperty(Placed, true);
    const QRect main = owner->frameGeometry();
    const QRect screen = owner->screen()->availableGeometry();
    const QSize size = dialog->frameGeometry().size();
    // To the right, else to the left, else at the right edge, leaving the middle fifth and what
    // lies left of it free (the dialog may then reach past the screen's edge).
    int left = main.right() + 1;
    if (left + size.width() - 1 > screen.right()) left = main.left() - size.width();
    if (left < screen.left())
        left = std::max(main.right() + 1 - size.width(), main.left() + main.width() * 3 / 5);
    const int top = std::clamp(main.top(), screen.top(),
                               std::max(screen.top(), screen.bottom() + 1 - size.height()));
    dialog->move(left, top);
}

QLabel* AddLabel(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

namespace {
double Linear(double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
double Luminance(const QColor& c) {
    return 0.2126 * Linear(c.redF()) + 0.7152 * Linear(c.greenF()) + 0.0722 * Linear(c.blueF());
}
}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor& wanted, const QColor& background) {
    constexpr double Minimum = 4.5;
    QColor colour = wanted;
    for (int step = 100; step >= 0 && ContrastRatio(colour, background) < Minimum; --step)
        colour = QColor::fromRgbF(wanted.redF() * step / 100, wanted.greenF() * step / 100,
                                  wanted.blueF() * step / 100);
    return colour;
}

void SetReadableTextColor(QLabel* label, int32_t bgr) {
    QPalette palette = label->palette();
    const QColor readable = ReadableOn(ColorFromBGR(bgr), palette.color(QPalette::Window));
    palette.setColor(QPalette::Active, QPalette::WindowText, readable);
    palette.setColor(QPalette::Inactive, QPalette::WindowText, readable);
    label->setPalette(palette);
}

QPushButton* AddButton(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}
