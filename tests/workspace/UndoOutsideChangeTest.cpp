// Changes a command makes besides the scene's tables (files it wrote) go with its undo step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "workspace/UndoHistory.h"
#include "workspace/Workspace.h"

namespace {
// Writes "undo <name>" and "redo <name>" into the shared log.
class LoggedChange : public OutsideChange {
public:
    LoggedChange(std::string name, std::vector<std::string>& log)
        : name_(std::move(name)), log_(log) {}
    void Undo() override { log_.push_back("undo " + name_); }
    void Redo() override { log_.push_back("redo " + name_); }
    std::size_t Bytes() const override { return 1000; }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

class UndoOutsideChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        Scene().EditMode = 1;
        ResetUndoHistory();
    }
    void TearDown() override { ResetUndoHistory(); }

    void AddSquare() { AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3); }

    std::vector<std::string> log;
    RecordingViewHost host;
};

TEST_F(UndoOutsideChangeTest, TheChangesGoBackLastFirstWithTheirStepAndComeAgainInOrder) {
    AddSquare();
    AttachToNextStep(std::make_shared<LoggedChange>("a", log));
    AttachToNextStep(std::make_shared<LoggedChange>("b", log));
    NameNextStep("Import");
    ASSERT_TRUE(RecordSceneChanges());
    EXPECT_GE(UndoMemoryUsed(), 2000u);  // what the changes keep counts
    AddSquare();
    RecordSceneChanges();

    UndoStep();  // the later step: no outside change
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(UndoCaption(), "Undo Import");
    UndoStep();
    EXPECT_EQ(Scene().NumPolys, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"undo b", "undo a"}));
    RedoStep();
    EXPECT_EQ(Scene().NumPolys, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"undo b", "undo a", "redo a", "redo b"}));
}

// A command that changed only files is still a step of its own, also while a text box's step is
// open; New or Open forgets a change not yet recorded.
TEST_F(UndoOutsideChangeTest, AChangeOfFilesAloneIsAStepAndNeverJoinsATypingStep) {
    int box = 0;
    AddSquare();
    RecordSceneChanges({"Typing", &box});
    AttachToNextStep(std::make_shared<LoggedChange>("files", log));
    ASSERT_TRUE(RecordSceneChanges({"Typing", &box}));
    EXPECT_TRUE(CanUndo());
    UndoStep();
    EXPECT_EQ(log, (std::vector<std::string>{"undo files"}));
    EXPECT_EQ(Scene().NumPolys, 1);  // the typing step stays

    AttachToNextStep(std::make_shared<LoggedChange>("forgotten", log));
    ResetUndoHistory();
    EXPECT_FALSE(RecordSceneChanges());
    EXPECT_FALSE(CanUndo());
}
}  // namespace
