/*
 * Checks the logic behind the settings dialog: the texts it shows for the current settings, how
 * TakeSettingsTexts checks, rounds and stores seven texts in Workspace().settings, and how opening
 * and closing the dialog stop and allow painting of the preview. SetUp fixes a US English locale,
 * sets the start values for 15 twips per pixel and opens the dialog, so each test begins with the
 * default settings and painting stopped. Each refused attempt is expected to show one scripted
 * message.
 */
#include "workspace/SettingsDialogLogic.h"

#include <gtest/gtest.h>

#include <QLocale>

#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"

namespace {
class SettingsDialogLogicTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        // The expected texts use dot decimals, so the locale is fixed before any text is made; the
        // German test changes it itself.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        // 15 twips per pixel gives the default click distances 300 and 30 that the texts show.
        StartUpDefaults(15, 15);
        SettingsDialogOpened();
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Seven texts in field order: PPM, MoveDiff, RotateDiff, MaxMovDiff, MaxXMovDiff,
    // MaxClickDiff, MinClickDiff. Each one differs from its default, so a field that was taken can
    // be seen.
    static SettingsTexts Valid() { return {"120", "0.5", "10", "0.2", "3", "200", "20"}; }
    ScriptedPrompts prompts;
    RecordingViewHost host;
};

// Exact comparison of the seven fields the dialog edits; what names the case in a failure message.
void ExpectSettings(const Settings& a, const Settings& b, const std::string& what) {
    EXPECT_EQ(a.PixPerMeter, b.PixPerMeter) << what;
    EXPECT_EQ(a.MoveDiff, b.MoveDiff) << what;
    EXPECT_EQ(a.RotateDiff, b.RotateDiff) << what;
    EXPECT_EQ(a.MaxMovDiff, b.MaxMovDiff) << what;
    EXPECT_EQ(a.MaxXMovDiff, b.MaxXMovDiff) << what;
    EXPECT_EQ(a.MaxClickDiff, b.MaxClickDiff) << what;
    EXPECT_EQ(a.MinClickDiff, b.MinClickDiff) << what;
}

// The start values in their shortest form: 0.25 rather than 0.250, and 100 with no decimal point.
TEST_F(SettingsDialogLogicTest, ShowsTheSettingsAsTheirShortestNumbers) {
    const SettingsTexts t = CurrentSettingsTexts();
    EXPECT_EQ(t.PPM, "100");
    EXPECT_EQ(t.MoveDiff, "0.25");
    EXPECT_EQ(t.RotateDiff, "5");
    EXPECT_EQ(t.MaxMovDiff, "0.1");
    EXPECT_EQ(t.MaxXMovDiff, "2");
    EXPECT_EQ(t.MaxClickDiff, "300");
    EXPECT_EQ(t.MinClickDiff, "30");
}

TEST_F(SettingsDialogLogicTest, ShowsPlainDecimalsThatReadBackToTheSameValue) {
    struct Case {
        float value;
        const char* text;
    };
    // Up to seven figures stay plain decimals, 1e7 and 1e-6 switch to the exponent form, and -0 is
    // shown as 0.
    const Case cases[] = {
        {0.0001f, "0.0001"},     {0.00001f, "0.00001"}, {1000000, "1000000"},
        {123456.7f, "123456.7"}, {-0.5f, "-0.5"},       {-0.0f, "0"},
        {0.1f, "0.1"},           {1e7f, "1E+07"},       {0.000001f, "1E-06"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FloatToDialogText(c.value), c.text) << c.value;
        SettingsTexts t = Valid();
        t.MoveDiff = FloatToDialogText(c.value);
        // MaxMovDiff refuses zero, so only positive values are put there too; otherwise it keeps
        // its valid 0.2.
        if (c.value > 0) t.MaxMovDiff = t.MoveDiff;
        ASSERT_TRUE(TakeSettingsTexts(t)) << c.text;
        // Exact equality: the shown text must read back to the very same float.
        EXPECT_EQ(Workspace().settings.MoveDiff, c.value) << c.text;
    }
}

TEST_F(SettingsDialogLogicTest, OpeningStopsPaintingTheRenderedPreview) {
    EXPECT_FALSE(Workspace().PaintAllowed);
}

TEST_F(SettingsDialogLogicTest, ValidTextsAreTakenAndTheViewRedrawn) {
    EXPECT_TRUE(TakeSettingsTexts(Valid()));
    const Settings& set = Workspace().settings;
    EXPECT_EQ(set.PixPerMeter, 120);
    EXPECT_FLOAT_EQ(set.MoveDiff, 0.5f);
    EXPECT_FLOAT_EQ(set.RotateDiff, 10);
    EXPECT_FLOAT_EQ(set.MaxMovDiff, 0.2f);
    EXPECT_FLOAT_EQ(set.MaxXMovDiff, 3);
    EXPECT_FLOAT_EQ(set.MaxClickDiff, 200);
    EXPECT_FLOAT_EQ(set.MinClickDiff, 20);
    // Taking valid texts lets the preview paint again and clears the canvas once.
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_EQ(host.canvas.clears, 1);
}

