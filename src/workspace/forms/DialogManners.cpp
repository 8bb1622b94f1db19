/*
 * Gives each dialog the shared behaviour declared in the header, worked out from widget geometry
 * and carried by small helper objects. Caption labels are tied as buddies to the keyboard-taking
 * controls beside them. Access keys are then handed out over every captioned widget, and again at
 * each showing. AccessKeysAtShow, Placement and SelectionFollower are each parented to the dialog,
 * so they are destroyed with it. Each watches the dialog through an event filter that always
 * returns false, so the dialog still gets every event.
 */
#include "workspace/forms/DialogManners.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>

#include "scene/PolyOps.h"
#include "workspace/AccessKeys.h"
#include "workspace/KeptSettings.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/MainForm.h"

namespace {
// findChildren also returns widgets inside nested top-level windows; comparing window() keeps only
// those that belong to this dialog itself.
bool InDialog(const QWidget& widget, const QWidget& dialog) { return widget.window() == &dialog; }

bool TakesKeyboard(const QWidget& w) {
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QTextEdit*>(&w) ||
           qobject_cast<const QPlainTextEdit*>(&w);
}

// A label qualifies only while it has no buddy, holds one line of plain, non-wrapping text, and
// CanHaveAccessKey accepts that text.
bool IsCaptionLabel(const QLabel& label) {
    const QString text = label.text();
    // A paragraph of text is no caption.
    return !label.buddy() && label.textFormat() != Qt::RichText && CanHaveAccessKey(text) &&
           !text.contains('\n') && !label.wordWrap();
}

// Controls sit in different frames, so every rectangle is mapped into the dialog's own coordinates
// before any two are compared.
QRect InDialogCoordinates(const QWidget& w, QWidget& dialog) {
    return QRect(w.mapTo(&dialog, QPoint(0, 0)), w.size());
}

// The caption label of a control: the nearest on its left whose middle lies within the control's
// height, else the nearest just above it that overlaps it sideways.
QLabel* CaptionLabelOf(QWidget& control, QWidget& dialog, const QList<QLabel*>& labels) {
    // First pass, labels on the control's row. Example: control top 100, bottom 120, left 200; a
    // label centred at y 110 whose right edge is 189 gives gap 11, and the smallest gap wins.
    const QRect c = InDialogCoordinates(control, dialog);
    QLabel* best = nullptr;
    int bestGap = 0;
    for (QLabel* label : labels) {
        const QRect l = InDialogCoordinates(*label, dialog);
        const int middle = l.center().y();
        if (middle < c.top() || middle > c.bottom() || l.left() >= c.left()) continue;
        const int gap = c.left() - l.right();
        // A negative gap means the label reaches past the control's left edge. That is allowed up
        // to half the label's width; a label 60 wide may overlap by 30.
        if (gap < -l.width() / 2) continue;
        if (!best || gap < bestGap) best = label, bestGap = gap;
    }
    if (best) return best;
    // Reached only when no label was found on the row. It looks above the control, within twice
    // the control's height (a control 20 high allows a gap up to 40), and needs some sideways
    // overlap.
    for (QLabel* label : labels) {
        const QRect l = InDialogCoordinates(*label, dialog);
        const int gap = c.top() - l.bottom();
        if (gap < 0 || gap > c.height() * 2) continue;
        if (l.right() < c.left() || l.left() > c.right()) continue;
        if (!best || gap < bestGap) best = label, bestGap = gap;
    }
    return best;
}

// The three casts are tried in turn, so a widget of any other kind is left untouched.
void SetCaption(QWidget* holder, const QString& caption) {
    if (CaptionText(*holder) == caption) return;
    if (auto* button = qobject_cast<QAbstractButton*>(holder)) button->setText(caption);
    if (auto* label = qobject_cast<QLabel*>(holder)) label->setText(caption);
    if (auto* group = qobject_cast<QGroupBox*>(holder)) group->setTitle(caption);
}

// Captions can change between showings, so the keys are handed out again on every Show of the
// parent dialog.
class AccessKeysAtShow : public QObject {
public:
    explicit AccessKeysAtShow(QWidget& dialog) : QObject(&dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched == parent())
            GiveAccessKeys(*static_cast<QWidget*>(watched));
        return false;
    }
};

// The start of its title bar on a screen that is there now (the screens may have changed since
// the place was kept), so the user can reach it and drag it.
bool OnAScreen(QPoint topLeft, QSize size) {
    // The probe point lies 10 pixels down and 40 pixels in from the left, or half the width for a
    // frame narrower than 80. For a width of 60 the offset is 30.
    return QGuiApplication::screenAt(topLeft + QPoint(std::min(size.width() / 2, 40), 10)) !=
           nullptr;
}

// placed_ turns true on the first Show and never goes back. Later showings therefore leave the
// dialog where it was hidden, and every Hide after the first placement writes the position to the
// settings.
class Placement : public QObject {
public:
    explicit Placement(QWidget& dialog) : QObject(&dialog), dialog_(dialog) {
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != &dialog_) return false;
        if (event->type() == QEvent::Show && !placed_) Place();
        if (event->type() == QEvent::Hide && placed_) Keep();
        return false;
    }

private:
    void Place() {
        placed_ = true;
        const std::string name = dialog_.objectName().toStdString();
        // The kept position is looked up by the dialog's object name, so dialogs with the same
        // name share one position.
        if (const std::optional<DialogPosition> kept = KeptDialogPosition(name);
            kept && OnAScreen({kept->x, kept->y}, dialog_.frameGeometry().size())) {
            dialog_.move(kept->x, kept->y);
            return;
        }
        // Reached when nothing is kept for this name, or the kept spot no longer lies on any
        // screen.
        PlaceBesideOwner(&dialog_);
    }
    void Keep() {
        KeepDialogPosition(dialog_.objectName().toStdString(), {dialog_.x(), dialog_.y()});
        StoreKeptSettings();
    }

    QWidget& dialog_;
    bool placed_ = false;
};
}  // namespace

