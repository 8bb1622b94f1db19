/*
 * Runs the library dialogs' file choices and reads what is typed into their boxes. Both choosers
 * send a FileDialogRequest whose starting name is the kind's pattern, so an answer that is empty
 * or ends in that pattern means cancelled. Saving loops until the path lies directly in the kind's
 * folder and is either new or agreed to be replaced. The question and message builders give the
 * boxes' texts.
 */
#include "appearance/LibraryDialogs.h"

#include <cmath>
#include <filesystem>

#include <QLocale>
#include <QString>

#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/SceneFiles.h"
#include "workspace/NumberText.h"

namespace {
bool IsCancelled(const std::string& chosen, const char* pattern) {
    return chosen.empty() || chosen.ends_with(pattern);
}

// Checks the name's title for a dot, so "brick" becomes "brick.tex" while "brick.old" keeps its
// own extension.
std::string WithExtension(const std::string& path, const char* extension) {
    return FileTitle(path).find('.') == std::string::npos ? path + extension : path;
}

FileDialogRequest Request(bool save, const std::string& title, const std::string& folder,
                          const char* pattern, const char* filter) {
    FileDialogRequest request;
    request.save = save;
    request.title = title;
    request.initialDir = folder;
    request.fileName = pattern;
    request.filter = filter;
    return request;
}

// An error while checking reads as not existing, so the save then goes on without the replace
// question.
bool Exists(const std::string& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}
}  // namespace

std::string ChooseFileToOpen(const std::string& title, const std::string& folder,
                             const char* pattern, const char* filter) {
    const std::string chosen =
        ThePrompts().FileDialog(Request(false, title, folder, pattern, filter));
    return IsCancelled(chosen, pattern) ? std::string() : chosen;
}

std::string ChooseFileToSave(const std::string& title, const LibraryKind& kind,
                             const LeftOutEntries& leftOut) {
    Prompts& prompts = ThePrompts();
    for (;;) {
        const std::string chosen =
            prompts.FileDialog(Request(true, title, kind.folder, kind.pattern, kind.filter));
        if (IsCancelled(chosen, kind.pattern)) return {};
        const std::string path = WithExtension(chosen, kind.extension);
        if (!LiesDirectlyIn(path, kind.folder)) {
            prompts.Message(kind.outsideFolderMessage, MsgStyle::InfoOk);
            continue;
        }
        if (!Exists(path)) return path;
        // The count question is asked only when replacing the very file the entries were left out
        // of; any other existing file gets the plain question.
        const bool losesEntries = leftOut.count > 0 && SameFile(path, leftOut.file);
        const std::string question =
            losesEntries ? ReplaceLeftOutFileQuestion(path, leftOut.count, kind.entry, kind.entries)
                         : ReplaceFileQuestion(path);
        if (prompts.Message(question, MsgStyle::YesNo) == MsgAnswer::Yes) return path;
    }
}

std::string ReplaceFileQuestion(const std::string& path) {
    return "The file " + path + " already exists. Do you wish to replace it?";
}

std::string ReplaceLeftOutFileQuestion(const std::string& path, int32_t count, const char* one,
                                       const char* many) {
    const bool single = count == 1;
    return "The file " + path + " already exists. It holds " + std::to_string(count) + " " +
           (single ? one : many) + " that NorrikCAD left out when it was opened. If you replace " +
           "it, " +
           (single ? "this " + std::string(one) + " is" : "these " + std::string(many) + " are") +
           " lost. Do you wish to replace it?";
}

bool SameFile(const std::string& a, const std::string& b) {
    // An empty path never matches, not even another empty one.
    if (a.empty() || b.empty()) return false;
    std::error_code error;
    // equivalent answers false on an error, such as a path that does not exist, so in that case
    // only identical spellings match.
    return a == b || std::filesystem::equivalent(a, b, error);
}

std::optional<double> TypedNumber(const std::string& text) {
    bool ok = false;
    // Surrounding spaces are trimmed, and the decimal separator is the locale's: "2,5" reads as
    // 2.5 where the decimal mark is a comma.
    const double value = QLocale().toDouble(QString::fromStdString(text).trimmed(), &ok);
    if (!ok) return std::nullopt;
    return value;
}

std::optional<int16_t> TypedPosition(const std::string& text, int16_t count) {
    const std::optional<double> number = TypedNumber(text);
    if (!number || !std::isfinite(*number)) return std::nullopt;
    // Cut toward zero before the range check: with count 5, "3.9" gives index 2, "0.5" cuts to 0
    // and is refused, and "6" is refused.
    const double whole = std::trunc(*number);
    if (whole < 1 || whole > count) return std::nullopt;
    return static_cast<int16_t>(whole - 1);
}

std::string LibraryLeftOutMessage(int32_t leftOut, const char* one, const char* many) {
    if (leftOut <= 0) return {};
    return "The file holds more " + std::string(many) + " than NorrikCAD can take. " +
           std::to_string(leftOut) + " " + (leftOut == 1 ? one : many) +
           (leftOut == 1 ? " was" : " were") + " left out.";
}

std::string ShownNumber(float value) { return SingleText(value); }
