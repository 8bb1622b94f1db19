/*
 * Checks which menu items ComputeMenuState enables and ticks for each scene state, and what
 * UpdateMenus changes in the workspace and passes to the view host. Every test starts from reset
 * global Scene and Workspace objects (and an empty undo history for the parameterised suite), then
 * sets only the fields the rule under test reads. The enabled map must name exactly the items in
 * AllNames. UpdateMenus also corrects the mode list index and the near-move tick to fit the edit
 * mode, and it must switch off the mode list's own handler while the host applies the new state.
 */
#include "workspace/MenuRules.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "workspace/UndoHistory.h"
#include "workspace/Workspace.h"

namespace {
// Every name the enabled map must hold, no more and no less: a menu item added to ComputeMenuState
// fails every parameterised case until it is listed here.
const std::set<std::string> AllNames = {"FileMain",
                                        "FileNew",
                                        "FileOpen",
                                        "FileSave",
                                        "FileSaveAs",
                                        "FileExportGltf",
                                        "FileExportObj",
                                        "FileExit",
                                        "EditMain",
                                        "EditUndo",
                                        "EditRedo",
                                        "EditDel",
                                        "EditCopy",
                                        "EditPasteFile",
                                        "EditSelectAll",
                                        "EditSelectAllNotReady",
                                        "EditGetLen",
                                        "EditGetCoord",
                                        "BuildSzeneMain",
                                        "BuildSzeneAddObj",
                                        "BuildSzeneImportModel",
                                        "BuildSzeneAddLight",
                                        "BuildSzeneSetTex",
                                        "BuildSzeneSetMat",
                                        "EditSzeneMain",
                                        "EditSzeneSetPoly",
                                        "EditSzeneVisible",
                                        "EditSzeneOptimize",
                                        "EditSzeneEdit",
                                        "EditSzenePolyDen",
                                        "EditSzeneRotate",
                                        "EditSzeneStretch",
                                        "EditSzeneConn",
                                        "EditSzeneConnNearPoint",
                                        "EditSzeneConnPoint",
                                        "EditSzeneConnPoly",
                                        "ViewMain",
                                        "ZTMain",
                                        "ss",
                                        "ViewDG",
                                        "ViewPreview",
                                        "ViewEdit",
                                        "mm",
                                        "ZTSaveAsZantorMap",
                                        "ZTRestoreOriginalMap",
                                        "ZTInfo",
                                        "ExtraMain",
                                        "ExtraSettings",
                                        "Extra3DSettings",
                                        "mh",
                                        "ExtraInfo",
                                        "Wahlmodus",
                                        "NearMoveCheck",
                                        "MoveButt0",
                                        "MoveButt1",
                                        "MoveButt2",
                                        "MoveButt3",
                                        "MoveButt4",
                                        "MoveButt5",
                                        "PosReset",
                                        "RotateButt0",
                                        "RotateButt1",
                                        "RotateButt2",
                                        "RotateButt3",
                                        "RotateButt4",
                                        "RotateButt5",
                                        "RotReset"};

// Items that act on selected polygons or picked points; they are disabled in each case where
// nothing is selected.
const std::set<std::string> NeedSelection = {"EditDel",
                                             "EditCopy",
                                             "EditSzeneSetPoly",
                                             "EditSzeneVisible",
                                             "EditSzenePolyDen",
                                             "EditSzeneRotate",
                                             "EditSzeneStretch",
                                             "EditSzeneConnNearPoint",
                                             "EditSzeneConnPoint",
                                             "EditSzeneConnPoly"};

// a is taken by value, so the shared sets below are never changed by joining.
std::set<std::string> Join(std::set<std::string> a, const std::set<std::string>& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// polys, selected and lights go into the scene counts; editMode, viewMode and selKind go into the
// scene modes. disabled lists the items expected off, not counting undo and redo, which are added
// in the test.
struct MenuCase {
    const char* what;
    int16_t polys, selected, lights;
    int32_t editMode, viewMode, selKind;
    std::set<std::string> disabled;
};

class MenuRulesTest : public ::testing::TestWithParam<MenuCase> {
protected:
    // Resetting the undo history leaves no steps, which is why EditUndo and EditRedo are expected
    // off in every case.
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        ResetUndoHistory();
    }
};

TEST_P(MenuRulesTest, EnablesExactlyTheItemsTheStateAllows) {
    const MenuCase& c = GetParam();
    SceneState& s = Scene();
    s.NumPolys = c.polys;
    s.NumSelPolys = c.selected;
    s.NumLights = c.lights;
    s.EditMode = c.editMode;
    s.ViewMode = c.viewMode;
    s.SelKind = c.selKind;

    const MenuState m = ComputeMenuState();
    // An item not in this set is expected to be enabled, so each case only has to name what it
    // turns off.
    const std::set<std::string> disabled = Join(c.disabled, {"EditUndo", "EditRedo"});  // no steps
    std::set<std::string> named;
    for (const auto& [name, on] : m.enabled) {
        named.insert(name);
        EXPECT_EQ(on, !disabled.count(name)) << c.what << ": " << name;
    }
    // Comparing the whole set catches both a missing item and an unknown extra name.
    EXPECT_EQ(named, AllNames) << c.what;
}

// Without polygons even FileNew, saving and exporting are off, but FileOpen stays on.
const std::set<std::string> EmptyScene =
    Join(NeedSelection, {"FileNew", "FileSave", "FileSaveAs", "EditSelectAll",
                         "EditSelectAllNotReady", "EditGetLen", "EditGetCoord", "EditSzeneOptimize",
                         "ZTSaveAsZantorMap", "FileExportGltf", "FileExportObj"});
// The preview view turns off file creation and opening, the edit menus and just the last two
// rotation buttons.
const std::set<std::string> PreviewOnly = {"FileNew",        "FileOpen",      "EditMain",
                                           "BuildSzeneMain", "EditSzeneMain", "RotateButt4",
                                           "RotateButt5"};
const std::set<std::string> AllRotations = {"RotateButt0", "RotateButt1", "RotateButt2",
                                            "RotateButt3", "RotateButt4", "RotateButt5"};

// Compare the cases in pairs: "some selected" and "all selected" differ only in 2 versus 5 of 5
// polygons selected, which additionally turns off EditSelectAll. Edit mode 2 with a selection also
// turns off both select-all items and NearMoveCheck. A picked point (selKind 2 or 3) turns off all
// six rotations, and edit mode 3 turns off Wahlmodus.
INSTANTIATE_TEST_SUITE_P(
    States, MenuRulesTest,
    ::testing::Values(
        MenuCase{"no polygons but lights", 0, 0, 3, 1, 0, 0, EmptyScene},
        MenuCase{"polygons, none selected", 5, 0, 0, 1, 0, 0, NeedSelection},
        MenuCase{"some selected",
                 5,
                 2,
                 0,
                 1,
                 0,
                 1,
                 {"BuildSzeneAddObj", "BuildSzeneAddLight", "EditSzeneOptimize"}},
        MenuCase{"all selected",
                 5,
                 5,
                 0,
                 1,
                 0,
                 1,
                 {"BuildSzeneAddObj", "BuildSzeneAddLight", "EditSzeneOptimize", "EditSelectAll"}},
        MenuCase{"edit model view",
                 5,
                 2,
                 0,
                 1,
                 1,
                 1,
                 {"BuildSzeneAddObj", "BuildSzeneAddLight", "EditSzeneOptimize"}},
        MenuCase{"some selected in edit points",
                 5,
                 2,
                 0,
                 2,
                 0,
                 1,
                 {"BuildSzeneAddObj", "BuildSzeneAddLight", "EditSzeneOptimize", "EditSelectAll",
                  "EditSelectAllNotReady", "NearMoveCheck"}},
        MenuCase{"point picked in edit points", 5, 0, 0, 2, 0, 2,
                 Join(Join(NeedSelection, AllRotations),
                      {"EditSelectAll", "EditSelectAllNotReady", "NearMoveCheck"})},
        MenuCase{"point picked in edit points extended", 5, 0, 0, 2, 0, 3,
                 Join(Join(NeedSelection, AllRotations),
                      {"EditSelectAll", "EditSelectAllNotReady", "NearMoveCheck"})},
        MenuCase{"collecting picked points", 5, 0, 0, 3, 0, 0,
                 Join(NeedSelection,
                      {"EditSelectAll", "EditSelectAllNotReady", "Wahlmodus", "NearMoveCheck"})},
        MenuCase{"rendered preview", 5, 0, 2, 1, 2, 0, Join(NeedSelection, PreviewOnly)},
        MenuCase{
            "rendered preview with a selection", 5, 2, 0, 1, 2, 1,
            Join(PreviewOnly, {"BuildSzeneAddObj", "BuildSzeneAddLight", "EditSzeneOptimize"})},
        MenuCase{"rendered preview without polygons", 0, 0, 0, 1, 2, 0,
                 Join(EmptyScene, PreviewOnly)},
        MenuCase{"rendered preview with a picked point", 5, 0, 0, 2, 2, 2,
                 Join(Join(Join(NeedSelection, AllRotations), PreviewOnly),
                      {"EditSelectAll", "EditSelectAllNotReady", "NearMoveCheck"})}));

TEST(MenuRulesChecks, TheCurrentViewIsTheOnlyCheckedViewItem) {
    const char* items[] = {"ViewDG", "ViewEdit", "ViewPreview"};
    // Mode 0 ticks ViewDG, 1 ViewEdit and 2 ViewPreview; the order of items gives this mapping,
    // and every other view item must be unticked.
    for (int32_t mode = 0; mode < 3; ++mode) {
        ResetScene();
        ResetWorkspace();
        Scene().ViewMode = mode;
        const MenuState m = ComputeMenuState();
        for (int32_t i = 0; i < 3; ++i)
            EXPECT_EQ(m.checked.at(items[i]), i == mode) << "view mode " << mode;
    }
}

// indexBefore is written to the workspace before UpdateMenus; indexAfter and listEnabled are what
// it must leave.
struct ModeListCase {
    int32_t editMode;
    int32_t indexBefore;
    int32_t indexAfter;
    bool listEnabled;
};

TEST(MenuRulesModeList, FollowsTheEditMode) {
    // Edit mode 1 resets index 2 to 0, edit mode 2 keeps whatever index it finds, and edit mode 3
    // forces index 1 and disables the list.
    const ModeListCase cases[] = {
        {1, 2, 0, true}, {2, 2, 2, true}, {2, 1, 1, true}, {3, 0, 1, false}, {3, 2, 1, false}};
    for (const ModeListCase& c : cases) {
        ResetScene();
        ResetWorkspace();
        // The host records each menu state applied to it and whether the mode list was live at
        // that moment.
        RecordingViewHost host;
        Scene().EditMode = c.editMode;
        Workspace().ModeListIndex = c.indexBefore;
        UpdateMenus();
        EXPECT_EQ(Workspace().ModeListIndex, c.indexAfter) << "edit mode " << c.editMode;
        EXPECT_EQ(Workspace().ModeListEnabled, c.listEnabled) << "edit mode " << c.editMode;
        // One UpdateMenus call must reach the host exactly once.
        ASSERT_EQ(host.applied.size(), 1u);
        // Setting the list's index from code would otherwise run its change handler as if the user
        // had picked it, and it must be live again afterwards.
        EXPECT_FALSE(host.modeListLiveWhileApplied[0]) << "the list's own click must be ignored";
        EXPECT_TRUE(Workspace().ModeListLive);
    }
}

// handlerFired says whether the near-move handler ran, which the test detects through
// NumNearPoints.
struct NearMoveCase {
    int32_t editMode;
    bool checkedBefore;
    bool checkedAfter;
    bool enabled;
    bool handlerFired;
};

TEST(MenuRulesNearMove, TicksInPointModesAndFiresOnlyWhenItWasNotTicked) {
    // In edit mode 1 the tick is left as found and can be changed. In modes 2 and 3 it is forced
    // on and disabled, and the handler runs only when forcing it on from off.
    const NearMoveCase cases[] = {{1, false, false, true, false}, {1, true, true, true, false},
                                  {2, false, true, false, true},  {2, true, true, false, false},
                                  {3, false, true, false, true},  {3, true, true, false, false}};
    for (const NearMoveCase& c : cases) {
        ResetScene();
        ResetWorkspace();
        RecordingViewHost host;
        Scene().EditMode = c.editMode;
        // 7 is a marker: the handler clears the count to 0, so the marker surviving shows that the
        // handler did not run.
        Scene().NumNearPoints = 7;
        Workspace().NearMoveChecked = c.checkedBefore;
        UpdateMenus();
        const std::string what = "edit mode " + std::to_string(c.editMode) +
                                 (c.checkedBefore ? ", ticked" : ", not ticked");
        EXPECT_EQ(Workspace().NearMoveChecked, c.checkedAfter) << what;
        EXPECT_EQ(Workspace().NearMoveEnabled, c.enabled) << what;
        // The tick sent to the host must match the workspace flag.
        EXPECT_EQ(host.applied.at(0).checked.at("NearMoveCheck"), c.checkedAfter) << what;
        EXPECT_EQ(Scene().NumNearPoints, c.handlerFired ? 0 : 7) << what;
    }
}

// No RecordingViewHost is created here, so UpdateMenus must still correct the mode list index
// (edit mode 3 gives 1) without a host to apply the state to.
TEST(MenuRulesHost, UpdateMenusRunsWithoutAHost) {
    ResetScene();
    ResetWorkspace();
    Scene().EditMode = 3;
    UpdateMenus();
    EXPECT_EQ(Workspace().ModeListIndex, 1);
}
}  // namespace
