/*
 * Checks the pure rules behind the main window: the smallest outer size that still leaves a 705 by
 * 500 pixel view, how the view size follows from the window size, what releasing a key does to the
 * Ctrl flag, and the Zantor information box. Sizes are in twips, and the third and fourth
 * arguments convert pixels to twips per axis.
 */
#include "workspace/MainWindowRules.h"

#include <gtest/gtest.h>

#include "support/ScriptedPrompts.h"
#include "workspace/Workspace.h"

namespace {
TEST(MainWindowRulesTest, MinimumSizeKeepsTheViewAtLeast705By500Pixels) {
    // 240 + 705 × 15 = 10815 wide and 1920 + 500 × 15 = 9420 high: each fixed border is added to
    // the pixel minimum scaled by its own axis factor.
    EXPECT_EQ(MinimumOuterSize(240, 1920, 15, 15), (TwipSize{240 + 705 * 15, 1920 + 500 * 15}));
    // The two axes scale separately: the width uses 12 and the height uses 12.5, so the height is
    // 1920 + 500 × 12.5 = 8170.
    EXPECT_EQ(MinimumOuterSize(240, 1920, 12, 12.5f), (TwipSize{240 + 705 * 12, 8170}));
    // 240 + 705 × 14.9 = 10744.5 rounds to the even neighbour
    EXPECT_EQ(MinimumOuterSize(240, 1920, 14.9f, 15).width, 10744);
}

TEST(MainWindowRulesTest, ViewFillsTheWindowBelowTheControls) {
    // In both cases the view is 480 narrower and 2880 lower than the window, whatever the window's
    // size.
    EXPECT_EQ(ViewSizeFor({12690, 9375}, 240, 1920), (TwipSize{12210, 6495}));
    EXPECT_EQ(ViewSizeFor({24000, 15000}, 240, 1920), (TwipSize{23520, 12120}));
    // A window smaller than the controls is not clamped, so the view height may come out zero or
    // negative.
    const TwipSize minimised = ViewSizeFor({2000, 600}, 240, 1920);
    EXPECT_LE(minimised.height, 0);
}

TEST(MainWindowRulesTest, ReleasingCtrlEndsCtrlHeldOtherKeysDoNot) {
    ResetWorkspace();
    Workspace().CtrlHeld = true;
    // A key code other than KeyCodeCtrl must leave the flag set.
    ViewKeyUp(16);
    EXPECT_TRUE(Workspace().CtrlHeld);
    ViewKeyUp(KeyCodeCtrl);
    EXPECT_FALSE(Workspace().CtrlHeld);
}

TEST(MainWindowRulesTest, ZantorInfoIsAnInformationBoxWithItsOwnTitle) {
    // The scripted prompt checks the text, style and title of the next message and answers it with
    // Ok, so ShowZantorInfo returns without a real dialog.
    ScriptedPrompts prompts;
    prompts.ExpectMessage(ZantorInfoText, MsgStyle::InfoOk, MsgAnswer::Ok, "Zantor Info");
    ShowZantorInfo();
    EXPECT_NE(std::string(ZantorInfoText).find("first-person shooter"), std::string::npos);
}

}  // namespace
