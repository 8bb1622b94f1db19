// The program's dialogs are made when first asked for, not at start: a menu item makes its dialog
// once, a dialog made late gets its tool tips, and the 3D settings made late show the device label
// the start loaded.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>

#include "app/ProgramWiring.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/Setting3DLogic.h"
#include "support/ScriptedDriver.h"
#include "workspace/forms/MainFormFixture.h"

namespace {
class DialogsOnDemandFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        ResetPreview();
        ResetSetting3D();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        MainFormFixture::SetUp();
        ConnectSubsystemsToMainForm(*form);
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        ResetPreview();
    }
    int Made(const char* dialog) const {
        return static_cast<int>(form->findChildren<QWidget*>(dialog).size());
    }

    DriverScript script;
};

TEST_F(DialogsOnDemandFlowTest, EachMenuItemMakesItsDialogOnceWhenFirstChosen) {
    struct Case {
        const char* item;
        const char* dialog;
    };
    const Case cases[] = {
        {"BuildSzeneAddObj", "AddPolyForm"},  {"BuildSzeneAddLight", "LightForm"},
        {"BuildSzeneSetTex", "TexForm"},      {"BuildSzeneSetMat", "MatForm"},
        {"ExtraSettings", "SettingForm"},     {"ZTRestoreOriginalMap", "RestoreZT"},
        {"HelpGuide", "UserGuide"},           {"ExtraInfo", "AboutBox"},
        {"Extra3DSettings", "Setting3DForm"},
    };
    for (const Case& c : cases) EXPECT_EQ(Made(c.dialog), 0) << c.dialog << " made at start";
    for (const Case& c : cases) {
        for (int time = 0; time < 2; ++time) {
            form->MenuItem(c.item)->trigger();
            QWidget* dialog = form->findChild<QWidget*>(c.dialog);
            ASSERT_NE(dialog, nullptr) << c.item;
            EXPECT_TRUE(dialog->isVisible()) << c.dialog;
            EXPECT_EQ(dialog, form->Dialog(c.dialog));
            EXPECT_EQ(Made(c.dialog), 1) << c.dialog;
            dialog->hide();
        }
    }
}

// A fallback the start was not told of leaves the label of a dialog made at the start as it was;
// one made later shows that same label.
TEST_F(DialogsOnDemandFlowTest, TheSettingsMadeLateShowTheLabelTheStartLoaded) {
    const std::string atStart = RenderDevLabel("");
    ASSERT_FALSE(atStart.empty());
    Graphics().DeviceGuid = RefDeviceGuid;
    ASSERT_EQ(RenderDevLabel(""), "");
    form->MenuItem("Extra3DSettings")->trigger();
    auto* label = form->findChild<QLabel*>("RenderDev");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), atStart);
    form->Dialog("Setting3DForm")->hide();
}

TEST_F(DialogsOnDemandFlowTest, ADialogMadeWhenAskedForHasItsToolTips) {
    QWidget* textures = form->Dialog("TexForm");
    ASSERT_NE(textures, nullptr);
    EXPECT_FALSE(textures->isVisible());
    EXPECT_EQ(textures->findChild<QAbstractButton*>("NewFile")->toolTip(),
              "Starts a new, empty library file");
    EXPECT_EQ(form->Dialog("NoSuchDialog"), nullptr);
}
}  // namespace
