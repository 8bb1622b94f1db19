/*
 * Tests the edit-mode list (WahlmodusClick) and the near-move box. The fixture builds two squares,
 * redraws them and picks one corner. Each check reads the mode and selection counts in s, the list
 * and box state in w, and the host's redraw and menu-update counters.
 */
#include "workspace/EditModes.h"

#include "ViewTestFixture.h"
#include "workspace/PickRequests.h"
#include "workspace/ViewEvents.h"
#include "workspace/Views.h"

namespace {
class EditModesTest : public ViewTest {
protected:
    EditModesTest() {
        AddSquare(0);
        AddSquare(2, 0, 0, false);
        RedrawView();
        s.NumPicked = 1;
        s.PickedPoints[0] = {0, 0, 0};
    }
};

TEST_F(EditModesTest, ChoosingAnEntrySetsTheModeAndClearsSelectionAndPickedCorners) {
    struct Case {
        int index;
        int32_t editMode;
    } cases[] = {{1, 2}, {2, 2}, {0, 1}};
    for (const Case& c : cases) {
        SelectPoly(0);
        s.NumPicked = 1;
        const int updates = host.menuUpdates, draws = host.redraws;
        WahlmodusClick(c.index);
        EXPECT_EQ(c.editMode, s.EditMode) << c.index;
        EXPECT_EQ(0, s.NumSelPolys);
        EXPECT_EQ(0, s.SelKind);
        EXPECT_EQ(0, s.NumPicked);
        EXPECT_EQ(c.index, w.ModeListIndex);  // the list keeps the chosen entry
        EXPECT_EQ(updates + 1, host.menuUpdates);
        EXPECT_EQ(draws + 1, host.redraws);
    }
}

TEST_F(EditModesTest, PointModesTickAndLockTheNearMoveBox) {
    w.NearMoveChecked = false;
    // -1 shows whether the box's click handler ran, since that handler resets the count to 0.
    s.NumNearPoints = -1;
    WahlmodusClick(2);
    EXPECT_TRUE(w.NearMoveChecked);
    EXPECT_FALSE(w.NearMoveEnabled);
    EXPECT_EQ(0, s.NumNearPoints);  // ticking it fired its click
    WahlmodusClick(0);
    EXPECT_TRUE(w.NearMoveEnabled);
}

TEST_F(EditModesTest, DuringARequestTheModeStaysAndTheListShowsEditPoints) {
    prompts.ExpectMessage("Please select a point to see its coordinates.", MsgStyle::Ok);
    // A coordinate request shows entry 1 and locks the list. Picking entry 0 during the request
    // sets mode 3, and Esc ends the request and unlocks the list.
    EditGetCoordClick();
    EXPECT_EQ(1, w.ModeListIndex);
    EXPECT_FALSE(w.ModeListEnabled);
    EXPECT_EQ(1, s.NumPicked);  // corners picked beforehand count towards the request
    WahlmodusClick(0);
    EXPECT_EQ(3, s.EditMode);
    EXPECT_EQ(0, s.NumPicked);
    ViewKeyDown(ViewKeys::Esc);
    EXPECT_EQ(0, w.ModeListIndex);
    EXPECT_TRUE(w.ModeListEnabled);
}

TEST_F(EditModesTest, AClickWhileTheMenusSetTheListIsIgnored) {
    // With ModeListLive false the click is treated as coming from the menus setting the list, so
    // nothing changes.
    w.ModeListLive = false;
    WahlmodusClick(1);
    EXPECT_EQ(1, s.EditMode);
    EXPECT_EQ(1, s.NumPicked);
    EXPECT_EQ(1, s.NumSelPolys);
}

TEST_F(EditModesTest, EditPointsKeepsTheChosenEntryThroughMenuUpdates) {
    WahlmodusClick(2);
    ViewKeyDown(ViewKeys::Enter);  // refreshes the menus
    EXPECT_EQ(2, w.ModeListIndex);
    EXPECT_EQ(2, s.EditMode);
}

TEST_F(EditModesTest, TheNearMoveBoxAsksForANewNearPointList) {
    s.NumNearPoints = 7;
    // Any click asks for the near-point list to be rebuilt by setting its count to 0.
    NearMoveCheckClick();
    EXPECT_EQ(0, s.NumNearPoints);
}
}  // namespace
