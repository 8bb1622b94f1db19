/*
 * Builds the widgets the library dialogs share, each placed through TwipRect so every position is
 * given in twips. The navigation row and the component labels index fixed four- and three-entry
 * arrays by position. LimitTyping attaches a validator owned by the box it checks.
 */
#include "appearance/forms/LibraryFormParts.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QScreen>
#include <QValidator>

#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
class TypingLimit : public QValidator {
public:
    // Parented to the box, so the validator is deleted with it and box_ stays valid as long as
    // validate can be called.
    TypingLimit(QLineEdit* box, int count) : QValidator(box), box_(box), count_(count) {}
    // Called before the text changes, so the box still holds the text before the keystroke.
    State validate(QString& input, int&) const override {
        // Trace with count 5: with "abcde" in the box, "abcdef" is refused; a longer text such as
        // "abcdefgh" may still lose a character, since 7 < 8 is accepted although 7 > 5.
        return input.size() <= count_ || input.size() < box_->text().size() ? Acceptable : Invalid;
    }

private:
    QLineEdit* box_;
    int count_;
};

constexpr float NavWidth = 450;
constexpr float NavStep = 480;
constexpr float ButtonHeight = 375;
constexpr float BoxHeight = 285;
}  // namespace

FileFrame AddFileFrame(QWidget* dialog) {
    QGroupBox* frame = AddFrame(dialog, "FileFrame", "File", 120, 120, 6600, 1080);
    FileFrame parts;
    parts.newFile = AddButton(frame, "NewFile", "New", TwipRect(120, 300, 1200, ButtonHeight));
    parts.openFile = AddButton(frame, "OpenFile", "Open", TwipRect(1440, 300, 1200, ButtonHeight));
    parts.saveFile = AddButton(frame, "SaveFile", "Save", TwipRect(2760, 300, 1200, ButtonHeight));
    AddLabel(frame, "Label2", "Actual file:", TwipRect(120, 765, 1000, 255));
    parts.fileLabel = AddLabel(frame, "FileLabel", "", TwipRect(1140, 765, 5340, 255));
    return parts;
}

// Button i starts at left + i * 480 twips and is 450 wide, leaving 30 twips between buttons; from
// left 120 the last one starts at 1560. The prefix follows the name, so "Tex" gives FirstTex.
std::array<QPushButton*, 4> AddNavigation(QWidget* parent, const char* prefix, float left,
                                          float top) {
    const char* names[] = {"First", "Prev", "Next", "Last"};
    const char* captions[] = {"<<", "<", ">", ">>"};
    std::array<QPushButton*, 4> buttons{};
    for (int i = 0; i < 4; ++i) {
        const QByteArray name = QByteArray(names[i]) + prefix;
        buttons[i] = AddButton(parent, name.constData(), captions[i],
                               TwipRect(left + i * NavStep, top, NavWidth, ButtonHeight));
    }
    return buttons;
}

QGroupBox* AddFrame(QWidget* parent, const char* name, const char* caption, float left, float top,
                    float width, float height) {
    auto* frame = new QGroupBox(caption, parent);
    frame->setObjectName(name);
    frame->setGeometry(TwipRect(left, top, width, height));
    return frame;
}

QLineEdit* AddBox(QWidget* parent, const QString& name, float left, float top, float width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(TwipRect(left, top, width, BoxHeight));
    return box;
}

// component must be 0, 1 or 2, since it indexes both three-entry arrays unchecked; the label sits
// 15 twips below top.
QLabel* AddComponentLabel(QWidget* parent, const QString& name, int component, float left,
                          float top, float width) {
    static const char* const captions[] = {
        "Red (0.0 - 1.0):", "Green (0.0 - 1.0):", "Blue (0.0 - 1.0):"};
    static const int32_t colors[] = {Colors::Red, Colors::Green, Colors::Blue};
    QLabel* label = AddLabel(parent, qPrintable(name), captions[component],
                             TwipRect(left, top + 15, width, 255));
    SetReadableTextColor(label, colors[component]);
    return label;
}

void LimitTyping(QLineEdit* box, int count) { box->setValidator(new TypingLimit(box, count)); }

// Placement happens only while hidden, so a visible dialog the user has moved stays where it is.
void ShowCentred(QWidget* dialog) {
    if (!dialog->isVisible()) {
        PlaceBesideOwner(dialog);
        dialog->show();
    }
    dialog->raise();
    dialog->activateWindow();
}
