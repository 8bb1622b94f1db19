#pragma once
// The boxes and the pointer that the program takes from the windowing toolkit. The Qt side shows
// real boxes; tests install a scripted double (tests/support/ScriptedPrompts.h).
#include <optional>
#include <string>

enum class MsgStyle { Ok, InfoOk, ErrorOk, YesNo, YesNoCancel };
enum class MsgAnswer { Ok, Yes, No, Cancel };

struct FileDialogRequest {
    bool save = false;
    std::string title;
    std::string initialDir;
    std::string fileName;  // a pattern such as "*.obj", which also filters the list
    std::string filter;
    // Added with a dot to a name typed without an extension ("obj"); empty: nothing is added.
    std::string defaultSuffix;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // Without a title the box shows the program's name. Closing a Yes/No/Cancel box answers Cancel.
    virtual MsgAnswer Message(const std::string& text, MsgStyle style,
                              const std::string& title = {}) = 0;
    // The text entered, or an empty text when the user cancels.
    virtual std::string Input(const std::string& prompt, const std::string& defaultText = {}) = 0;
    // The text entered, or nothing when the user cancels (the box's Cancel, Esc, closing it), for
    // the questions where an empty answer and Cancel differ. Boxes that cannot tell them apart
    // take an empty text for Cancel.
    virtual std::optional<std::string> InputOrCancel(const std::string& prompt,
                                                     const std::string& defaultText = {}) {
        std::string text = Input(prompt, defaultText);
        if (text.empty()) return std::nullopt;
        return text;
    }
    // The chosen path; on cancel the file name as it was set (callers test for it).
    virtual std::string FileDialog(const FileDialogRequest& request) = 0;
    // Hourglass pointer on the main window while true.
    virtual void SetBusy(bool busy) = 0;
};

// The prompts in use. Until one is installed, every box is a programming error.
Prompts& ThePrompts();
void InstallPrompts(Prompts* prompts);
// The prompts in use, or null (the pointer alone may be shown without any prompts installed).
Prompts* InstalledPrompts();

inline constexpr const char* ProgramTitle = "NorrikCAD";