TEST_F(SettingsDialogLogicTest, InvalidNumbersAreRefusedAndChangeNothing) {
    struct Case {
        const char* what;
        SettingsTexts texts;
    };
    // Builds the valid texts with one field, given as a member pointer, replaced by text.
    auto with = [](auto field, const char* text) {
        SettingsTexts t = Valid();
        t.*field = text;
        return t;
    };
    // PPM texts that round to 0, halves going to even, are refused like 0 itself, so 0.3 and 0.5
    // both fail.
    const Case cases[] = {
        {"PPM 0", with(&SettingsTexts::PPM, "0")},
        {"PPM -3", with(&SettingsTexts::PPM, "-3")},
        {"PPM letters", with(&SettingsTexts::PPM, "abc")},
        {"PPM empty", with(&SettingsTexts::PPM, "")},
        {"PPM 0.3 rounds to 0", with(&SettingsTexts::PPM, "0.3")},
        {"PPM 0.5 rounds to 0", with(&SettingsTexts::PPM, "0.5")},
        {"MaxMovDiff 0", with(&SettingsTexts::MaxMovDiff, "0")},
        {"MaxXMovDiff negative", with(&SettingsTexts::MaxXMovDiff, "-2")},
        {"MaxClickDiff letters", with(&SettingsTexts::MaxClickDiff, "far")},
        {"MinClickDiff empty", with(&SettingsTexts::MinClickDiff, "")},
    };
    // Each case scripts the message once. The settings must stay as before, painting stays
    // stopped, and the canvas is never cleared.
    for (const Case& c : cases) {
        const Settings before = Workspace().settings;
        prompts.ExpectMessage("You have entered a invalid number.", MsgStyle::InfoOk);
        EXPECT_FALSE(TakeSettingsTexts(c.texts)) << c.what;
        ExpectSettings(Workspace().settings, before, c.what);
        EXPECT_FALSE(Workspace().PaintAllowed) << c.what;
    }
    EXPECT_EQ(host.canvas.clears, 0);
}

TEST_F(SettingsDialogLogicTest, PixPerMeterRoundsHalvesToEven) {
    struct Case {
        const char* text;
        int16_t expected;
    };
    // Halves go to the even neighbour, so 150.5 gives 150 and 151.5 gives 152. 32767 is the
    // largest int16_t, and spaces around the number are accepted.
    const Case cases[] = {{"150.5", 150}, {"151.5", 152},   {"0.6", 1},
                          {"1.5", 2},     {"32767", 32767}, {" 99 ", 99}};
    for (const Case& c : cases) {
        SettingsTexts t = Valid();
        t.PPM = c.text;
        EXPECT_TRUE(TakeSettingsTexts(t)) << c.text;
        EXPECT_EQ(Workspace().settings.PixPerMeter, c.expected) << c.text;
    }
}

TEST_F(SettingsDialogLogicTest, TextsThatCannotBeTakenLeaveOnlyTheirSettingUnchanged) {
    SettingsTexts t = Valid();
    t.PPM = "40000";  // passes the check but does not fit the scale
    t.MoveDiff = "abc";
    t.RotateDiff = "";
    // 40000 passes the number check but does not fit int16_t, so PixPerMeter keeps 100. MoveDiff
    // and RotateDiff are not checked, so their unreadable texts leave them unchanged while the
    // other fields are taken and the call succeeds.
    EXPECT_TRUE(TakeSettingsTexts(t));
    const Settings& set = Workspace().settings;
    EXPECT_EQ(set.PixPerMeter, 100);
    EXPECT_FLOAT_EQ(set.MoveDiff, 0.25f);
    EXPECT_FLOAT_EQ(set.RotateDiff, 5);
    EXPECT_FLOAT_EQ(set.MaxMovDiff, 0.2f);
    EXPECT_FLOAT_EQ(set.MaxXMovDiff, 3);
    EXPECT_FLOAT_EQ(set.MaxClickDiff, 200);
    EXPECT_FLOAT_EQ(set.MinClickDiff, 20);
    EXPECT_TRUE(Workspace().PaintAllowed);
}

// Zero and negative step sizes are accepted, unlike the distance fields.
TEST_F(SettingsDialogLogicTest, StepSizesAreTakenUntestedEvenZeroOrNegative) {
    const SettingsTexts t = {"120", "-0.5", "0", "0.2", "3", "200", "20"};
    EXPECT_TRUE(TakeSettingsTexts(t));
    EXPECT_FLOAT_EQ(Workspace().settings.MoveDiff, -0.5f);
    EXPECT_FLOAT_EQ(Workspace().settings.RotateDiff, 0);
}

TEST_F(SettingsDialogLogicTest, CancelLetsThePreviewPaintAndChangesNothing) {
    const Settings before = Workspace().settings;
    // Closing without taking the texts only allows painting again.
    SettingsDialogClosed();
    EXPECT_TRUE(Workspace().PaintAllowed);
    ExpectSettings(Workspace().settings, before, "cancel");
}

TEST_F(SettingsDialogLogicTest, NumbersFollowTheUsersLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(CurrentSettingsTexts().MoveDiff, "0,25");
    // German texts use a decimal comma, and 150,5 rounds to the even 150.
    SettingsTexts t = {"150,5", "0,75", "10", "0,2", "3", "200", "20"};
    EXPECT_TRUE(TakeSettingsTexts(t));
    EXPECT_EQ(Workspace().settings.PixPerMeter, 150);
    EXPECT_FLOAT_EQ(Workspace().settings.MoveDiff, 0.75f);
    EXPECT_FLOAT_EQ(Workspace().settings.MaxMovDiff, 0.2f);
}
}  // namespace
