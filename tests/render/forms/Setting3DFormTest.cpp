/*
 * Checks the 3D settings dialog with a scripted driver and scripted prompts. Each test resets the
 * scene, workspace and 3D settings, starts the device with the start-up defaults, and builds the
 * dialog as a child of a shown owner window. The tests then work the dialog through Open, its
 * named child widgets and its OK and Cancel buttons. They compare the results in Graphics() and
 * Workspace(): the size and indirect-light intensity in use, and whether the view may paint. They
 * also cover when the render-device label is read again.
 */
#include "render/forms/Setting3DForm.h"

#include <memory>

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include "render/DeviceSetup.h"
#include "render/Setting3DLogic.h"
#include "scene/SceneState.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/FormUnits.h"

namespace {

class Setting3DFormTest : public testing::Test {
protected:
    void SetUp() override {
        // A fixed English locale makes "." the decimal point of the intensity text, as the cases
        // type and expect; TearDown sets the C locale back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        ResetScene();
        ResetWorkspace();
        ResetSetting3D();
        StartUpDefaults(15, 15);
        // Because the three start steps are chained with &&, a failing step skips the ones after
        // it; ASSERT_TRUE then ends the test before any dialog exists.
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        owner = std::make_unique<QWidget>();
        owner->show();
        // Only the owner is held by a smart pointer; the dialog is its Qt child, so owner.reset()
        // in TearDown destroys both.
        dialog = new Setting3DForm(owner.get());
    }
    void TearDown() override {
        owner.reset();
        QLocale::setDefault(QLocale::c());
    }

    template <typename T>
    T* Find(const char* name) {
        // EXPECT_NE reports the missing name but still returns null; the label loop asserts on the
        // result before using it.
        T* w = dialog->findChild<T*>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* Resolut() { return Find<QComboBox>("Resolut"); }
    QLineEdit* IndLight() { return Find<QLineEdit>("IndLight"); }
    void Press(const char* name) { Find<QPushButton>(name)->click(); }
    // Activating the owner first makes the dialog lose and then regain activation, which is the
    // change the activation test reacts to.
    void ReActivate() {
        QApplication::setActiveWindow(owner.get());
        QApplication::setActiveWindow(dialog);
    }

    // As members, the script and prompts are constructed before SetUp runs and are destroyed only
    // after TearDown.
    DriverScript script;  // 320 × 240, 640 × 480, 800 × 600 on the hardware kind
    ScriptedPrompts prompts;
    std::unique_ptr<QWidget> owner;
    Setting3DForm* dialog = nullptr;
};

TEST_F(Setting3DFormTest, LayoutAndContent) {
    dialog->Open();
    EXPECT_EQ(dialog->windowTitle(), "3D settings");
    EXPECT_EQ(dialog->size(), QSize(TwipsToPixels(4620), TwipsToPixels(2205)));
    struct Case {
        const char* name;
        QRect geometry;
        const char* text;
    } cases[] = {
        {"RenderDev", TwipRect(120, 120, 4335, 255), "Render-Device: Hardware"},
        {"Label2", TwipRect(120, 600, 1335, 255), "Resolution:"},
        {"Label3", TwipRect(120, 1140, 3135, 255), "Intensity of the indirect lightning (0 to 1):"},
    };
    for (const Case& k : cases) {
        QLabel* label = Find<QLabel>(k.name);
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->geometry(), k.geometry) << k.name;
        EXPECT_EQ(label->text(), k.text) << k.name;
    }
    EXPECT_EQ(Resolut()->geometry(), TwipRect(1680, 600, 2775, 315));
    EXPECT_FALSE(Resolut()->isEditable());
    ASSERT_EQ(Resolut()->count(), 4);
    EXPECT_EQ(Resolut()->itemText(0), "320 x 240");
    EXPECT_EQ(Resolut()->itemText(2), "800 x 600");
    EXPECT_EQ(Resolut()->itemText(3), "Size of the view");
    EXPECT_EQ(IndLight()->geometry(), TwipRect(3360, 1140, 1095, 285));
    EXPECT_EQ(IndLight()->alignment(), Qt::AlignCenter);
    EXPECT_EQ(Find<QPushButton>("Accept")->text(), "OK");
    EXPECT_EQ(Find<QPushButton>("Accept")->geometry(), TwipRect(480, 1680, 1575, 375));
    EXPECT_EQ(Find<QPushButton>("Cancel")->text(), "Cancel");
    EXPECT_EQ(Find<QPushButton>("Cancel")->geometry(), TwipRect(2520, 1680, 1575, 375));
    // Shown: the size and intensity in use; the view may not paint the preview meanwhile.
    EXPECT_EQ(Resolut()->currentIndex(), 1);
    EXPECT_EQ(IndLight()->text(), "1");
    EXPECT_FALSE(Workspace().PaintAllowed);
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(Setting3DFormTest, AcceptTakesSizeAndIntensity) {
    dialog->Open();
    Resolut()->setCurrentIndex(2);
    IndLight()->setText(".75");
    Press("Accept");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Workspace().PaintAllowed);
    // Index 2 of the list is 800 × 600.
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{800, 600}));
    EXPECT_FLOAT_EQ(Graphics().ActIntens, 0.75f);
    dialog->Open();
    EXPECT_EQ(Resolut()->currentIndex(), 2);
    // ".75" was typed, but the field shows "0.75" on the next Open, so the text comes from the
    // stored intensity rather than from what was typed.
    EXPECT_EQ(IndLight()->text(), "0.75");
}

