/*
 * Drives the settings dialog of a shown main form through its named line edits and buttons. It
 * checks the layout in twips, the texts the dialog shows, and what OK, Cancel and the close box do
 * to the workspace settings and to PaintAllowed. SetUp opens the dialog under a US English default
 * locale, so numbers are read and written with a dot. TearDown restores the C locale after the
 * fixture's own teardown. Refused input is checked against the fixture's scripted prompts, while
 * the last test installs real Qt prompts.
 */
#include "workspace/forms/SettingForm.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "MainFormFixture.h"
#include "workspace/SettingsDialogLogic.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/QtPrompts.h"

namespace {
class SettingFormTest : public MainFormFixture {
protected:
    void SetUp() override {
        // The locale is set before the fixture builds the form, so texts such as "151.5" and
        // "0.25" do not depend on the machine's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        MainFormFixture::SetUp();
        form->show();
        // Every test starts with the dialog open and its boxes filled, as ShowsTheCurrentSettings
        // checks; the pointer is then kept for the helpers below.
        form->SettingsDialog()->Open();
        dialog = form->SettingsDialog();
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        // Restored only after the fixture's teardown, so the next test of any fixture starts from
        // the C locale.
        QLocale::setDefault(QLocale::c());
    }
    // Children are looked up by object name, and these names are the keys every test uses.
    QLineEdit* Box(const char* name) { return dialog->findChild<QLineEdit*>(name); }
    void Type(const char* name, const char* text) { Box(name)->setText(text); }
    void Press(const char* button) { dialog->findChild<QPushButton*>(button)->click(); }

