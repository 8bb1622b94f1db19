/*
 * Checks the undo history by running commands on a small fixed scene and comparing every scene
 * table byte for byte. Take copies the raw tables, counts and library paths into Tables. A command
 * case prepares the scene, the prepared state becomes the saved start, the command runs,
 * RecordSceneChanges records it under the case's name, and ExpectUndoAndRedoExact walks through
 * undo, redo and undo again. Further tests cover selections and padding that make no step, typing
 * joined into one step, the Saved flag, New and Open, the memory budget and the menu rules for
 * Undo and Redo.
 */
#include "workspace/UndoHistory.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <vector>

#include "appearance/LightEdit.h"
#include "modelling/CopyPaste.h"
#include "modelling/ObjectBuild.h"
#include "modelling/Optimize.h"
#include "modelling/Subdivide.h"
#include "modelling/Transforms.h"
#include "modelling/Weld.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Camera.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/PickRequests.h"
#include "workspace/Workspace.h"

namespace {
using Bytes = std::vector<unsigned char>;

// Copies the object bytes of every element of the table, used or not and padding included, so two
// Tables match only if the whole tables match.
template <typename Table>
Bytes RawBytes(const Table& table) {
    const auto* begin = reinterpret_cast<const unsigned char*>(table.data());
    return Bytes(begin, begin + sizeof(table[0]) * table.size());
}

// Every table whole, bytes and all, with the counts, the selection state and the library paths.
struct Tables {
    Bytes polys, picked, lights, lightOn;
    // NumPolys, NumSelPolys, NumLights, NumPicked, SelKind and EditMode, in that order.
    std::vector<int32_t> values;
    std::string tex, mat;
    // Defaulted equality compares every table byte, every value and both paths.
    bool operator==(const Tables&) const = default;
};

Tables Take() {
    const SceneState& s = Scene();
    return {RawBytes(s.Polys),
            RawBytes(s.PickedPoints),
            RawBytes(s.Lights),
            RawBytes(s.LightOn),
            {s.NumPolys, s.NumSelPolys, s.NumLights, s.NumPicked, s.SelKind, s.EditMode},
            s.TexFilePath,
            s.MatFilePath};
}

// A unit square in the z = 0 plane with its corner at (x, y).
void Square(float x, float y, bool selected) {
    AddPoly({x, y, 0}, {x, y + 1, 0}, {x + 1, y + 1, 0}, {x + 1, y, 0}, !selected, 3);
}

void SelectOnly(std::initializer_list<int16_t> polys) {
    DeselectAll();
    for (int16_t i : polys) SelectPoly(i);
    // SelKind becomes 1 when at least one polygon ended up selected and 0 when none did.
    Scene().SelKind = Scene().NumSelPolys ? 1 : 0;
}

void FillTo(int16_t count) {
    // Adds squares at the origin until count polygons are present; a table that already holds that
    // many gets none.
    MenuRefreshBatch batch;
    while (Scene().NumPolys < count) Square(0, 0, false);
}

class UndoHistoryTest : public ::testing::Test {
protected:
    void SetUp() override { BuildFixture(); }

    // A floor of 3 x 2 tiles, one polygon collapsed to a point, two lights, a texture library.
    void BuildFixture() {
        // Tiles 0 to 5 lie at x 0 to 2 and y 0 to 1, row by row, and polygon 6 is the collapsed
        // one, so select all gives 7. The history is reset last, so this saved state is its start.
        ResetScene();
        ResetWorkspace();
        ResetObjectBuild();
        ResetLightDialog();
        SceneState& s = Scene();
        s.EditMode = 1;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) Square(float(x), float(y), false);
        AddPoly({5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, true, 3);
        s.NumLights = 2;
        s.Lights[0].position = {1, 2, 3};
        s.Lights[1].dltType = 2;
        s.LightOn[0] = s.LightOn[1] = true;
        s.TexFilePath = "/scenes/Textures/stone.tex";
        s.Saved = true;
        SetUndoMemoryBudget(DefaultUndoBudget);
        ResetUndoHistory();
    }

