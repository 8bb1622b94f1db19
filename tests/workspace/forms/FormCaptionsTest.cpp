// Every caption of every form shows whole in the font the machine has, and the fitting widens a
// cut-off control and moves what follows it.
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include "app/ProgramWiring.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/Setting3DLogic.h"
#include "scene/SceneState.h"
#include "support/CaptionCheck.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"

namespace {

std::string Joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& line : lines) all += "\n  " + line;
    return all;
}

// The main window and its dialogs, wired as the program wires them; each dialog is asked for
// through the accessor the program uses, which makes it.
class FormCaptionsTest : public testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetSetting3D();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        // The twips of the screen the test runs on, as the program measures them at start.
        const ScreenTwips screen = MeasureScreenTwips();
        StartUpDefaults(screen.x, screen.y);
        form = std::make_unique<MainForm>();
        ConnectSubsystemsToMainForm(*form);
        ShowDirectCreator();
        StartUpEditControls();
    }
    void TearDown() override {
        form.reset();
        ResetPreview();
    }

    DriverScript script;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
};

// A new form of the program is covered by adding its name here.
// clang-format off
const char* const Forms[] = {
    "MainForm",
    "SettingForm",
    "Setting3DForm",
    "AddPolyForm",
    "EditPosForm",
    "DirectCr",
    "RotateMirror",
    "Stretch",
    "ViewForm",
    "LightForm",
    "EditPolyForm",
    "SaveAsZT",
    "RestoreZT",
    "TexForm",
    "MatForm",
    "ImportModelForm",
    "ExportModelForm",
    "UserGuide",
    "AboutBox",
};
// clang-format on

TEST_F(FormCaptionsTest, EveryFormShowsItsCaptionsWhole) {
    for (const char* name : Forms) {
        QWidget* shown = form->objectName() == name ? form.get() : form->Dialog(name);
        if (!shown) shown = form->findChild<QWidget*>(name);  // the Direct Creator, shown above
        ASSERT_NE(shown, nullptr) << name;
        EXPECT_EQ(CaptionsThatDoNotFit(*shown), std::vector<std::string>{})
            << name << ":" << Joined(CaptionsThatDoNotFit(*shown));
    }
}

TEST_F(FormCaptionsTest, EveryDialogOfTheMainWindowIsInTheList) {
    const std::set<std::string> listed(std::begin(Forms), std::end(Forms));
    for (const QWidget* child : form->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && !qobject_cast<const QMenu*>(child)) {
            EXPECT_TRUE(listed.count(child->objectName().toStdString()))
                << child->objectName().toStdString() << " is not checked for cut-off captions";
        }
}

// A dialog laid out for a narrow font: two rows of a caption and a box in a frame, a check box
// and a button below, everything cut off by texts far too long for any font.
class CaptionFitTest : public testing::Test {
protected:
    void SetUp() override {
        ResetWorkspace();
        StartUpDefaults(15, 15);
        StyleDialog(&dialog, "Fixture", "Fixture", 3000, 2400);
        frame = new QGroupBox("Frame", &dialog);
        frame->setGeometry(8, 8, 123, 80);
        first = AddLabel(frame, "First", "A caption much longer than its label", {8, 20, 60, 17});
        firstBox = Box("FirstBox", 72, 20);
        second = AddLabel(frame, "Second", "Short", {8, 50, 60, 17});
        secondBox = Box("SecondBox", 72, 50);
        check = new QCheckBox("A check box with a long caption", &dialog);
        check->setGeometry(8, 100, 60, 17);
        button = AddButton(&dialog, "Button", "A long button caption", {8, 130, 40, 25});
        beside = AddButton(&dialog, "Beside", "OK", {150, 130, 40, 25});
    }
    QLineEdit* Box(const char* name, int x, int y) {
        auto* box = new QLineEdit(frame);
        box->setObjectName(name);
        box->setGeometry(x, y, 41, 19);
        return box;
    }

    QWidget dialog;
    QGroupBox* frame;
    QLabel *first, *second;
    QLineEdit *firstBox, *secondBox;
    QCheckBox* check;
    QPushButton *button, *beside;
};

TEST_F(CaptionFitTest, WidensCutOffControlsAndMovesWhatFollows) {
    ASSERT_EQ(CaptionsThatDoNotFit(dialog).size(), 3u);  // First, the check box, Button
    const int gap = firstBox->x() - (first->x() + first->width());
    const int border = frame->width() - (firstBox->x() + firstBox->width());

    FitCaptionsToText(dialog);

    EXPECT_EQ(CaptionsThatDoNotFit(dialog), std::vector<std::string>{})
        << Joined(CaptionsThatDoNotFit(dialog));
    EXPECT_EQ(first->width(), first->sizeHint().width());
    EXPECT_EQ(firstBox->x(), first->x() + first->width() + gap) << "the gap stays";
    EXPECT_EQ(secondBox->x(), firstBox->x()) << "the column of boxes stays aligned";
    EXPECT_EQ(QRect(8, 50, 60, 17), second->geometry()) << "a caption that fits stays";
    EXPECT_EQ(frame->width(), firstBox->x() + firstBox->width() + border) << "the frame grows";
    EXPECT_GT(button->width(), 40);
    EXPECT_GE(beside->x(), button->x() + button->width()) << "the button beside moves along";
    EXPECT_EQ(dialog.minimumWidth(), dialog.maximumWidth()) << "the dialog keeps a fixed size";
    EXPECT_GE(dialog.width(), frame->x() + frame->width());
    EXPECT_GE(dialog.width(), beside->x() + beside->width());
    EXPECT_EQ(dialog.height(), TwipsToPixels(2400));
}

TEST_F(CaptionFitTest, LeavesAFormWhoseCaptionsFitAsItIs) {
    first->setText("A");
    check->setText("B");
    button->setText("C");
    const QRect frameBefore = frame->geometry(), boxBefore = firstBox->geometry();
    const QSize dialogBefore = dialog.size();
    FitCaptionsToText(dialog);
    EXPECT_EQ(frame->geometry(), frameBefore);
    EXPECT_EQ(firstBox->geometry(), boxBefore);
    EXPECT_EQ(dialog.size(), dialogBefore);
    EXPECT_EQ(first->width(), 60);
}

}  // namespace
