#include "workspace/forms/CaptionFit.h"

#include <algorithm>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

#include "workspace/forms/FormUnits.h"

namespace {
// The space kept between a widened control and the next one on its row, or less where the
// design left less.
constexpr float MaxKeptGapTwips = 120;
// The free space kept right of the controls when their frame or form has to grow.
constexpr float MaxKeptBorderTwips = 240;

std::vector<QWidget*> ControlsIn(const QWidget& parent) {
    std::vector<QWidget*> controls;
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow()) controls.push_back(child);
    return controls;
}

QStyleOptionButton ButtonOption(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    if (const auto* push = qobject_cast<const QPushButton*>(&button)) {
        if (push->autoDefault()) option.features |= QStyleOptionButton::AutoDefaultButton;
        if (push->isDefault()) option.features |= QStyleOptionButton::DefaultButton;
        if (push->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (push->menu()) option.features |= QStyleOptionButton::HasMenu;
    }
    return option;
}

int ButtonShortfall(const QAbstractButton& button) {
    if (button.text().isEmpty()) return 0;
    QStyle::SubElement contents;
    if (qobject_cast<const QPushButton*>(&button))
        contents = QStyle::SE_PushButtonContents;
    else if (qobject_cast<const QCheckBox*>(&button))
        contents = QStyle::SE_CheckBoxContents;
    else if (qobject_cast<const QRadioButton*>(&button))
        contents = QStyle::SE_RadioButtonContents;
    else
        return std::max(0, button.sizeHint().width() - button.width());
    const QStyleOptionButton option = ButtonOption(button);
    const int room = button.style()->subElementRect(contents, &option, &button).width();
    int wanted = button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
    if (!button.icon().isNull()) wanted += button.iconSize().width() + 4;
    return std::max(0, wanted - room);
}

int FrameShortfall(const QGroupBox& frame) {
    if (frame.title().isEmpty()) return 0;
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.lineWidth = 1;
    option.textAlignment = frame.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    if (frame.isCheckable()) option.subControls |= QStyle::SC_GroupBoxCheckBox;
    if (frame.isFlat()) option.features |= QStyleOptionFrame::Flat;
    const QRect title = frame.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, &frame);
    return std::max(0, title.right() + 1 - frame.width());
}

// Pixels the control's caption lacks in its own font and style; 0 when it fits or has none.
// A word-wrapping label wraps instead of growing.
int CaptionShortfall(const QWidget& control) {
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        if (label->text().isEmpty() || label->wordWrap()) return 0;
        return std::max(0, label->sizeHint().width() - label->width());
    }
    if (const auto* frame = qobject_cast<const QGroupBox*>(&control)) return FrameShortfall(*frame);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control))
        return ButtonShortfall(*button);
    return 0;
}

int RightmostEdge(const QWidget& parent) {
    int right = 0;
    for (const QWidget* child : ControlsIn(parent))
        right = std::max(right, child->geometry().right() + 1);
    return right;
}

bool OverlapVertically(const QRect& a, const QRect& b) {
    return a.top() <= b.bottom() && b.top() <= a.bottom();
}

// Moves every control wholly right of `before` (the grown control's old place) so that the
// nearest one on its row stays clear of `newRight`.
void MakeRoomAfter(QWidget& parent, const QWidget& grown, const QRect& before, int newRight) {
    std::vector<QWidget*> following;
    int nearest = -1;
    for (QWidget* sibling : ControlsIn(parent)) {
        if (sibling == &grown || sibling->x() <= before.right()) continue;
        following.push_back(sibling);
        if (OverlapVertically(sibling->geometry(), before) &&
            (nearest == -1 || sibling->x() < nearest))
            nearest = sibling->x();
    }
    if (nearest == -1) return;
    const int gap = std::min(nearest - (before.right() + 1), TwipsToPixels(MaxKeptGapTwips));
    const int shift = newRight + gap - nearest;
    if (shift <= 0) return;
    for (QWidget* f : following) f->move(f->x() + shift, f->y());
}

// Widens the control by `extra` pixels, makes room for it on its row and lets its frame (and the
// frame's frame, up to the form) grow when what it holds no longer fits, keeping the free space
// the frame had on its right, up to a small border.
void Grow(QWidget& control, int extra) {
    if (control.isWindow()) {
        if (control.minimumWidth() == control.maximumWidth())
            control.setFixedWidth(control.width() + extra);
        else
            control.resize(control.width() + extra, control.height());
        return;
    }
    const QRect before = control.geometry();
    QWidget* parent = control.parentWidget();
    const bool placedInTwips = parent && !parent->layout();  // a layout places its own controls
    const int border = placedInTwips ? std::clamp(parent->width() - RightmostEdge(*parent), 0,
                                                  TwipsToPixels(MaxKeptBorderTwips))
                                     : 0;
    control.resize(before.width() + extra, before.height());
    if (!placedInTwips) return;
    MakeRoomAfter(*parent, control, before, before.right() + 1 + extra);
    const int lack = RightmostEdge(*parent) + border - parent->width();
    if (lack > 0) Grow(*parent, lack);
}

// Inner controls first, so a frame that grew for them is then measured and moved as a whole.
void FitWithin(QWidget& parent) {
    for (QWidget* control : ControlsIn(parent)) {
        FitWithin(*control);
        if (const int lack = CaptionShortfall(*control); lack > 0) Grow(*control, lack);
    }
}
}  // namespace

void FitCaptionsToText(QWidget& form) { FitWithin(form); }
