/*
 * Computes a MenuState of enabled, checked and caption entries from the scene, the workspace and
 * the undo history, and hands it to the view host. Each rule group writes into shared maps, so a
 * later group overrides an earlier one for the same name. ComputeMenuState therefore starts with
 * the always-enabled list and then runs the groups in a fixed order. UpdateMenus also copies the
 * edit-mode list and near-move states into Workspace() before the host applies the map.
 */
#include "workspace/MenuRules.h"

#include <initializer_list>
#include <string>

#include "scene/SceneState.h"
#include "workspace/EditModes.h"
#include "workspace/UndoHistory.h"
#include "workspace/Workspace.h"

namespace {
// Writes the same state for each name, replacing any state an earlier rule gave it.
void SetEnabled(MenuState& m, std::initializer_list<const char*> names, bool enabled) {
    for (const char* name : names) m.enabled[name] = enabled;
}

void SetChecked(MenuState& m, std::initializer_list<const char*> names, bool checked) {
    for (const char* name : names) m.checked[name] = checked;
}

void FileRules(MenuState& m, const SceneState& s) {
    // FileNew is set twice: first by whether the scene has polygons, then forced off in view mode
    // 2, where FileOpen is off too.
    SetEnabled(m, {"FileNew", "FileSave", "FileSaveAs"}, s.NumPolys != 0);
    if (s.ViewMode == 2) {
        SetEnabled(m, {"FileNew", "FileOpen"}, false);
    } else {
        SetEnabled(m, {"FileOpen"}, true);
    }
}

void EditRules(MenuState& m, const SceneState& s) {
    const bool anyPolys = s.NumPolys != 0;
    const bool anySelected = s.NumSelPolys != 0;
    SetEnabled(m, {"EditDel", "EditCopy"}, anySelected);
    // Select-all needs edit mode 1 and at least one unselected polygon; the not-ready variant
    // needs only edit mode 1 and any polygon.
    SetEnabled(m, {"EditSelectAll"}, anyPolys && s.NumPolys != s.NumSelPolys && s.EditMode == 1);
    SetEnabled(m, {"EditSelectAllNotReady"}, anyPolys && s.EditMode == 1);
    SetEnabled(m, {"EditGetLen", "EditGetCoord"}, anyPolys);
}

// Undo and Redo wait while a point-pick request collects corners; the rendered preview disables
// the whole Edit menu.
void UndoRules(MenuState& m, const SceneState& s) {
    const bool noRequest = s.EditMode != 3;
    SetEnabled(m, {"EditUndo"}, noRequest && CanUndo());
    SetEnabled(m, {"EditRedo"}, noRequest && CanRedo());
    // Captions come from the undo history on every call, even while the items are disabled.
    m.captions["EditUndo"] = UndoCaption();
    m.captions["EditRedo"] = RedoCaption();
}

void SceneRules(MenuState& m, const SceneState& s) {
    const bool anySelected = s.NumSelPolys != 0;
    // Adding objects or lights needs an empty selection; the edits below need at least one
    // selected polygon.
    SetEnabled(m, {"BuildSzeneAddObj", "BuildSzeneAddLight"}, !anySelected);
    SetEnabled(m, {"EditSzeneSetPoly", "EditSzeneVisible"}, anySelected);
    SetEnabled(m, {"EditSzeneOptimize"}, s.NumPolys != 0 && !anySelected);
    SetEnabled(m, {"EditSzenePolyDen", "EditSzeneRotate", "EditSzeneStretch"}, anySelected);
    SetEnabled(m, {"EditSzeneConnNearPoint", "EditSzeneConnPoint", "EditSzeneConnPoly"},
               anySelected);
}

void ViewRules(MenuState& m, const SceneState& s) {
    // All three are cleared first, so a view mode other than 0, 1 or 2 leaves none of them
    // checked.
    SetChecked(m, {"ViewDG", "ViewEdit", "ViewPreview"}, false);
    if (s.ViewMode == 0) SetChecked(m, {"ViewDG"}, true);
    if (s.ViewMode == 1) SetChecked(m, {"ViewEdit"}, true);
    if (s.ViewMode == 2) SetChecked(m, {"ViewPreview"}, true);
    SetEnabled(m, {"ZTSaveAsZantorMap", "FileExportGltf", "FileExportObj"}, s.NumPolys != 0);
}

void EditModeRules(MenuState& m, const SceneState& s, const WorkspaceState& w) {
    SetEnabled(m, {"Wahlmodus"}, s.EditMode != 3);
    // In edit modes 2 and 3 the near-move check is shown ticked and cannot be changed; otherwise
    // it follows the workspace flag and is enabled.
    const bool pointModes = s.EditMode == 2 || s.EditMode == 3;
    SetChecked(m, {"NearMoveCheck"}, pointModes || w.NearMoveChecked);
    SetEnabled(m, {"NearMoveCheck"}, !pointModes);
}

void RotationRules(MenuState& m, const SceneState& s) {
    // With SelKind 2 or 3 the rotation buttons are off; in view mode 2, buttons 4 and 5 and three
    // main menus are off as well.
    const bool noPointPicked = s.SelKind != 2 && s.SelKind != 3;
    SetEnabled(m, {"RotateButt0", "RotateButt1", "RotateButt2", "RotateButt3"}, noPointPicked);
    SetEnabled(m, {"RotateButt4", "RotateButt5"}, noPointPicked && s.ViewMode != 2);
    SetEnabled(m, {"EditMain", "BuildSzeneMain", "EditSzeneMain"}, s.ViewMode != 2);
}

void AlwaysEnabled(MenuState& m) {
    SetEnabled(m,
               {"FileMain",
                "FileExit",
                "EditPasteFile",
                "BuildSzeneImportModel",
                "BuildSzeneSetTex",
                "BuildSzeneSetMat",
                "EditSzeneEdit",
                "EditSzeneConn",
                "ViewMain",
                "ZTMain",
                "ss",
                "ViewDG",
                "ViewPreview",
                "ViewEdit",
                "mm",
                "ZTRestoreOriginalMap",
                "ZTInfo",
                "ExtraMain",
                "ExtraSettings",
                "Extra3DSettings",
                "mh",
                "ExtraInfo",
                "MoveButt0",
                "MoveButt1",
                "MoveButt2",
                "MoveButt3",
                "MoveButt4",
                "MoveButt5",
                "PosReset",
                "RotReset"},
               true);
}
}  // namespace

