#pragma once
// A Prompts double: every box shown is recorded, and answered from a queue that the test fills.
// A box that the script did not expect, or an expected box that never came, fails the test.
#include <deque>
#include <string>
#include <vector>

#include "platform/Prompts.h"

struct ShownBox {
    enum class Kind { Message, Input, FileDialog } kind = Kind::Message;
    std::string text;         // message text, input prompt, or dialog title
    std::string defaultText;  // what an input box offered
    MsgStyle style = MsgStyle::Ok;
    std::string title;  // message title as passed (empty = the program's name)
    FileDialogRequest request;
};

class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();            // installs itself
    ~ScriptedPrompts() override;  // uninstalls, and fails the test if scripted boxes are left

    // Expect a message box with exactly this text and style, answered with `answer`.
    void ExpectMessage(const std::string& text, MsgStyle style, MsgAnswer answer = MsgAnswer::Ok,
                       const std::string& title = {});
    // Expect an input box (any prompt when `prompt` is empty) answered with `typed`.
    void ExpectInput(const std::string& typed, const std::string& prompt = {});
    // Expect an input box (any prompt when `prompt` is empty) that the user cancels.
    void ExpectInputCancel(const std::string& prompt = {});
    // Expect a file dialog with this title answered with `path` (a cancel returns the pattern).
    void ExpectFileDialog(const std::string& title, const std::string& path);

    MsgAnswer Message(const std::string& text, MsgStyle style, const std::string& title) override;
    std::string Input(const std::string& prompt, const std::string& defaultText) override;
    std::optional<std::string> InputOrCancel(const std::string& prompt,
                                             const std::string& defaultText) override;
    std::string FileDialog(const FileDialogRequest& request) override;
    void SetBusy(bool busy) override;

    const std::vector<ShownBox>& Shown() const { return shown_; }
    bool Busy() const { return busy_; }
    int BusyCalls() const { return busyCalls_; }

private:
    struct Expected {
        ShownBox box;
        MsgAnswer answer = MsgAnswer::Ok;
        std::string reply;
        bool cancel = false;
    };
    Expected Next(ShownBox::Kind kind, const std::string& what);

    std::deque<Expected> script_;
    std::vector<ShownBox> shown_;
    bool busy_ = false;
    int busyCalls_ = 0;
};
