/*
 * Implements Prompts with modal Qt boxes parented to whatever window is active: message boxes
 * mapped from MsgStyle and back to MsgAnswer, a text input, and an open or save file dialog. The
 * message, input and file boxes each hold a BoxShowing guard while they run, which is what
 * PromptBoxShowing reports. SetBusy keeps its own flag so the override cursor is set and restored
 * in pairs.
 */
#include "workspace/forms/QtPrompts.h"

#include <algorithm>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QWidget>

namespace {
QString TitleOrProgram(const std::string& title) {
    // An empty title falls back to ProgramTitle.
    return QString::fromStdString(title.empty() ? std::string(ProgramTitle) : title);
}

// Only the two OK styles get an icon; YesNo and YesNoCancel show none.
QMessageBox::Icon IconFor(MsgStyle style) {
    switch (style) {
        case MsgStyle::InfoOk:
            return QMessageBox::Information;
        case MsgStyle::ErrorOk:
            return QMessageBox::Critical;
        default:
            return QMessageBox::NoIcon;
    }
}

// Every style except the two question styles gets a single OK button.
QMessageBox::StandardButtons ButtonsFor(MsgStyle style) {
    switch (style) {
        case MsgStyle::YesNo:
            return QMessageBox::Yes | QMessageBox::No;
        case MsgStyle::YesNoCancel:
            return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        default:
            return QMessageBox::Ok;
    }
}

// Any value that is not Yes, No or Cancel reads as Ok.
MsgAnswer AnswerFor(int button) {
    switch (button) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return MsgAnswer::Ok;
    }
}

// A count rather than a flag, so a box opened while another is up keeps it above zero until both
// have closed.
int boxesShowing = 0;

// The count rises for the guard's lifetime and falls when it leaves scope, also when exec exits by
// an exception. Copying is deleted so one guard never decrements twice.
struct BoxShowing {
    BoxShowing() { ++boxesShowing; }
    ~BoxShowing() { --boxesShowing; }
    BoxShowing(const BoxShowing&) = delete;
    BoxShowing& operator=(const BoxShowing&) = delete;
};

bool HasWildcard(const std::string& name) { return name.find_first_of("*?") != std::string::npos; }
}  // namespace

bool PromptBoxShowing() { return boxesShowing > 0; }

// Example: "Scenes|*.obj|All|*.*" splits into four parts and gives "Scenes (*.obj)" and "All
// (*.*)". With an odd count such as "A|*.a|B", the loop stops at i + 1 < 3 and the trailing part
// is dropped.
QStringList FileDialogFilters(const FileDialogRequest& request) {
    const QString filter = QString::fromStdString(request.filter);
    const QStringList parts = filter.split('|');
    if (parts.size() >= 2) {
        QStringList filters;
        for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
            filters << QString("%1 (%2)").arg(parts[i], parts[i + 1]);
        return filters;
    }
    if (!filter.isEmpty()) return {filter};
    // With no filter text, a wildcard file name such as "*.obj" becomes the only filter.
    if (HasWildcard(request.fileName)) return {QString::fromStdString(request.fileName)};
    return {};
}

MsgAnswer QtPrompts::Message(const std::string& text, MsgStyle style, const std::string& title) {
    QMessageBox box(IconFor(style), TitleOrProgram(title), QString::fromStdString(text),
                    ButtonsFor(style), QApplication::activeWindow());
    // Escape answers Cancel in the three-button box.
    if (style == MsgStyle::YesNoCancel) box.setEscapeButton(QMessageBox::Cancel);
    const BoxShowing showing;
    return AnswerFor(box.exec());
}

std::string QtPrompts::Input(const std::string& prompt, const std::string& defaultText) {
    // Cancel gives an empty string, the same as an accepted empty entry; InputOrCancel keeps the
    // two apart.
    return InputOrCancel(prompt, defaultText).value_or(std::string());
}

std::optional<std::string> QtPrompts::InputOrCancel(const std::string& prompt,
                                                    const std::string& defaultText) {
    bool accepted = false;
    const BoxShowing showing;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), TitleOrProgram({}),
                                               QString::fromStdString(prompt), QLineEdit::Normal,
                                               QString::fromStdString(defaultText), &accepted);
    if (!accepted) return std::nullopt;
    return text.toStdString();
}

std::string QtPrompts::FileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(QApplication::activeWindow(), QString::fromStdString(request.title),
                       QString::fromStdString(request.initialDir));
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Open mode accepts only an existing file; save mode accepts any name.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // The dialog does not ask before an existing file is chosen for saving.
    if (request.save) dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setNameFilters(FileDialogFilters(request));
    dialog.setDefaultSuffix(QString::fromStdString(request.defaultSuffix));
    // A wildcard name already serves as the filter, so only a plain name is preselected.
    if (!request.fileName.empty() && !HasWildcard(request.fileName))
        dialog.selectFile(QString::fromStdString(request.fileName));
    const BoxShowing showing;
    // On cancel, or with nothing selected, the caller gets back the file name it passed in.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return request.fileName;
    return QDir::toNativeSeparators(dialog.selectedFiles().first()).toStdString();
}

namespace {
// True as soon as any top-level widget is visible.
bool AnyWindowShown() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [](const QWidget* window) { return window->isVisible(); });
}
}  // namespace

// Before any window shows there is nothing for the hourglass to show over (the start-up draws
// the view before the main window opens), and loading the pointer's theme would hold up the
// window's first paint.
void QtPrompts::SetBusy(bool busy) {
    // A repeated value does nothing, so setOverrideCursor and restoreOverrideCursor, which Qt
    // stacks, stay paired. A busy request made before any window is visible is dropped and leaves
    // busy_ false, so the matching SetBusy(false) is dropped as well.
    if (busy == busy_ || (busy && !AnyWindowShown())) return;
    busy_ = busy;
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}
