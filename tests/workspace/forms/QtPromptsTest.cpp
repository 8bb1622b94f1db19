/*
 * Tests QtPrompts, which shows message boxes, input boxes and file dialogs with Qt widgets and
 * sets the busy cursor. Each prompt call blocks in its dialog's own event loop, so a test first
 * schedules its answer with WhenShown. That zero-delay timer then fires inside the dialog's loop
 * and works on QApplication's active modal widget. Results are compared with the MsgAnswer values,
 * text, optional value or file name that each call returns. FileDialogFilters is tested on its
 * own, without any dialog.
 */
#include "workspace/forms/QtPrompts.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace {
// Runs `answer` on the modal box once it is up.
void WhenShown(std::function<void(QWidget*)> answer) {
    // A zero-delay single shot runs only once an event loop turns, which here is the loop of the
    // modal box the next prompt call opens.
    QTimer::singleShot(0, [answer] {
        QWidget* box = QApplication::activeModalWidget();
        // An ASSERT inside the lambda ends only the lambda, not the test.
        ASSERT_NE(box, nullptr);
        answer(box);
    });
}

struct BoxCase {
    MsgStyle style;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
};

// Without a given title, each box is titled with the program's name. The table maps each MsgStyle
// to its icon and exact buttons.
TEST(QtPromptsTest, MessageBoxesHaveTheirIconsButtonsAndTitle) {
    const BoxCase cases[] = {
        {MsgStyle::Ok, QMessageBox::NoIcon, QMessageBox::Ok},
        {MsgStyle::InfoOk, QMessageBox::Information, QMessageBox::Ok},
        {MsgStyle::ErrorOk, QMessageBox::Critical, QMessageBox::Ok},
        {MsgStyle::YesNo, QMessageBox::NoIcon, QMessageBox::Yes | QMessageBox::No},
        {MsgStyle::YesNoCancel, QMessageBox::NoIcon,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel},
    };
    QtPrompts prompts;
    for (const BoxCase& c : cases) {
        WhenShown([&c](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->windowTitle(), "NorrikCAD");
            EXPECT_EQ(box->text(), "Question?");
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->standardButtons(), c.buttons);
            // The box is answered with Yes where Yes is offered and Ok otherwise, and the returned
            // answer must match that button.
            box->button(c.buttons & QMessageBox::Yes ? QMessageBox::Yes : QMessageBox::Ok)->click();
        });
        const MsgAnswer answer = prompts.Message("Question?", c.style, {});
        EXPECT_EQ(answer, c.buttons & QMessageBox::Yes ? MsgAnswer::Yes : MsgAnswer::Ok);
    }
}

// Closing a Yes/No/Cancel box without pressing a button gives Cancel, while the No button gives
// No.
TEST(QtPromptsTest, ClosingAYesNoCancelBoxAnswersCancel) {
    QtPrompts prompts;
    WhenShown([](QWidget* box) { box->close(); });
    EXPECT_EQ(prompts.Message("Save?", MsgStyle::YesNoCancel, {}), MsgAnswer::Cancel);
    WhenShown([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::No)->click(); });
    EXPECT_EQ(prompts.Message("Save?", MsgStyle::YesNoCancel, {}), MsgAnswer::No);
}

TEST(QtPromptsTest, AGivenTitleReplacesTheProgramsName) {
    QtPrompts prompts;
    WhenShown([](QWidget* box) {
        EXPECT_EQ(box->windowTitle(), "Zantor Info");
        box->close();
    });
    prompts.Message("Info", MsgStyle::InfoOk, "Zantor Info");
}

// Input shows the given label and default text. Accepting returns the typed text, and rejecting
// returns an empty string.
TEST(QtPromptsTest, InputBoxGivesTheTextOrNothingOnCancel) {
    QtPrompts prompts;
    WhenShown([](QWidget* w) {
        auto* box = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->labelText(), "Name:");
        EXPECT_EQ(box->textValue(), "old");
        box->setTextValue("new");
        box->accept();
    });
    EXPECT_EQ(prompts.Input("Name:", "old"), "new");
    WhenShown([](QWidget* w) { qobject_cast<QInputDialog*>(w)->reject(); });
    EXPECT_EQ(prompts.Input("Name:", "old"), "");
}

// Where it matters, Cancel and an empty answer differ.
TEST(QtPromptsTest, InputOrCancelTellsCancelFromAnEmptyAnswer) {
    // An accepted empty text comes back as an engaged empty optional, and a rejected box as
    // nullopt.
    QtPrompts prompts;
    WhenShown([](QWidget* w) {
        auto* box = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(box, nullptr);
        box->setTextValue("");
        box->accept();
    });
    EXPECT_EQ(prompts.InputOrCancel("Count:", "5"), std::optional<std::string>(""));
    WhenShown([](QWidget* w) { qobject_cast<QInputDialog*>(w)->reject(); });
    EXPECT_EQ(prompts.InputOrCancel("Count:", "5"), std::nullopt);
}

// The request's title, save mode, folder and filter reach the dialog. On cancel the call returns
// the request's file name, here "*.obj".
TEST(QtPromptsTest, FileDialogCancelGivesBackThePattern) {
    QtPrompts prompts;
    FileDialogRequest request;
    request.save = true;
    request.title = "Save 3d object as";
    request.initialDir = QDir::tempPath().toStdString();
    request.fileName = "*.obj";
    request.filter = "*.obj";
    WhenShown([](QWidget* w) {
        auto* dialog = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Save 3d object as");
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialog->directory().absolutePath(), QDir::tempPath());
        EXPECT_EQ(dialog->nameFilters(), QStringList{"*.obj"});
        dialog->reject();
    });
    EXPECT_EQ(prompts.FileDialog(request), "*.obj");
}

// "Name|pattern" pairs become "Name (pattern)" entries, and a plain pattern stays as it is. With
// no filter, a file name like "*.mat" becomes the filter, while "house.obj" gives none.
TEST(QtPromptsTest, FileDialogFiltersFromTheRequest) {
    struct Case {
        const char* filter;
        const char* fileName;
        QStringList expected;
    };
    const Case cases[] = {
        {"*.obj", "*.obj", {"*.obj"}},
        {"Textures|*.tex|All|*.*", "", {"Textures (*.tex)", "All (*.*)"}},
        {"", "*.mat", {"*.mat"}},
        {"", "house.obj", {}},
    };
    for (const Case& c : cases) {
        FileDialogRequest request;
        request.filter = c.filter;
        request.fileName = c.fileName;
        EXPECT_EQ(FileDialogFilters(request), c.expected) << c.filter << " " << c.fileName;
    }
}

// With no window shown, SetBusy(true) sets no cursor. Two SetBusy(true) calls followed by one
// SetBusy(false) leave no override cursor, so only one cursor was pushed onto Qt's stack.
TEST(QtPromptsTest, HourglassIsSetOnceAndRestoredOnlyOverAShownWindow) {
    QtPrompts prompts;
    prompts.SetBusy(true);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no window is shown";
    prompts.SetBusy(false);
    QWidget window;
    window.show();
    prompts.SetBusy(true);
    prompts.SetBusy(true);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    prompts.SetBusy(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
}  // namespace
