// The settings kept between runs: what is written, what a later run takes back, and what it
// refuses from a settings file that was edited by hand or is broken.
#include "workspace/KeptSettings.h"

#include <gtest/gtest.h>

#include <QSettings>

#include "render/DeviceSetup.h"
#include "support/TempFolder.h"
#include "workspace/SettingsDialogLogic.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"

namespace {
// Each test gets its own temporary folder and settings file, and SetUp starts a run reading from
// that file. TearDown switches keeping back to memory so that no later test writes into this
// test's file.
class KeptSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { StartRun(); }
    void TearDown() override { KeepSettingsInMemory(); }

    // A run starts: its defaults, then what the settings file holds.
    void StartRun() {
        // The order matters: defaults are set first and the file is loaded last, so any value in
        // the file overrides its default.
        ResetWorkspace();
        StartUpDefaults(15, 15);
        Workspace().NearMoveChecked = true;
        KeepSettingsInFile(file);
        LoadKeptSettings();
    }

    TempFolder dir;
    std::string file = dir / "NorrikCAD.ini";
};

TEST_F(KeptSettingsTest, ANewRunStartsWithWhatTheLastOneLeft) {
    Settings& set = Workspace().settings;
    // Every value differs from its start value, so each check after the restart proves that the
    // value was stored and read back.
    set.MoveDiff = 0.5f;
    set.RotateDiff = 15;
    set.PixPerMeter = 250;
    set.MaxMovDiff = 0.3f;
    set.MaxXMovDiff = 4;
    set.MaxClickDiff = 450;
    set.MinClickDiff = 45;
    Workspace().NearMoveChecked = false;
    Graphics().ActIntens = 0.25f;
    // A negative coordinate is kept as it is, not clamped to the screen.
    KeepDialogPosition("TexForm", {1210, -40});
    NoteLastFolder("Scenes", dir / "my scenes/house.obj");
    // The folder is created only after noting it; whether it exists matters when LastFolder is
    // asked, not when the folder is noted.
    std::filesystem::create_directory(dir / "my scenes");
    StoreKeptSettings();

    StartRun();
    const Settings& kept = Workspace().settings;  // the run's own settings
    // MoveDiff is read through the dialog texts, so this also checks that 0.5 is shown as "0.5".
    EXPECT_EQ(CurrentSettingsTexts().MoveDiff, "0.5");
    EXPECT_EQ(kept.RotateDiff, 15);
    EXPECT_EQ(kept.PixPerMeter, 250);
    EXPECT_FLOAT_EQ(kept.MaxMovDiff, 0.3f);
    EXPECT_EQ(kept.MaxXMovDiff, 4);
    EXPECT_EQ(kept.MaxClickDiff, 450);
    EXPECT_EQ(kept.MinClickDiff, 45);
    EXPECT_FALSE(Workspace().NearMoveChecked);
    EXPECT_FLOAT_EQ(Graphics().ActIntens, 0.25f);
    EXPECT_EQ(KeptDialogPosition("TexForm"), (DialogPosition{1210, -40}));
    // A form whose position was never stored gives an empty result.
    EXPECT_FALSE(KeptDialogPosition("MatForm"));
    EXPECT_EQ(LastFolder("Scenes", "fallback"), dir / "my scenes");
    EXPECT_EQ(LastFolder("Models", "fallback"), "fallback");

    // The stored entry stays, but the lookup checks that the folder exists and falls back when it
    // is gone.
    std::filesystem::remove(dir / "my scenes");
    EXPECT_EQ(LastFolder("Scenes", "fallback"), "fallback") << "a folder that is gone";
}

// A value the settings dialog would refuse leaves the start value; the others are taken.
TEST_F(KeptSettingsTest, ValuesTheDialogWouldRefuseAreLeftAtTheirStart) {
    struct Case {
        const char* key;
        const char* text;
        bool taken;
    } cases[] = {
        {"MoveDiff", "-0.5", true},      {"MoveDiff", "abc", false},
        {"MoveDiff", "nan", false},      {"MoveDiff", "1e999", false},
        {"MoveDiff", "0.5x", false},     {"PixPerMeter", "0", false},
        {"PixPerMeter", "0.4", false},   {"PixPerMeter", "40000", false},
        {"PixPerMeter", "120", true},    {"MaxMovDiff", "0", false},
        {"MaxClickDiff", "-3", false},   {"MinClickDiff", "7", true},
        {"IndirectLight", "1.5", false}, {"IndirectLight", "0.5", true},
        {"NearMoveChecked", "0", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        // Each case restarts from the same file and defaults, so a value taken in one case cannot
        // leak into the next.
        StartRun();
        const KeptValues before = SettingsToKeep();
        TakeKeptSettings({{c.key, c.text}});
        const KeptValues after = SettingsToKeep();
        // Taken means changed, so every taken case must use a text that differs from the start
        // value. For example, "0" for NearMoveChecked differs from the true set in StartRun.
        EXPECT_EQ(after.at(c.key) != before.at(c.key), c.taken);
        // Only the named key may change; a refused text must not disturb any other kept value.
        for (const auto& [key, text] : after) {
            if (key == c.key) continue;
            EXPECT_EQ(text, before.at(key)) << key;
        }
    }

    // The file is written directly, so the program's own writer cannot reject these values before
    // the loader sees them.
    QSettings broken(QString::fromStdString(file), QSettings::IniFormat);
    broken.setValue("DialogPositions/TexForm", "12");
    broken.setValue("DialogPositions/MatForm", "a b");
    broken.setValue("DialogPositions/LightForm", "-5 7");
    // Flushed to disk before StartRun reads the file.
    broken.sync();
    StartRun();
    // A position needs two numbers: one number or non-numbers are refused, while "-5 7", negative
    // part included, is taken.
    EXPECT_FALSE(KeptDialogPosition("TexForm"));
    EXPECT_FALSE(KeptDialogPosition("MatForm"));
    EXPECT_EQ(KeptDialogPosition("LightForm"), (DialogPosition{-5, 7}));
}

// "Reset to defaults" offers the start values, the click distances for the screen in use.
TEST_F(KeptSettingsTest, TheDefaultsAreTheStartValues) {
    ResetWorkspace();
    // No file is loaded here; the factors 12, 12 give the expected click distances "240" and "24".
    StartUpDefaults(12, 12);
    const SettingsTexts atStart = CurrentSettingsTexts();
    // The current values are changed so that the defaults below must come from the start values
    // and not from the current ones.
    Workspace().settings.MoveDiff = 3;
    Workspace().settings.MaxClickDiff = 1;
    const SettingsTexts defaults = DefaultSettingsTexts();
    EXPECT_EQ(defaults.MoveDiff, atStart.MoveDiff);
    EXPECT_EQ(defaults.MaxClickDiff, "240");
    EXPECT_EQ(defaults.MinClickDiff, "24");
    EXPECT_EQ(defaults.PPM, "100");
    EXPECT_EQ(Workspace().settings.MoveDiff, 3) << "nothing is taken before OK";
}
}  // namespace