// AlwaysEnabled must run first so that the later rules can turn its items off or check them.
MenuState ComputeMenuState() {
    const SceneState& s = Scene();
    MenuState m;
    AlwaysEnabled(m);
    FileRules(m, s);
    EditRules(m, s);
    UndoRules(m, s);
    SceneRules(m, s);
    ViewRules(m, s);
    EditModeRules(m, s, Workspace());
    RotationRules(m, s);
    return m;
}

// Edit mode 1 shows entry 0 and edit mode 3 shows entry 1; any other mode keeps the current entry,
// so (2, 2) gives 2.
int32_t ModeListIndexFor(int32_t editMode, int32_t currentIndex) {
    if (editMode == 1) return 0;
    if (editMode == 3) return 1;
    return currentIndex;
}

void UpdateMenus() {
    const MenuState menus = ComputeMenuState();
    WorkspaceState& w = Workspace();
    // ModeListLive stays false while the mirrors change and the host applies the states, and
    // becomes true again only afterwards.
    w.ModeListLive = false;
    w.ModeListIndex = ModeListIndexFor(Scene().EditMode, w.ModeListIndex);
    // at() finds these keys because EditModeRules writes both of them on every call.
    w.ModeListEnabled = menus.enabled.at("Wahlmodus");
    // Only a change from unticked to ticked calls NearMoveCheckClick, once, after the mirror is
    // set; a rule that clears the tick calls nothing.
    const bool tickNow = menus.checked.at("NearMoveCheck") && !w.NearMoveChecked;
    w.NearMoveChecked = menus.checked.at("NearMoveCheck");
    w.NearMoveEnabled = menus.enabled.at("NearMoveCheck");
    if (tickNow) NearMoveCheckClick();
    // Without an installed host the states are still computed and mirrored, but nothing shows
    // them.
    if (ViewHost* host = TheViewHost()) host->ApplyMenus(menus);
    w.ModeListLive = true;
    MarkUndoCheckDue();
}
