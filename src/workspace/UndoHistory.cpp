#include "workspace/UndoHistory.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <vector>

#include "platform/HugePages.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {
using Bytes = std::vector<unsigned char>;

// The recorded tables, in the order of LiveTables().
enum Table : uint8_t { PolyTable, PickedTable, LightTable, LightOnTable, TableCount };

struct TableView {
    unsigned char* data;
    std::size_t recordSize;
    std::size_t count;
};

std::array<TableView, TableCount> LiveTables() {
    SceneState& s = Scene();
    auto bytes = [](auto& table) { return reinterpret_cast<unsigned char*>(table.data()); };
    return {{{bytes(s.Polys), sizeof(Poly), s.Polys.size()},
             {bytes(s.PickedPoints), sizeof(PickedPoint), s.PickedPoints.size()},
             {bytes(s.Lights), sizeof(Light), s.Lights.size()},
             {bytes(s.LightOn), sizeof(bool), s.LightOn.size()}}};
}

// The scene-wide values a step puts back with its tables.
struct Values {
    int16_t NumPolys = 0, NumSelPolys = 0, NumLights = 0, NumPicked = 0;
    int32_t SelKind = 0, EditMode = 0, ModeListIndex = 0;
    std::string TexFilePath, MatFilePath;

    bool SameContent(const Values& o) const {
        return NumPolys == o.NumPolys && NumLights == o.NumLights && TexFilePath == o.TexFilePath &&
               MatFilePath == o.MatFilePath;
    }
    bool operator==(const Values&) const = default;
};

Values LiveValues() {
    const SceneState& s = Scene();
    return {s.NumPolys,
            s.NumSelPolys,
            s.NumLights,
            s.NumPicked,
            s.SelKind,
            s.EditMode,
            Workspace().ModeListIndex,
            s.TexFilePath,
            s.MatFilePath};
}

void PutBackValues(const Values& v) {
    SceneState& s = Scene();
    s.NumPolys = v.NumPolys;
    s.NumSelPolys = v.NumSelPolys;
    s.NumLights = v.NumLights;
    s.NumPicked = v.NumPicked;
    s.SelKind = v.SelKind;
    s.EditMode = v.EditMode;
    Workspace().ModeListIndex = v.ModeListIndex;
    s.TexFilePath = v.TexFilePath;
    s.MatFilePath = v.MatFilePath;
}

// A snapshot holds every record of every table: megabytes, written whole at each start, Open and
// New, on huge pages (platform/HugePages.h).
using SnapshotBytes = std::vector<unsigned char, HugePageAllocator<unsigned char>>;

struct Snapshot {
    std::array<SnapshotBytes, TableCount> tables;
    Values values;
};

// Into the snapshot's own memory: a snapshot taken anew (each start, Open and New) then touches
// no fresh pages, which cost more than the copy itself.
void TakeSnapshot(Snapshot& shot) {
    const auto live = LiveTables();
    for (int t = 0; t < TableCount; ++t)
        shot.tables[t].assign(live[t].data, live[t].data + live[t].recordSize * live[t].count);
    shot.values = LiveValues();
}

// Consecutive changed records of one table, as they were and as they became.
struct Run {
    Table table;
    std::size_t first = 0, count = 0;
    Bytes before, after;
};

struct Step {
    std::string name;
    bool content = false;  // false: only the selection or the picked corners changed
    uint64_t id = 0;
    std::vector<Run> runs;
    std::vector<std::shared_ptr<OutsideChange>> outside;  // undone last to first
    Values before, after;
    std::size_t bytes = 0;
};

constexpr uint64_t NoStep = 0;
constexpr uint64_t Unknown = std::numeric_limits<uint64_t>::max();
constexpr std::size_t ChunkRecords = 64;

struct History {
    bool started = false;
    Snapshot recorded;  // the scene as the last recording left it
    std::deque<Step> steps;
    std::size_t applied = 0;  // steps[0, applied) are in effect
    uint64_t nextId = 1;
    uint64_t droppedContentId = NoStep;  // the newest step that the budget dropped
    uint64_t savedAt = NoStep;           // the step after which the scene was last saved
    std::size_t used = 0, budget = DefaultUndoBudget;
    std::string pendingName;
    std::vector<std::shared_ptr<OutsideChange>> pendingOutside;
    const void* openEditor = nullptr;
    Snapshot typingStart;  // the scene before the open text box's first key
    UndoCheckHook hook = nullptr;
};