TEST_F(Setting3DFormTest, IntensityTextRules) {
    struct Case {
        const char* typed;
        float expected;
    } cases[] = {{"2", 1}, {"-1", 0}, {"abc", 0.5f}, {"0.75", 0.7f}};  // at most 3 characters
    for (const Case& k : cases) {
        // Resetting the intensity to 0.5 each round makes a rejected entry visible: "abc" leaves
        // 0.5, "2" clamps to 1, "-1" to 0, and "0.75" is cut to "0.7" by the three-character
        // limit.
        Graphics().ActIntens = 0.5f;
        dialog->Open();
        IndLight()->clear();
        for (char c : std::string(k.typed)) IndLight()->insert(QString(c));  // typed key by key
        Press("Accept");
        EXPECT_FLOAT_EQ(Graphics().ActIntens, k.expected) << k.typed;
        // The view may paint again after every OK, even when the typed text was not taken.
        EXPECT_TRUE(Workspace().PaintAllowed);
    }
}

TEST_F(Setting3DFormTest, CancelAndTheCloseBoxChangeNothing) {
    dialog->Open();
    Resolut()->setCurrentIndex(0);
    IndLight()->setText("0");
    Press("Cancel");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_EQ(Graphics().CurMode, (DisplayMode{640, 480}));
    // Neither the index-0 size nor the "0" intensity reached the graphics state.
    EXPECT_EQ(Graphics().ActIntens, 1);

    dialog->Open();
    IndLight()->setText("0");
    // close() takes the close-box path, which also discards the edit.
    dialog->close();
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_EQ(Graphics().ActIntens, 1);
}

TEST_F(Setting3DFormTest, ActivationResetsWhatWasNotAccepted) {
    dialog->Open();
    // The dialog must already be active so that ReActivate is a real loss and regain of
    // activation.
    QApplication::setActiveWindow(dialog);
    Resolut()->setCurrentIndex(0);
    IndLight()->setText(".2");
    ReActivate();
    // Unless the dialog really is active again, the reset checks below would prove nothing.
    ASSERT_TRUE(dialog->isActiveWindow());
    EXPECT_EQ(Resolut()->currentIndex(), 1);
    EXPECT_EQ(IndLight()->text(), "1");
}

TEST_F(Setting3DFormTest, LabelIsLoadedAgainOnlyAfterTheCloseBox) {
    dialog->Open();
    // Changed while the dialog is loaded: Cancel only hides it, so the next Open still shows
    // "Hardware", and only after the close box is the label read again.
    Graphics().DeviceGuid = RgbDeviceGuid;  // a fallback after the dialog was loaded
    Press("Cancel");
    dialog->Open();
    EXPECT_EQ(Find<QLabel>("RenderDev")->text(), "Render-Device: Hardware");
    dialog->close();
    dialog->Open();
    EXPECT_EQ(Find<QLabel>("RenderDev")->text(), "Render-Device: Software");
}

TEST_F(Setting3DFormTest, ReferenceKindLeavesTheLabelOfALoadAfterTheCloseBoxEmpty) {
    dialog->Open();
    // With the reference kind, the label read after the close box comes out empty.
    Graphics().DeviceGuid = RefDeviceGuid;  // the last fallback, after the dialog was loaded
    Press("Cancel");
    dialog->Open();
    EXPECT_EQ(Find<QLabel>("RenderDev")->text(), "Render-Device: Hardware");
    dialog->close();
    dialog->Open();
    EXPECT_EQ(Find<QLabel>("RenderDev")->text(), "");
}

}  // namespace
