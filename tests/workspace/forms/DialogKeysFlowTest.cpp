// Enter and Esc in every dialog of the program: Enter presses the accepting button, Esc the
// Cancel button, or closes a dialog without one as its close box does.
#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "app/ProgramWiring.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/Setting3DLogic.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

class DialogKeysFlowTest : public testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ResetSetting3D();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectSubsystemsToMainForm(*form);
        ShowDirectCreator();
        StartUpEditControls();
        form->show();
    }
    void TearDown() override {
        form.reset();
        ResetPreview();
    }

    QWidget* Dialog(const char* name) {
        QWidget* dialog = form->Dialog(name);
        return dialog ? dialog : form->findChild<QWidget*>(name);  // the Direct Creator
    }
    // The key goes where the keyboard would be: the dialog's first text box, or the dialog.
    static void Key(QWidget& dialog, int key) {
        QWidget* target = dialog.findChild<QLineEdit*>();
        // The game-folder path box takes Enter itself (the export flow test shows it).
        if (!target || !target->isEnabled() || target->objectName() == "ZantorPath")
            target = &dialog;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
    }
    // Counts the button's clicks in place of what it does, so each dialog's own command (tested
    // with the dialog) does not run here.
    static std::shared_ptr<int> CountClicks(QPushButton& button) {
        auto clicks = std::make_shared<int>(0);
        QObject::disconnect(&button, &QPushButton::clicked, nullptr, nullptr);
        QObject::connect(&button, &QPushButton::clicked, [clicks] { ++*clicks; });
        return clicks;
    }

    DriverScript script;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;
};

struct DialogCase {
    const char* dialog;
    const char* accept;  // null: the dialog has no accepting button
    const char* cancel;  // null: Esc closes the dialog as its close box does
};

// clang-format off
const DialogCase Dialogs[] = {
    {"SettingForm", "OK", "Cancel"},
    {"Setting3DForm", "Accept", "Cancel"},
    {"AddPolyForm", "OK", "Cancel"},
    {"EditPosForm", "OK", "Cancel"},
    {"RotateMirror", "DoIt", "Cancel"},
    {"Stretch", "DoIt", "Cancel"},
    {"ViewForm", "Accept", "Cancel"},
    {"SaveAsZT", "SaveButt", "CancelButt"},
    {"RestoreZT", "RestoreButt", "CancelButt"},
    {"LightForm", "Accept", nullptr},
    {"EditPolyForm", "Accept", nullptr},
    {"TexForm", "Accept", nullptr},
    {"MatForm", "Accept", nullptr},
    {"DirectCr", nullptr, nullptr},
};
// clang-format on

TEST_F(DialogKeysFlowTest, EnterAcceptsAndEscCancelsEveryDialog) {
    for (const DialogCase& c : Dialogs) {
        SCOPED_TRACE(c.dialog);
        QWidget* dialog = Dialog(c.dialog);
        ASSERT_NE(dialog, nullptr);
        dialog->show();
        if (c.accept) {
            auto* accept = dialog->findChild<QPushButton*>(c.accept);
            ASSERT_NE(accept, nullptr);
            const auto clicks = CountClicks(*accept);
            Key(*dialog, Qt::Key_Return);
            Key(*dialog, Qt::Key_Enter);  // the keypad's
            EXPECT_EQ(2, *clicks);
        }
        if (c.cancel) {
            auto* cancel = dialog->findChild<QPushButton*>(c.cancel);
            ASSERT_NE(cancel, nullptr);
            const auto clicks = CountClicks(*cancel);
            Key(*dialog, Qt::Key_Escape);
            EXPECT_EQ(1, *clicks);
        } else {
            Key(*dialog, Qt::Key_Escape);
            EXPECT_FALSE(dialog->isVisible()) << "Esc closes it";
        }
        dialog->hide();
    }
}

// The whole way: Enter in "Specify the size" builds the floor, Esc in "Add object" leaves it.
TEST_F(DialogKeysFlowTest, EnterBuildsTheObjectOfTheSizeDialogAndEscLeavesAddObject) {
    QWidget* chooser = Dialog("AddPolyForm");
    QWidget* sizes = Dialog("EditPosForm");
    form->MenuItem("BuildSzeneAddObj")->trigger();
    ASSERT_TRUE(chooser->isVisible());
    Key(*chooser, Qt::Key_Escape);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_EQ(0, Scene().NumPolys);

    form->MenuItem("BuildSzeneAddObj")->trigger();
    chooser->findChild<QRadioButton*>("Auswahl1")->click();  // a floor by its size
    chooser->findChild<QPushButton*>("OK")->click();
    ASSERT_TRUE(sizes->isVisible());
    const char* texts[] = {"2", "3", "", "1", "2", "3"};  // W, L, H, B, nW, nL
    for (int row = 0; row < 6; ++row)
        if (auto* box = sizes->findChild<QLineEdit*>(QString("PositionsBox%1").arg(row));
            box && box->isEnabled())
            box->setText(texts[row]);
    Key(*sizes, Qt::Key_Return);
    EXPECT_FALSE(sizes->isVisible());
    EXPECT_EQ(6, Scene().NumPolys);
}

// The modeless dialogs that work with the view open beside it, and reopen where the user left them.
TEST_F(DialogKeysFlowTest, ModelessDialogsOpenBesideTheViewAndReopenWhereTheyWereLeft) {
    const struct {
        const char* dialog;
        const char* menuItem;
    } cases[] = {{"AddPolyForm", "BuildSzeneAddObj"},
                 {"LightForm", "BuildSzeneAddLight"},
                 {"TexForm", "BuildSzeneSetTex"},
                 {"MatForm", "BuildSzeneSetMat"}};
    form->move(0, 0);
    QWidget* view = form->Anzeige();
    const QPoint middle = view->mapToGlobal(view->rect().center());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        QWidget* dialog = Dialog(c.dialog);
        form->MenuItem(c.menuItem)->trigger();
        ASSERT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->frameGeometry().contains(middle));
        dialog->move(37, 41);  // the user puts it elsewhere
        dialog->hide();
        form->MenuItem(c.menuItem)->trigger();
        EXPECT_EQ(QPoint(37, 41), dialog->pos());
        dialog->hide();
    }
}
}  // namespace