    SettingForm* dialog = nullptr;
};

TEST_F(SettingFormTest, LaysOutFramesLabelsAndBoxes) {
    EXPECT_EQ(dialog->windowTitle(), "Settings");
    EXPECT_EQ(dialog->size(), QSize(404, 446));  // with a row for "Reset to defaults"
    struct Case {
        const char* box;
        const char* frame;
        const char* label;
        float frameTop, boxTop;
    };
    // Each row gives a box, its group box title and label, and the tops of frame and box in twips.
    // TwipsToPixels and TwipRect convert them, so the checks hold at the same conversion the form
    // uses.
    const Case cases[] = {
        {"PPM", "General", "Pixel per 1 meter:", 120, 360},
        {"MoveDiff", "Move", "Position buttons: meter of movement per click:", 1140, 300},
        {"RotateDiff", "Move", "Rotation buttons: degree of rotation per click:", 1140, 720},
        {"MaxMovDiff", "Distances at movement", "Max. distance to points of movement:", 2580, 300},
        {"MaxXMovDiff", "Distances at movement",
         "Max. distance to points of extended movement:", 2580, 720},
        {"MaxClickDiff", "Distances at selection", "Max. distance to select a polygon:", 4020, 300},
        {"MinClickDiff", "Distances at selection", "Min. distance to select a polygon:", 4020, 720},
    };
    for (const Case& c : cases) {
        QLineEdit* box = Box(c.box);
        ASSERT_NE(box, nullptr) << c.box;
        // The box must sit directly in its group box, not in some inner widget, for this cast to
        // give a frame.
        auto* frame = qobject_cast<QGroupBox*>(box->parentWidget());
        ASSERT_NE(frame, nullptr) << c.box;
        EXPECT_EQ(frame->title(), c.frame) << c.box;
        EXPECT_EQ(frame->y(), TwipsToPixels(c.frameTop)) << c.box;
        EXPECT_EQ(box->geometry(), TwipRect(5040, c.boxTop, 615, 285)) << c.box;
        bool labelled = false;
        // A match needs a label text with its mnemonic ampersands removed and a left edge at 120
        // twips; any one label of the frame may match.
        for (QLabel* label : frame->findChildren<QLabel*>())
            labelled = labelled ||
                       (label->text().remove('&') == c.label && label->x() == TwipsToPixels(120));
        EXPECT_TRUE(labelled) << c.label;
    }
    EXPECT_EQ(dialog->findChild<QPushButton*>("OK")->geometry(), TwipRect(180, 5520, 2055, 495));
    EXPECT_EQ(dialog->findChild<QPushButton*>("OK")->text().remove('&'), "OK");
    EXPECT_EQ(dialog->findChild<QPushButton*>("Cancel")->geometry(),
              TwipRect(3900, 5460, 2055, 495));
    EXPECT_EQ(dialog->findChild<QPushButton*>("Cancel")->text().remove('&'), "Cancel");
}

TEST_F(SettingFormTest, ShowsTheCurrentSettings) {
    // The boxes show the starting settings without trailing zeros: 0.25, not 0.250.
    EXPECT_EQ(Box("PPM")->text(), "100");
    EXPECT_EQ(Box("MoveDiff")->text(), "0.25");
    EXPECT_EQ(Box("RotateDiff")->text(), "5");
    EXPECT_EQ(Box("MaxMovDiff")->text(), "0.1");
    EXPECT_EQ(Box("MaxXMovDiff")->text(), "2");
    EXPECT_EQ(Box("MaxClickDiff")->text(), "300");
    EXPECT_EQ(Box("MinClickDiff")->text(), "30");
}

// OK reads every box, closes the dialog and allows painting again. PixPerMeter holds a whole
// number, so 151.5 becomes 152, while the float settings keep a negative such as -0.5.
TEST_F(SettingFormTest, OkTakesTheTextsAndCloses) {
    Type("PPM", "151.5");
    Type("MoveDiff", "-0.5");
    Type("MaxClickDiff", "450");
    Press("OK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_EQ(Workspace().settings.PixPerMeter, 152);
    EXPECT_FLOAT_EQ(Workspace().settings.MoveDiff, -0.5f);
    EXPECT_FLOAT_EQ(Workspace().settings.MaxClickDiff, 450);
}

// 150.5 lies halfway between 150 and 151 and gives the even 150, while 151.5 gives 152: halves
// round to even, not away from zero.
TEST_F(SettingFormTest, PixPerMeterHalvesGoToEven) {
    Type("PPM", "150.5");
    Press("OK");
    EXPECT_EQ(Workspace().settings.PixPerMeter, 150);
}

// Each refused text shows the message once and leaves the dialog open, painting off, PixPerMeter
// at 100 and the typed text in the box.
TEST_F(SettingFormTest, InvalidNumbersKeepTheDialogOpen) {
    const char* refused[] = {"0", "-3", "abc", "0.3"};
    for (const char* text : refused) {
        Type("PPM", text);
        // The expectation is set anew before every press, because each refused press shows the
        // message again.
        prompts.ExpectMessage("You have entered a invalid number.", MsgStyle::InfoOk);
        Press("OK");
        EXPECT_TRUE(dialog->isVisible()) << text;
        EXPECT_FALSE(Workspace().PaintAllowed) << text;
        EXPECT_EQ(Workspace().settings.PixPerMeter, 100) << text;
        EXPECT_EQ(Box("PPM")->text(), text) << "the typed text stays";
    }
}

// Letters in a box other than PPM do not stop OK: MoveDiff keeps its 0.25, MaxMovDiff takes 0.3,
// and the dialog closes.
TEST_F(SettingFormTest, LettersForTheStepLeaveItAndTakeTheRest) {
    Type("MoveDiff", "abc");
    Type("MaxMovDiff", "0.3");
    Press("OK");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FLOAT_EQ(Workspace().settings.MoveDiff, 0.25f);
    EXPECT_FLOAT_EQ(Workspace().settings.MaxMovDiff, 0.3f);
}

// Both ways out drop the typed 250 and allow painting again. The second half reopens the dialog
// through the ExtraSettings menu item, which stops painting and refills the box.
TEST_F(SettingFormTest, CancelAndTheCloseBoxChangeNothing) {
    Type("PPM", "250");
    Press("Cancel");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_EQ(Workspace().settings.PixPerMeter, 100);

    form->MenuItem("ExtraSettings")->trigger();
    EXPECT_EQ(Box("PPM")->text(), "100") << "refilled when shown again";
    EXPECT_FALSE(Workspace().PaintAllowed);
    Type("PPM", "250");
    dialog->close();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(Workspace().PaintAllowed);
    EXPECT_EQ(Workspace().settings.PixPerMeter, 100);
}

TEST_F(SettingFormTest, RefilledWhenItBecomesActiveAgain) {
    Type("PPM", "250");
    Workspace().settings.PixPerMeter = 90;
    // Making the form active and then the dialog activates the dialog again, which refills its
    // boxes. The typed 250 gives way to the 90 set directly in the settings.
    QApplication::setActiveWindow(form.get());
    QApplication::setActiveWindow(dialog);
    // Activation changes arrive as events, so they must be processed before the check.
    QApplication::processEvents();
    ASSERT_TRUE(dialog->isActiveWindow());
    EXPECT_EQ(Box("PPM")->text(), "90");
}
// The real box takes the activation away and gives it back; what the user typed must stay.
TEST_F(SettingFormTest, OwnMessageBoxDoesNotRefillTheTexts) {
    // Real prompts replace the scripted ones for this test only; they are swapped back once the
    // event loop has run.
    QtPrompts real;
    InstallPrompts(&real);
    QApplication::setActiveWindow(dialog);
    Type("PPM", "abc");
    QString shownText;
    // The real message box is modal and blocks inside Press. This zero timer fires from the box's
    // own event loop, reads its text and clicks Ok.
    QTimer::singleShot(0, [&shownText] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shownText = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    Press("OK");
    QApplication::processEvents();
    InstallPrompts(&prompts);
    EXPECT_EQ(shownText, "You have entered a invalid number.");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Box("PPM")->text(), "abc");
}
}  // namespace