    // Undo puts back exactly the tables before the command, Redo exactly those after it.
    void ExpectUndoAndRedoExact(const Tables& before, const std::string& caption) {
        // Asserting a change first keeps a command that did nothing from passing. Saved turns true
        // on undo only because the start was saved, and the second undo shows that redo left the
        // step in place.
        const Tables after = Take();
        ASSERT_NE(after, before) << "the command changed nothing";
        EXPECT_EQ(UndoCaption(), "Undo " + caption);
        UndoStep();
        EXPECT_TRUE(Take() == before) << "undo";
        EXPECT_TRUE(Scene().Saved) << "back at the state last saved";
        EXPECT_EQ(RedoCaption(), "Redo " + caption);
        RedoStep();
        EXPECT_TRUE(Take() == after) << "redo";
        EXPECT_FALSE(Scene().Saved);
        UndoStep();
        EXPECT_TRUE(Take() == before) << "second undo";
    }

    ScriptedPrompts prompts;
    RecordingViewHost host;
    TempFolder folder;
};

struct CommandCase {
    const char* name;
    std::function<void(ScriptedPrompts&, TempFolder&)> prepare;  // runs before the state is taken
    std::function<void(ScriptedPrompts&)> command;
};

// The lines of one polygon as a scene file holds them: three leading lines, then six corner
// entries on the square from x to x + 1, each with x, y and three zero lines. std::to_string
// writes six decimals.
const std::string PolyLines(float x) {
    std::string text = "3\r\n-1\r\n-1\r\n";
    const float corners[6][2] = {{x, 0}, {x, 1}, {x + 1, 1}, {x + 1, 1}, {x + 1, 0}, {x, 0}};
    for (const auto& c : corners)
        text += std::to_string(c[0]) + "\r\n" + std::to_string(c[1]) + "\r\n0\r\n0\r\n0\r\n";
    return text;
}

void Build(int objKind, const SizeTexts& texts) {
    // A refused build fails the case at once.
    ASSERT_TRUE(BuildObject(objKind, RowsForObject(objKind), texts));
}

// One set of light dialog boxes, shared by the light cases and the typing test.
LightBoxes boxes;

const CommandCase Commands[] = {
    {"Add a floor", [](auto&, auto&) { DeselectAll(); },
     [](auto&) {
         Build(1, {"2", "2", "", "0", "2", "2", ""});
     }},
    {"Add a cuboid", [](auto&, auto&) { DeselectAll(); },
     [](auto&) {
         Build(4, {"1", "1", "1", "0", "1", "1", ""});
     }},
    {"Add a floor",  // fills the table: the polygons beyond its end are dropped
     [](auto&, auto&) {
         DeselectAll();
         // Only two free slots remain, fewer than the floor needs, so the table limit message is
         // scripted.
         FillTo(MaxPolys - 2);
     },
     [](ScriptedPrompts& p) {
         p.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
         Build(1, {"2", "2", "", "0", "3", "3", ""});
     }},
    {"Move",
     [](auto&, auto&) {
         SelectOnly({1, 4});
     },
     [](auto&) { MoveButtClick(0); }},
    {"Rotate",
     [](auto&, auto&) {
         SelectOnly({1, 4});
     },
     [](auto&) { RotateButtClick(2); }},
    {"Rotate / Mirror",
     [](auto&, auto&) {
         SelectOnly({0, 1});
     },
     [](auto&) {
         ASSERT_TRUE(RotateMirrorOk({{true, false, false}, {"30", "", ""}, {false, true, false}}));
     }},
    {"Stretch / Compress",
     [](auto&, auto&) {
         SelectOnly({0, 1});
     },
     [](auto&) {
         ASSERT_TRUE(StretchOk({{true, true, true}, {"2", "1", "1"}}));
     }},
    {"Set visibility", [](auto&, auto&) { SelectOnly({2}); },
     [](auto&) { ASSERT_TRUE(ViewFormAccept(2)); }},
    {"Increase polygonal density", [](auto&, auto&) { SelectOnly({3}); },
     [](ScriptedPrompts& p) {
         p.ExpectMessage(DensityQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
         EditSzenePolyDenClick();
     }},
    {"Optimze object", [](auto&, auto&) { DeselectAll(); },
     [](auto&) { EditSzeneOptimizeClick(); }},
    {"Copy",
     [](auto&, auto&) {
         SelectOnly({0, 5});
     },
     [](auto&) { EditCopyClick(); }},
    {"Paste from file",  // cut short at the table's end
     [](ScriptedPrompts& p, TempFolder& f) {
         // One free slot for a file of two polygons, so the paste stops after the first.
         FillTo(MaxPolys - 1);
         TempFolder::Write(f / "part.obj", "2\r\n\"\"\r\n\"\"\r\n" + PolyLines(0) + PolyLines(5));
         TempFolder::Write(f / "part.lig", "0\r\n");
         p.ExpectFileDialog(InsertSceneTitle, f / "part.obj");
     },
     [](ScriptedPrompts& p) {
         p.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
         EditPasteFileClick();
     }},
    {"Delete",
     [](auto&, auto&) {
         SelectOnly({0, 4});
     },
     [](ScriptedPrompts& p) {
         p.ExpectMessage(DeleteQuestion(2), MsgStyle::YesNo, MsgAnswer::Yes);
         EditDelClick();
     }},
    {"Connect near points",
     [](auto&, auto&) {
         // Moving the corner at (1, 0, 0) by 0.03 leaves points closer together than the 0.1
         // entered below, so the command has something to join.
         TranslateVertex({1, 0, 0}, {0.03f, 0, 0});
         SelectOnly({0, 1, 2, 3, 4, 5});
     },
     [](ScriptedPrompts& p) {
         p.ExpectMessage(ConnectNoticeMessage, MsgStyle::InfoOk);
         p.ExpectInput("0.1");
         p.ExpectMessage(ConnectedMessage, MsgStyle::InfoOk);
         EditSzeneConnNearPointClick();
     }},
    {"Connect points together", [](auto&, auto&) { SelectOnly({0}); },
     [](ScriptedPrompts& p) {
         p.ExpectMessage(
             "Please select first a point of a selected polygon and then a point of a not "
             "selected polygon.",
             MsgStyle::InfoOk);
         // This call only shows the instruction. The two picks are then added by hand, and
         // CompletePick runs the connection.
         EditSzeneConnPointClick();
         SceneState& s = Scene();
         s.PickedPoints[s.NumPicked++] = {0, 0, 1};  // (0, 1) of the selected tile
         s.PickedPoints[s.NumPicked++] = {4, 0, 1};  // (1, 2) of a tile above
         CompletePick();
     }},
    {"Add / edit directional light source",
     [](auto&, auto&) {
         DeselectAll();
         LightFormActivated(boxes);
     },
     [](auto&) { NewLightClick(boxes); }},
    {"Delete light", [](auto&, auto&) { LightFormActivated(boxes); },
     [](ScriptedPrompts& p) {
         p.ExpectMessage(DelLightQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
         DelLightClick(boxes);
     }},
    {"Switch light", [](auto&, auto&) { LightFormActivated(boxes); },
     [](auto&) {
         // Unticking the switched-on box turns the light off, and this change is the one the case
         // undoes.
         boxes.SwitchedOn = false;
         LightStateClick(boxes);
     }},
};

TEST_F(UndoHistoryTest, EveryCommandIsUndoneAndRedoneBitForBit) {
    for (const CommandCase& c : Commands) {
        SCOPED_TRACE(c.name);
        // A fresh fixture for each case, so no case sees another's changes.
        BuildFixture();
        c.prepare(prompts, folder);
        Scene().Saved = true;
        ResetUndoHistory();  // the prepared state is the start, as saved
        const Tables before = Take();
        c.command(prompts);
        // The case name becomes the step's caption, checked as "Undo name" and "Redo name".
        RecordSceneChanges({c.name});
        ExpectUndoAndRedoExact(before, c.name);
    }
}

TEST_F(UndoHistoryTest, SelectionAloneIsNoStepAndGoesBackWithTheStepBeforeIt) {
    // Polygon 0 is selected without a record, so the history's start still has nothing selected.
    SelectOnly({0});
    MoveButtClick(0);
    RecordSceneChanges({"Move"});
    const Tables moved = Take();
    EditSelectAllClick();
    RecordSceneChanges({"Select all"});
    EXPECT_EQ(UndoCaption(), "Undo Move") << "select all makes no step of its own";

    // Undo goes back to the start, dropping both the selection of polygon 0 and the later select
    // all.
    UndoStep();
    EXPECT_EQ(Scene().NumSelPolys, 0) << "the selection before the move is back";
    EXPECT_FALSE(CanUndo());
    RedoStep();
    EXPECT_EQ(Scene().NumSelPolys, 7) << "redo brings back the selection made after the move";
    // The tables differ from those taken after the move only by the selection.
    EXPECT_NE(Take(), moved);
    EXPECT_FALSE(CanRedo());
}

// The two bytes between a polygon's material and its visibility hold nothing of the scene.
TEST_F(UndoHistoryTest, PaddingOfAPolygonIsNoChange) {
    // padding is the offset just past MatNr; the bytes from there up to Visibility belong to no
    // field.
    const std::size_t padding = offsetof(Poly, MatNr) + sizeof(Poly::MatNr);
    ASSERT_LT(padding, offsetof(Poly, Visibility)) << "the record has no padding to test";
    auto* bytes = reinterpret_cast<unsigned char*>(&Scene().Polys[2]);
    std::memset(bytes + padding, 0xA5, offsetof(Poly, Visibility) - padding);
    // Only padding bytes changed, so nothing is recorded and the call returns false.
    EXPECT_FALSE(RecordSceneChanges({"Nothing"}));
    EXPECT_FALSE(CanUndo());

    // A selection change beside such padding is still only a selection change.
    std::memset(bytes + padding, 0x5A, offsetof(Poly, Visibility) - padding);
    SelectOnly({2});
    // The call reports the selection change but adds no undo step.
    EXPECT_TRUE(RecordSceneChanges({"Select"}));
    EXPECT_FALSE(CanUndo()) << "a selection alone makes no step";
}

TEST_F(UndoHistoryTest, TypingInOneBoxIsOneStepAndAnotherBoxStartsTheNext) {
    LightFormActivated(boxes);
    const Tables before = Take();
    // Records that pass the same counter in a row join one step, while a different counter, or
    // EndTyping, starts a new one.
    int red = 0, green = 0;
    for (const char* text : {"1", "12", "120"}) {
        boxes.Inp[LightBox::Red] = text;
        LightBoxTyped(boxes);
        RecordSceneChanges({"Lights", &red});
    }
    const Tables redTyped = Take();
    boxes.Inp[LightBox::Red + 1] = "7";
    LightBoxTyped(boxes);
    RecordSceneChanges({"Lights", &green});

    // Two undos: the first removes the green step, the second all three red keys.
    UndoStep();
    EXPECT_TRUE(Take() == redTyped);
    UndoStep();
    EXPECT_TRUE(Take() == before) << "the three keys in the red box are one step";
    EXPECT_FALSE(CanUndo());

    // Redo brings back the red typing and leaves the green step waiting to be redone.
    RedoStep();
    EndTyping();  // the box was left and entered again
    boxes.Inp[LightBox::Red] = "5";
    LightBoxTyped(boxes);
    RecordSceneChanges({"Lights", &red});
    EXPECT_FALSE(CanRedo()) << "the new change dropped the green box's step";
    UndoStep();
    EXPECT_TRUE(Take() == redTyped) << "a box entered again starts a new step";
}

TEST_F(UndoHistoryTest, SavedFollowsTheStateLastSaved) {
    // Two moves, and then the state after the second one is marked saved.
    SelectOnly({0});
    MoveButtClick(0);
    RecordSceneChanges({"Move"});
    MoveButtClick(2);
    RecordSceneChanges({"Move"});
    Scene().Saved = true;
    SceneSavedHere();

    // Undo leaves the saved state and Redo returns to it, so Saved follows the position in the
    // history.
    UndoStep();
    EXPECT_FALSE(Scene().Saved);
    RedoStep();
    EXPECT_TRUE(Scene().Saved);
    UndoStep();
    UndoStep();
    EXPECT_FALSE(Scene().Saved) << "the start was saved too, but the save after it counts";

    MoveButtClick(4);  // drops the steps up to the saved state
    RecordSceneChanges({"Move"});
    UndoStep();
    EXPECT_FALSE(Scene().Saved);
}

TEST_F(UndoHistoryTest, NewAndOpenStartAnEmptyHistory) {
    SelectOnly({0});
    MoveButtClick(0);
    RecordSceneChanges({"Move"});
    // No discards the unsaved move, so New goes ahead.
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    FileNew();
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());

    Square(0, 0, true);
    RecordSceneChanges({"Add"});
    const std::string path = folder / "one.obj";
    TempFolder::Write(path, "1\r\n\"\"\r\n\"\"\r\n" + PolyLines(2));
    TempFolder::Write(folder / "one.lig", "0\r\n");
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    prompts.ExpectFileDialog(OpenSceneTitle, path);
    // Both library messages are scripted, each naming its folder followed by a slash.
    prompts.ExpectMessage(MissingTextureFileMessage(TexturesFolder() + "/"), MsgStyle::Ok);
    prompts.ExpectMessage(MissingMaterialFileMessage(MaterialsFolder() + "/"), MsgStyle::Ok);
    FileOpen();
    ASSERT_EQ(Scene().NumPolys, 1);
    EXPECT_FALSE(CanUndo());
    RecordSceneChanges();
    EXPECT_FALSE(CanUndo()) << "what Open loaded is the start, not a step";
}

TEST_F(UndoHistoryTest, MovingAHundredOfTenThousandKeepsOnlyThem) {
    // With the table full at MaxPolys, a hundred polygons from index 5000 on are selected and
    // moved, and the step must stay under 64 KiB.
    FillTo(MaxPolys);
    DeselectAll();
    for (int16_t i = 5000; i < 5100; ++i) SelectPoly(i);
    Scene().SelKind = 1;
    ResetUndoHistory();
    MoveButtClick(0);
    RecordSceneChanges({"Move"});
    EXPECT_LT(UndoMemoryUsed(), 64u * 1024);
}

TEST_F(UndoHistoryTest, TheOldestStepsGoWhenTheBudgetIsFull) {
    SelectOnly({0, 1, 2, 3, 4, 5});
    for (int k = 0; k < 6; ++k) {
        MoveButtClick(0);
        RecordSceneChanges({"Move"});
    }
    const std::size_t all = UndoMemoryUsed();
    // Halving the budget must drop steps at once until the rest fit.
    SetUndoMemoryBudget(all / 2);
    EXPECT_LE(UndoMemoryUsed(), all / 2);
    int undone = 0;
    while (CanUndo()) {
        UndoStep();
        ++undone;
    }
    // Between two and five steps remain, so at least one oldest step was dropped and at least two
    // were kept.
    EXPECT_GE(undone, 2);
    EXPECT_LT(undone, 6);
    EXPECT_FALSE(Scene().Saved) << "the saved start was dropped: never reached again";
}

TEST(UndoMenuRulesTest, UndoAndRedoFollowTheHistoryAndWaitDuringAPickRequest) {
    ResetScene();
    ResetWorkspace();
    Scene().EditMode = 1;
    ResetUndoHistory();
    // With an empty history, Undo is disabled and its caption has no step name.
    EXPECT_FALSE(ComputeMenuState().enabled.at("EditUndo"));
    EXPECT_EQ(ComputeMenuState().captions.at("EditUndo"), "Undo");
    Square(0, 0, true);
    RecordSceneChanges({"Add a floor"});
    MenuState m = ComputeMenuState();
    EXPECT_TRUE(m.enabled.at("EditUndo"));
    EXPECT_EQ(m.captions.at("EditUndo"), "Undo Add a floor");
    // EditMode 3 disables Undo even though a step is there.
    Scene().EditMode = 3;
    EXPECT_FALSE(ComputeMenuState().enabled.at("EditUndo"));
    Scene().EditMode = 1;
    UndoStep();
    m = ComputeMenuState();
    // After the only step is undone, Undo is disabled and Redo is enabled with the step's caption.
    EXPECT_FALSE(m.enabled.at("EditUndo"));
    EXPECT_TRUE(m.enabled.at("EditRedo"));
    EXPECT_EQ(m.captions.at("EditRedo"), "Redo Add a floor");
}
}  // namespace