History& TheHistory() {
    static History h;
    return h;
}

bool Differs(const unsigned char* a, const unsigned char* b, std::size_t n) {
    return std::memcmp(a, b, n) != 0;
}

// A polygon record holds two bytes of padding between its material and its visibility; what they
// hold is no part of the scene, so records are compared by the bytes of their fields only. The
// asserts pin the layout: a field added or moved fails the build until the ranges follow.
constexpr std::size_t PolyHeadEnd = offsetof(Poly, MatNr) + sizeof(Poly::MatNr);
constexpr std::size_t PolyTailBegin = offsetof(Poly, Visibility);
static_assert(sizeof(Poly::Sel) + sizeof(Poly::Tri) + sizeof(Poly::TexNr) + sizeof(Poly::TexRot) +
                      sizeof(Poly::MatNr) + sizeof(Poly::Visibility) ==
                  PolyHeadEnd + (sizeof(Poly) - PolyTailBegin),
              "the polygon's fields are not the two compared ranges");
// The other tables have no padding: their bytes are their fields.
static_assert(sizeof(PickedPoint) == 3 * sizeof(int16_t));
static_assert(sizeof(Light) ==
              sizeof(int32_t) + 3 * sizeof(Color4) + 2 * sizeof(Vec3) + 7 * sizeof(float));

// Compares the fields of one record from `from` (a record's first byte) on.
bool FieldsDiffer(Table t, const unsigned char* a, const unsigned char* b, std::size_t from,
                  std::size_t recordSize) {
    if (t != PolyTable) return Differs(a + from, b + from, recordSize - from);
    return (from < PolyHeadEnd && Differs(a + from, b + from, PolyHeadEnd - from)) ||
           Differs(a + PolyTailBegin, b + PolyTailBegin, sizeof(Poly) - PolyTailBegin);
}

// Adds the runs of records in `from` that differ from the live table.
void DiffTable(Table t, const TableView& live, const SnapshotBytes& from, std::vector<Run>& runs) {
    const std::size_t rs = live.recordSize;
    std::size_t i = 0;
    while (i < live.count) {
        const std::size_t chunk = std::min(ChunkRecords, live.count - i);
        // Equal bytes are equal fields; only a chunk that differs is compared field by field.
        if (!Differs(live.data + i * rs, from.data() + i * rs, chunk * rs)) {
            i += chunk;
            continue;
        }
        auto recordDiffers = [&](std::size_t k) {
            return FieldsDiffer(t, live.data + k * rs, from.data() + k * rs, 0, rs);
        };
        const std::size_t end = i + chunk;
        while (i < end) {
            if (!recordDiffers(i)) {
                ++i;
                continue;
            }
            std::size_t last = i + 1;
            while (last < live.count && recordDiffers(last)) ++last;
            Run run{t, i, last - i, {}, {}};
            run.before.assign(from.data() + i * rs, from.data() + last * rs);
            run.after.assign(live.data + i * rs, live.data + last * rs);
            runs.push_back(std::move(run));
            i = last;
        }
    }
}

// A polygon whose only change is its selection flag is a selection change.
bool ChangesContent(const Run& run) {
    if (run.table == PickedTable) return false;
    if (run.table != PolyTable) return true;
    for (std::size_t k = 0; k < run.count; ++k) {
        const std::size_t at = k * sizeof(Poly);
        if (FieldsDiffer(PolyTable, run.before.data() + at, run.after.data() + at,
                         offsetof(Poly, Tri), sizeof(Poly)))
            return true;
    }
    return false;
}

Step DiffFrom(const Snapshot& from) {
    Step step;
    const auto live = LiveTables();
    for (int t = 0; t < TableCount; ++t)
        DiffTable(static_cast<Table>(t), live[t], from.tables[t], step.runs);
    step.before = from.values;
    step.after = LiveValues();
    step.content = !step.before.SameContent(step.after);
    step.bytes = sizeof(Step) + step.name.size();
    for (const Run& run : step.runs) {
        step.content = step.content || ChangesContent(run);
        step.bytes += sizeof(Run) + run.before.size() + run.after.size();
    }
    return step;
}

