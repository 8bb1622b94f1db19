#pragma once
// Finds the captions of a form that do not fit their controls in the font the machine has:
// labels, buttons (check boxes and option buttons after their indicator) and frame titles,
// measured with each control's own font in the room its style leaves for the text. Child
// windows (other forms) are left to their own check. Header-only, for the flow tests that link
// the widgets.
#include <string>
#include <vector>

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>

namespace caption_check {

struct Measure {
    QString text;
    int needed = 0;
    int room = 0;
};

inline Measure OfLabel(const QLabel& label) {
    const QString text = label.text();
    const int indent = label.indent() > 0 ? label.indent() : 0;
    // A label with a buddy shows its '&' as the underline of the access key.
    const int needed = label.buddy() ? label.fontMetrics().size(Qt::TextShowMnemonic, text).width()
                                     : label.fontMetrics().horizontalAdvance(text);
    return {text, needed, label.contentsRect().width() - 2 * label.margin() - indent};
}

inline Measure OfButton(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    QStyle::SubElement contents = QStyle::SE_PushButtonContents;
    if (qobject_cast<const QCheckBox*>(&button)) contents = QStyle::SE_CheckBoxContents;
    if (qobject_cast<const QRadioButton*>(&button)) contents = QStyle::SE_RadioButtonContents;
    if (const auto* push = qobject_cast<const QPushButton*>(&button); push && push->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    return {button.text(), button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width(),
            button.style()->subElementRect(contents, &option, &button).width()};
}

// The title's room is the frame's width from where the style starts the title.
inline Measure OfFrame(const QGroupBox& frame) {
    QStyleOptionGroupBox option;
    option.initFrom(&frame);
    option.text = frame.title();
    option.lineWidth = 1;
    option.textAlignment = frame.alignment();
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect title = frame.style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                      QStyle::SC_GroupBoxLabel, &frame);
    return {frame.title(), frame.fontMetrics().size(Qt::TextShowMnemonic, frame.title()).width(),
            frame.width() - title.left()};
}

inline std::string Describe(const QWidget& control, const Measure& m) {
    const QString name =
        control.objectName().isEmpty() ? control.metaObject()->className() : control.objectName();
    return (name + " \"" + m.text + "\": needs " + QString::number(m.needed) + " px, has " +
            QString::number(m.room) + " px in " + QFontInfo(control.font()).family())
        .toStdString();
}

inline void Walk(const QWidget& parent, std::vector<std::string>& found) {
    for (const QWidget* control : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->isWindow()) continue;
        Walk(*control, found);
        Measure m;
        if (const auto* label = qobject_cast<const QLabel*>(control)) {
            if (label->wordWrap()) {
                if (label->heightForWidth(label->width()) > label->height())
                    found.push_back(Describe(*label, {label->text(), 0, 0}) +
                                    " (wrapped, too low)");
                continue;
            }
            m = OfLabel(*label);
        } else if (const auto* button = qobject_cast<const QAbstractButton*>(control)) {
            m = OfButton(*button);
        } else if (const auto* frame = qobject_cast<const QGroupBox*>(control)) {
            m = OfFrame(*frame);
        } else {
            continue;
        }
        if (!m.text.isEmpty() && m.needed > m.room) found.push_back(Describe(*control, m));
    }
}

}  // namespace caption_check

// Every caption of the form that is cut off, as "name \"text\": needs N px, has M px in family";
// empty when everything fits.
inline std::vector<std::string> CaptionsThatDoNotFit(const QWidget& form) {
    std::vector<std::string> found;
    caption_check::Walk(form, found);
    return found;
}
