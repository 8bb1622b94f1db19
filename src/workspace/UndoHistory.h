#pragma once
// Undo and Redo. Every command ends with `UpdateMenus` and `RedrawView`; once it has run, the
// history compares the scene with the state it recorded last and keeps only what changed: the
// changed records of the polygon, corner and light tables and the few scene-wide values. So no
// command carries undo code of its own, and a step costs what its command changed.
//
// A step is a change of the polygons, the lights or the scene's library paths. A change of the
// selection or the picked corners alone is kept too, but it is undone and redone together with
// the step before it, so Undo always goes back to the state before a command.
#include <cstddef>
#include <memory>
#include <string>

// What made the change being recorded.
struct StepSource {
    std::string name;  // the command's name ("Add a floor"); empty: a general name
    // The text box being typed in, if any. Changes made while the same box keeps being edited are
    // one step: each key extends the step the box opened.
    const void* editor = nullptr;
};

// What a command changed besides the scene's tables (files it wrote): undone and redone together
// with the command's step. Each side does what it can and tells the user about what it could not.
class OutsideChange {
public:
    virtual ~OutsideChange() = default;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    virtual std::size_t Bytes() const = 0;  // what it keeps in memory, for the history's budget
};

// Makes the change part of the step the running command makes (the next recording, which then
// is a step even when the tables did not change). Forgotten by ResetUndoHistory.
void AttachToNextStep(std::shared_ptr<OutsideChange> change);

// Names the step the running command makes; it wins over the name the caller of the recording
// gives. Forgotten after the next recording.
void NameNextStep(const std::string& name);

// Compares the scene with the state last recorded and keeps the difference as a step (or extends
// the open step of the same text box). True when something was recorded.
bool RecordSceneChanges(const StepSource& source = {});

// The scene has just been written to its file: undoing or redoing back to here makes `Saved` True.
void SceneSavedHere();

// The text box of the open step is no longer being edited: its next key starts a new step.
void EndTyping();

// An empty history whose starting point is the scene as it is now (start-up, New, Open).
void ResetUndoHistory();

bool CanUndo();
bool CanRedo();
// "Undo Add a floor", "Redo Delete"; plain "Undo" and "Redo" when there is no step.
std::string UndoCaption();
std::string RedoCaption();

// Puts the tables and values of the step back. `Saved` becomes True exactly when the result is
// the state last saved. Changes not yet recorded are recorded first.
void UndoStep();
void RedoStep();

// The menu items' handlers: the step, then `UpdateMenus` and `RedrawView`.
void EditUndoClick();
void EditRedoClick();

// Bytes the kept steps take; the oldest steps go once they take more than the budget.
std::size_t UndoMemoryUsed();
inline constexpr std::size_t DefaultUndoBudget = std::size_t{256} << 20;
void SetUndoMemoryBudget(std::size_t bytes);

// Called at the end of every command (by `UpdateMenus` and `RedrawView`): tells the installed
// hook that the scene may have changed, so the window records once the command has returned.
void MarkUndoCheckDue();
using UndoCheckHook = void (*)();
void SetUndoCheckHook(UndoCheckHook hook);