bool IsEmpty(const Step& step) {
    return step.runs.empty() && step.outside.empty() && step.before == step.after;
}

void CopyIntoRecorded(const Step& step, bool after) {
    Snapshot& rec = TheHistory().recorded;
    for (const Run& run : step.runs) {
        const Bytes& src = after ? run.after : run.before;
        std::memcpy(rec.tables[run.table].data() + run.first * src.size() / run.count, src.data(),
                    src.size());
    }
    rec.values = after ? step.after : step.before;
}

uint64_t LastContentIdBelow(std::size_t position) {
    const History& h = TheHistory();
    for (std::size_t i = position; i > 0; --i)
        if (h.steps[i - 1].content) return h.steps[i - 1].id;
    return h.droppedContentId;
}

void DropRedoTail() {
    History& h = TheHistory();
    const uint64_t current = LastContentIdBelow(h.applied);
    while (h.steps.size() > h.applied) {
        h.used -= h.steps.back().bytes;
        h.steps.pop_back();
    }
    if (h.savedAt != Unknown && h.savedAt > current) h.savedAt = Unknown;
}

void KeepWithinBudget() {
    History& h = TheHistory();
    while (h.used > h.budget && h.steps.size() > 1 && h.applied > 0) {
        if (h.steps.front().content) h.droppedContentId = h.steps.front().id;
        h.used -= h.steps.front().bytes;
        h.steps.pop_front();
        --h.applied;
    }
}

void Push(Step step) {
    History& h = TheHistory();
    DropRedoTail();
    step.id = h.nextId++;
    h.used += step.bytes;
    h.steps.push_back(std::move(step));
    h.applied = h.steps.size();
    KeepWithinBudget();
}

// The open text box's step now holds everything since its first key.
void ExtendTypingStep() {
    History& h = TheHistory();
    Step merged = DiffFrom(h.typingStart);
    Step& open = h.steps.back();
    h.used -= open.bytes;
    if (IsEmpty(merged)) {
        h.steps.pop_back();
        h.applied = h.steps.size();
        h.openEditor = nullptr;
        return;
    }
    merged.name = open.name;
    merged.id = open.id;
    merged.bytes += merged.name.size();
    h.used += merged.bytes;
    open = std::move(merged);
    KeepWithinBudget();
}

bool TypingStepOpen(const void* editor) {
    const History& h = TheHistory();
    return editor && editor == h.openEditor && h.applied == h.steps.size() && !h.steps.empty();
}

void Start() {
    History& h = TheHistory();
    if (!h.started) ResetUndoHistory();
}

void ApplyOutside(const Step& step, bool after) {
    if (after) {
        for (const auto& change : step.outside) change->Redo();
    } else {
        for (auto it = step.outside.rbegin(); it != step.outside.rend(); ++it) (*it)->Undo();
    }
}

// The changes attached by the command being recorded make its step one of content.
void TakePendingOutside(Step& step) {
    History& h = TheHistory();
    step.outside = std::move(h.pendingOutside);
    h.pendingOutside.clear();
    for (const auto& change : step.outside) {
        step.content = true;
        step.bytes += change->Bytes();
    }
}

void Apply(const Step& step, bool after) {
    const auto live = LiveTables();
    for (const Run& run : step.runs) {
        const Bytes& src = after ? run.after : run.before;
        std::memcpy(live[run.table].data + run.first * live[run.table].recordSize, src.data(),
                    src.size());
    }
    PutBackValues(after ? step.after : step.before);
    CopyIntoRecorded(step, after);
    ApplyOutside(step, after);
    SceneState& s = Scene();
    s.NumNearPoints = 0;
    s.PivotValid = false;
    s.SelCenterValid = false;
}

void AfterMove() {
    History& h = TheHistory();
    h.openEditor = nullptr;
    Scene().Saved = LastContentIdBelow(h.applied) == h.savedAt;
}

