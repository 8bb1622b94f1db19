/*
 * Plays back a queue of expected dialogs: the Expect calls append to script_, and each message,
 * input or file dialog the code under test shows is kept in shown_, takes the front of the queue
 * through Next, is compared with it through gtest checks and is answered from it. Whatever is
 * still queued at destruction is reported as a failure, one per entry.
 */
#include "support/ScriptedPrompts.h"

#include <gtest/gtest.h>

namespace {
const char* KindName(ShownBox::Kind kind) {
    switch (kind) {
        case ShownBox::Kind::Message:
            return "message box";
        case ShownBox::Kind::Input:
            return "input box";
        case ShownBox::Kind::FileDialog:
            return "file dialog";
    }
    // Reached only for a value outside the enum's three kinds.
    return "?";
}
}  // namespace

ScriptedPrompts::ScriptedPrompts() { InstallPrompts(this); }

ScriptedPrompts::~ScriptedPrompts() {
    InstallPrompts(nullptr);
    // Each expectation left unconsumed becomes its own non-fatal failure naming the box and its
    // text.
    for (const Expected& e : script_)
        ADD_FAILURE() << "expected " << KindName(e.box.kind) << " never came: " << e.box.text;
}

void ScriptedPrompts::ExpectMessage(const std::string& text, MsgStyle style, MsgAnswer answer,
                                    const std::string& title) {
    Expected e;
    e.box.kind = ShownBox::Kind::Message;
    e.box.text = text;
    e.box.style = style;
    e.box.title = title;
    e.answer = answer;
    script_.push_back(e);
}

void ScriptedPrompts::ExpectInput(const std::string& typed, const std::string& prompt) {
    Expected e;
    e.box.kind = ShownBox::Kind::Input;
    e.box.text = prompt;
    e.reply = typed;
    script_.push_back(e);
}

void ScriptedPrompts::ExpectInputCancel(const std::string& prompt) {
    Expected e;
    e.box.kind = ShownBox::Kind::Input;
    e.box.text = prompt;
    e.cancel = true;
    script_.push_back(e);
}

void ScriptedPrompts::ExpectFileDialog(const std::string& title, const std::string& path) {
    Expected e;
    e.box.kind = ShownBox::Kind::FileDialog;
    e.box.text = title;
    e.reply = path;
    script_.push_back(e);
}

ScriptedPrompts::Expected ScriptedPrompts::Next(ShownBox::Kind kind, const std::string& what) {
    if (script_.empty()) {
        ADD_FAILURE() << "unexpected " << KindName(kind) << ": " << what;
        // An empty queue fails the test and answers with whatever a default Expected holds.
        return {};
    }
    // Consumed even when its kind doesn't match: the mismatch is reported, but the box is still
    // answered from this entry, so one wrong box shifts the rest of the script.
    Expected e = script_.front();
    script_.pop_front();
    EXPECT_EQ(KindName(e.box.kind), std::string(KindName(kind))) << what;
    return e;
}

MsgAnswer ScriptedPrompts::Message(const std::string& text, MsgStyle style,
                                   const std::string& title) {
    ShownBox box;
    box.kind = ShownBox::Kind::Message;
    box.text = text;
    box.style = style;
    box.title = title;
    shown_.push_back(box);
    Expected e = Next(box.kind, text);
    EXPECT_EQ(e.box.text, text);
    EXPECT_EQ(static_cast<int>(e.box.style), static_cast<int>(style)) << text;
    EXPECT_EQ(e.box.title, title) << text;
    return e.answer;
}

std::string ScriptedPrompts::Input(const std::string& prompt, const std::string& defaultText) {
    // A cancelled input reads as an empty string here; only InputOrCancel tells the two apart.
    return InputOrCancel(prompt, defaultText).value_or(std::string());
}

std::optional<std::string> ScriptedPrompts::InputOrCancel(const std::string& prompt,
                                                          const std::string& defaultText) {
    ShownBox box;
    box.kind = ShownBox::Kind::Input;
    box.text = prompt;
    box.defaultText = defaultText;
    shown_.push_back(box);
    Expected e = Next(box.kind, prompt);
    // An expectation made with an empty prompt accepts any prompt.
    if (!e.box.text.empty()) {
        EXPECT_EQ(e.box.text, prompt);
    }
    if (e.cancel) return std::nullopt;
    return e.reply;
}

std::string ScriptedPrompts::FileDialog(const FileDialogRequest& request) {
    ShownBox box;
    box.kind = ShownBox::Kind::FileDialog;
    box.text = request.title;
    box.request = request;
    shown_.push_back(box);
    Expected e = Next(box.kind, request.title);
    EXPECT_EQ(e.box.text, request.title);
    return e.reply;
}

void ScriptedPrompts::SetBusy(bool busy) {
    // Only records the state and counts the calls; nothing is shown.
    busy_ = busy;
    ++busyCalls_;
}