// A tied label is removed from the candidates, so it captions one control only. Controls are
// visited in findChildren order, and an earlier control takes a label that two controls would both
// match.
void TieLabelsToControls(QWidget& dialog) {
    QList<QLabel*> labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (InDialog(*label, dialog) && IsCaptionLabel(*label)) labels << label;
    for (QWidget* control : dialog.findChildren<QWidget*>()) {
        if (!InDialog(*control, dialog) || !TakesKeyboard(*control)) continue;
        // An editable combo box has its own line edit as a child. Skipping that child lets the
        // combo box itself get the label.
        if (qobject_cast<QComboBox*>(control->parentWidget())) continue;  // a combo's own box
        if (QLabel* label = CaptionLabelOf(*control, dialog, labels)) {
            label->setBuddy(control);
            labels.removeOne(label);
        }
    }
}

QString CaptionText(const QWidget& holder) {
    if (auto* button = qobject_cast<const QAbstractButton*>(&holder)) return button->text();
    if (auto* label = qobject_cast<const QLabel*>(&holder)) return label->text();
    if (auto* group = qobject_cast<const QGroupBox*>(&holder)) return group->title();
    return {};
}

std::vector<QWidget*> KeyCaptions(QWidget& dialog) {
    std::vector<QWidget*> captions;
    for (QWidget* w : dialog.findChildren<QWidget*>()) {
        // Children whose names start with "qt_" are internal parts the toolkit creates, not
        // captions of this dialog.
        if (!InDialog(*w, dialog) || w->objectName().startsWith("qt_")) continue;
        const auto* group = qobject_cast<QGroupBox*>(w);
        const auto* label = qobject_cast<QLabel*>(w);
        const bool captioned =
            (qobject_cast<QAbstractButton*>(w) && CanHaveAccessKey(CaptionText(*w))) ||
            (group && group->isCheckable()) || (label && label->buddy());
        if (captioned) captions.push_back(w);
    }
    return captions;
}

// The row search returns the first check box in findChildren order that ends left of the control
// with its middle inside the control's height. That is not necessarily the nearest one.
QWidget* KeyCaptionOf(QWidget& control) {
    if (qobject_cast<QAbstractButton*>(&control) || qobject_cast<QGroupBox*>(&control))
        return &control;
    QWidget& dialog = *control.window();
    for (QLabel* label : dialog.findChildren<QLabel*>())
        if (label->buddy() == &control) return label;
    // A box typed into after a check box ("Stretch the x axis with factor [2]").
    const QRect c = InDialogCoordinates(control, dialog);
    for (QCheckBox* check : dialog.findChildren<QCheckBox*>()) {
        const QRect b = InDialogCoordinates(*check, dialog);
        if (b.right() <= c.left() && b.center().y() >= c.top() && b.center().y() <= c.bottom())
            return check;
    }
    return nullptr;
}

// The captions are collected in holder order, and the result is indexed by the same position. This
// relies on WithAccessKeys giving back one caption per input, in order.
void GiveAccessKeys(QWidget& dialog) {
    const std::vector<QWidget*> holders = KeyCaptions(dialog);
    QStringList captions;
    for (QWidget* holder : holders) captions << CaptionText(*holder);
    const QStringList withKeys = WithAccessKeys(captions);
    for (size_t i = 0; i < holders.size(); ++i)
        SetCaption(holders[i], withKeys[static_cast<qsizetype>(i)]);
}

// The object is owned by the dialog as its Qt parent and is deleted with it.
void KeepPlacement(QWidget& dialog) { new Placement(dialog); }

// The order matters: KeyCaptions only picks up labels that have a buddy, so the labels must be
// tied before keys are given.
void GiveDialogManners(QWidget& dialog) {
    TieLabelsToControls(dialog);
    GiveAccessKeys(dialog);
    new AccessKeysAtShow(dialog);
    KeepPlacement(dialog);
}

namespace {
// Remembers the selection fingerprint the dialog last reflected, and calls refresh_ only when a
// countersShown signal brings a different one while the dialog is visible.
class SelectionFollower : public QObject {
public:
    SelectionFollower(MainForm& form, QWidget& dialog, std::function<void()> refresh)
        : QObject(&dialog), dialog_(dialog), refresh_(std::move(refresh)) {
        dialog.installEventFilter(this);
        connect(&form, &MainForm::countersShown, this, &SelectionFollower::Follow);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Takes the baseline at each Show. Counters shown right after opening, with the same
        // selection, then cause no refresh.
        if (watched == &dialog_ && event->type() == QEvent::Show) shown_ = SelectionFingerprint();
        return false;
    }

private:
    void Follow() {
        if (!dialog_.isVisible()) return;
        const uint64_t now = SelectionFingerprint();
        if (now == shown_) return;
        shown_ = now;
        refresh_();
    }

    QWidget& dialog_;
    std::function<void()> refresh_;
    uint64_t shown_ = 0;
};
}  // namespace

// The follower lives as long as the dialog. Its connection to the form ends when the follower is
// destroyed.
void FollowSelectionWhileShown(MainForm& form, QWidget& dialog, std::function<void()> refresh) {
    new SelectionFollower(form, dialog, std::move(refresh));
}
