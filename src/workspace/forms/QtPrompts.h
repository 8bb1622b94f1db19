#pragma once
// The real message, input and file boxes and the hourglass pointer.
#include <QStringList>

#include "platform/Prompts.h"

class QtPrompts : public Prompts {
public:
    MsgAnswer Message(const std::string& text, MsgStyle style, const std::string& title) override;
    std::string Input(const std::string& prompt, const std::string& defaultText) override;
    std::optional<std::string> InputOrCancel(const std::string& prompt,
                                             const std::string& defaultText) override;
    std::string FileDialog(const FileDialogRequest& request) override;
    void SetBusy(bool busy) override;

private:
    bool busy_ = false;
};

// True while one of these boxes is up.
bool PromptBoxShowing();

// The name filters a file dialog shows: "Text|*.x|..." pairs as "Text (*.x)", else the text as
// it stands, else the file name pattern.
QStringList FileDialogFilters(const FileDialogRequest& request);