const Step* StepToUndo() {
    const History& h = TheHistory();
    for (std::size_t i = h.applied; i > 0; --i)
        if (h.steps[i - 1].content) return &h.steps[i - 1];
    return nullptr;
}

const Step* StepToRedo() {
    const History& h = TheHistory();
    for (std::size_t i = h.applied; i < h.steps.size(); ++i)
        if (h.steps[i].content) return &h.steps[i];
    return nullptr;
}

}  // namespace

void NameNextStep(const std::string& name) { TheHistory().pendingName = name; }

void AttachToNextStep(std::shared_ptr<OutsideChange> change) {
    if (change) TheHistory().pendingOutside.push_back(std::move(change));
}

bool RecordSceneChanges(const StepSource& source) {
    Start();
    History& h = TheHistory();
    Step step = DiffFrom(h.recorded);
    TakePendingOutside(step);
    const std::string name = !h.pendingName.empty() ? h.pendingName : source.name;
    h.pendingName.clear();
    const bool recorded = !IsEmpty(step);
    if (recorded) {
        CopyIntoRecorded(step, true);
        if (TypingStepOpen(source.editor) && step.outside.empty()) {
            ExtendTypingStep();
        } else {
            const bool opensTyping = source.editor && step.content && step.outside.empty();
            if (opensTyping) {
                h.typingStart.tables = h.recorded.tables;
                h.typingStart.values = step.before;
                for (const Run& run : step.runs) {
                    std::memcpy(h.typingStart.tables[run.table].data() +
                                    run.first * run.before.size() / run.count,
                                run.before.data(), run.before.size());
                }
            }
            h.openEditor = opensTyping ? source.editor : nullptr;
            step.name = name.empty() ? "Change" : name;
            step.bytes += step.name.size();
            Push(std::move(step));
        }
    }
    return recorded;
}

void SceneSavedHere() {
    RecordSceneChanges();
    History& h = TheHistory();
    h.savedAt = LastContentIdBelow(h.applied);
}

void EndTyping() {
    History& h = TheHistory();
    h.openEditor = nullptr;
    h.typingStart = {};
}

void ResetUndoHistory() {
    History& h = TheHistory();
    h.started = true;
    TakeSnapshot(h.recorded);
    h.steps.clear();
    h.applied = 0;
    h.droppedContentId = NoStep;
    h.savedAt = Scene().Saved ? NoStep : Unknown;
    h.used = 0;
    h.pendingName.clear();
    h.pendingOutside.clear();
    EndTyping();
}

bool CanUndo() { return StepToUndo() != nullptr; }
bool CanRedo() { return StepToRedo() != nullptr; }

std::string UndoCaption() {
    const Step* step = StepToUndo();
    return step ? "Undo " + step->name : "Undo";
}

std::string RedoCaption() {
    const Step* step = StepToRedo();
    return step ? "Redo " + step->name : "Redo";
}

// Goes back past the selection changes made since the last step, then past that step.
void UndoStep() {
    RecordSceneChanges();
    History& h = TheHistory();
    if (!CanUndo()) return;
    while (h.applied > 0) {
        const Step& step = h.steps[--h.applied];
        Apply(step, false);
        if (step.content) break;
    }
    AfterMove();
}

// Redoes the next step and the selection changes that followed it.
void RedoStep() {
    RecordSceneChanges();
    History& h = TheHistory();
    if (!CanRedo()) return;
    bool contentDone = false;
    while (h.applied < h.steps.size()) {
        const Step& step = h.steps[h.applied];
        if (contentDone && step.content) break;
        Apply(step, true);
        contentDone = contentDone || step.content;
        ++h.applied;
    }
    AfterMove();
}

void EditUndoClick() {
    UndoStep();
    UpdateMenus();
    RedrawView();
}

void EditRedoClick() {
    RedoStep();
    UpdateMenus();
    RedrawView();
}

std::size_t UndoMemoryUsed() { return TheHistory().used; }

void SetUndoMemoryBudget(std::size_t bytes) {
    TheHistory().budget = bytes;
    KeepWithinBudget();
}

void MarkUndoCheckDue() {
    if (UndoCheckHook hook = TheHistory().hook) hook();
}

void SetUndoCheckHook(UndoCheckHook hook) { TheHistory().hook = hook; }
