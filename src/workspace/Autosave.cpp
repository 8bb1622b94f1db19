/*
 * Keeps unsaved scene changes on disk as numbered recovery points. Autosaver::Look, called
 * repeatedly, snapshots the tables when they differ from the last snapshot and asks
 * AutosaveSchedule whether to write or clear. It hands writing and removal to a SerialWorker
 * thread that runs jobs one at a time in the order posted. Each point is a scene text, a light
 * text and a description holding the sizes and sums of both, in a per-run folder locked with flock
 * so other runs can tell it is in use.
 */
#include "workspace/Autosave.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QStandardPaths>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>

#include "platform/Prompts.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"

namespace fs = std::filesystem;

// Copies only the used part of each table, plus the three paths, so the worker thread can write
// from it without touching Scene().
void TakeSnapshot(SceneSnapshot& snapshot) {
    const SceneState& s = Scene();
    snapshot.Polys.assign(s.Polys.begin(), s.Polys.begin() + s.NumPolys);
    snapshot.Lights.assign(s.Lights.begin(), s.Lights.begin() + s.NumLights);
    snapshot.ScenePath = s.ScenePath;
    snapshot.TexFilePath = s.TexFilePath;
    snapshot.MatFilePath = s.MatFilePath;
}

namespace {
// Only the triangles' bytes, texture, material and visibility are compared; no other Poly field
// makes the scene count as changed.
bool SamePoly(const Poly& a, const Poly& b) {
    return std::memcmp(a.Tri, b.Tri, sizeof a.Tri) == 0 && a.TexNr == b.TexNr &&
           a.MatNr == b.MatNr && a.Visibility == b.Visibility;
}

bool SameLight(const Light& a, const Light& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

bool SceneDiffersFrom(const SceneSnapshot& snapshot) {
    const SceneState& s = Scene();
    // Sizes and paths are checked first, so the element comparisons below never read past the
    // snapshot or the live count.
    if (snapshot.Polys.size() != static_cast<size_t>(s.NumPolys) ||
        snapshot.Lights.size() != static_cast<size_t>(s.NumLights) ||
        snapshot.ScenePath != s.ScenePath || snapshot.TexFilePath != s.TexFilePath ||
        snapshot.MatFilePath != s.MatFilePath)
        return true;
    return !std::equal(snapshot.Polys.begin(), snapshot.Polys.end(), s.Polys.begin(), SamePoly) ||
           !std::equal(snapshot.Lights.begin(), snapshot.Lights.end(), s.Lights.begin(), SameLight);
}

AutosaveSchedule::Action AutosaveSchedule::Look(int64_t now, bool saved, bool changed) {
    // After a save any pending write is dropped, and RemovePoints is returned once, only when
    // points were written or adopted since the last removal.
    if (saved) {
        pending_ = false;
        if (!pointsExist_) return Action::Nothing;
        pointsExist_ = false;
        return Action::RemovePoints;
    }
    if (changed) {
        lastChange_ = now;
        if (!pending_) firstChange_ = now;
        pending_ = true;
    }
    // A point is due after QuietDelay without a change, or LongestWait after the first change of
    // this pending run even while changes go on. Example: a change at every look from t = 0 keeps
    // moving lastChange_, but once t reaches LongestWait the second test fails and a point is
    // written.
    if (!pending_ || (now - lastChange_ < QuietDelay && now - firstChange_ < LongestWait))
        return Action::Nothing;
    // The next change then starts a new pending run with a fresh firstChange_.
    pending_ = false;
    pointsExist_ = true;
    return Action::WritePoint;
}

SerialWorker::SerialWorker() : thread_([this] { Run(); }) {}

SerialWorker::~SerialWorker() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // Run returns only when the queue is empty, so every job posted before the destructor runs
    // before the join returns.
    thread_.join();
}

void SerialWorker::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_all();
}

void SerialWorker::WaitIdle() {
    std::unique_lock lock(mutex_);
    // Returns at once when nothing is queued or running; otherwise it waits for the worker's idle
    // signal after its last job.
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
}

void SerialWorker::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;  // stopping, and everything posted has run
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        busy_ = true;
        // The mutex is released while the job runs, so Post and WaitIdle do not block on a long
        // write.
        lock.unlock();
        job();
        lock.lock();
        busy_ = false;
        // Idle is signalled only when the queue is empty and busy_ is already false, which is what
        // WaitIdle's predicate checks.
        if (jobs_.empty()) idle_.notify_all();
    }
}

namespace {
std::string& RecoveryFolderSetting() {
    static std::string folder;
    return folder;
}

// Paths may hold any byte; the description keeps one value per line, so line ends, other
// control characters and the percent sign are written as %XX.
std::string Escaped(const std::string& text) {
    // Example: a newline becomes "%0A" and a percent sign "%25"; bytes from 0x80 up are kept as
    // they are.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == '%') {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

bool Unescaped(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        unsigned value = 0;
        // Needs two characters after the '%'; a cut-off escape fails the whole value.
        if (i + 2 >= text.size()) return false;
        const auto [end, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        // Both characters must be hex digits; from_chars stops early at anything else, which the
        // end check catches.
        if (ec != std::errc() || end != text.data() + i + 3) return false;
        out += static_cast<char>(value);
        i += 2;
    }
    return true;
}

constexpr const char* PointHeader = "NorrikCAD recovery point 1";

bool ReadNumber(std::string_view text, uint64_t& value, int base = 10) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be the number: empty text or trailing characters fail.
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

std::string Hex(uint64_t value) {
    char buffer[17];
    // Lower-case hex with no leading zeros or prefix, which ReadNumber reads back with base 16.
    const auto end = std::to_chars(buffer, buffer + 16, value, 16).ptr;
    return std::string(buffer, end);
}

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::string LockPath(const std::string& folder) { return folder + "/lock"; }
}  // namespace

std::string RecoveryFolder() {
    // A non-empty value from SetRecoveryFolder takes the place of the per-user application data
    // location.
    if (!RecoveryFolderSetting().empty()) return RecoveryFolderSetting();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString() +
           "/recovery";
}

void SetRecoveryFolder(const std::string& folder) { RecoveryFolderSetting() = folder; }

uint64_t RecoverySum(const std::string& text) {
    // Per byte an xor and then a multiply, wrapping modulo 2^64; the empty text gives the starting
    // value.
    uint64_t sum = 14695981039346656037ull;
    for (const unsigned char c : text) {
        sum ^= c;
        sum *= 1099511628211ull;
    }
    return sum;
}

std::string RecoveryPointText(const RecoveryPointInfo& info) {
    std::ostringstream out;
    // Seven lines in a fixed order, each ended by a newline, exactly the form ParseRecoveryPoint
    // accepts.
    out << PointHeader << '\n'
        << "scene " << Escaped(info.scenePath) << '\n'
        << "textures " << Escaped(info.texFilePath) << '\n'
        << "materials " << Escaped(info.matFilePath) << '\n'
        << "time " << info.savedAtMs << '\n'
        << "objects " << info.sceneSize << ' ' << Hex(info.sceneSum) << '\n'
        << "lights " << info.lightSize << ' ' << Hex(info.lightSum) << '\n';
    return out.str();
}

namespace {
// "<key> <value>" on its own line; the value may be empty.
bool TakeLine(std::string_view& text, std::string_view key, std::string_view& value) {
    const size_t end = text.find('\n');
    // A last line without a newline is rejected, as is a key followed by anything but a space
    // ("scenery" for "scene").
    if (end == std::string_view::npos) return false;
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (line.size() < key.size() + 1 || line.substr(0, key.size()) != key ||
        line[key.size()] != ' ')
        return false;
    value = line.substr(key.size() + 1);
    return true;
}

bool ParseFile(std::string_view value, uint64_t& size, uint64_t& sum) {
    const size_t space = value.find(' ');
    return space != std::string_view::npos && ReadNumber(value.substr(0, space), size) &&
           ReadNumber(value.substr(space + 1), sum, 16);
}
}  // namespace

bool ParseRecoveryPoint(const std::string& whole, RecoveryPointInfo& info) {
    std::string_view text = whole;
    const std::string header = std::string(PointHeader) + "\n";
    if (!text.starts_with(header)) return false;
    text.remove_prefix(header.size());
    std::string_view scene, tex, mat, time, objects, lights;
    uint64_t savedAt = 0;
    // Every line must come in its order, and any text after the lights line makes the description
    // invalid.
    if (!TakeLine(text, "scene", scene) || !TakeLine(text, "textures", tex) ||
        !TakeLine(text, "materials", mat) || !TakeLine(text, "time", time) ||
        !TakeLine(text, "objects", objects) || !TakeLine(text, "lights", lights) || !text.empty())
        return false;
    if (!Unescaped(scene, info.scenePath) || !Unescaped(tex, info.texFilePath) ||
        !Unescaped(mat, info.matFilePath) || !ReadNumber(time, savedAt) ||
        !ParseFile(objects, info.sceneSize, info.sceneSum) ||
        !ParseFile(lights, info.lightSize, info.lightSum))
        return false;
    info.savedAtMs = static_cast<int64_t>(savedAt);
    return true;
}

std::string PointBase(const std::string& folder, int seq) {
    char name[16];
    // Six digits, zero-padded: seq 42 gives folder/000042.
    std::snprintf(name, sizeof name, "%06d", seq);
    return folder + "/" + name;
}

namespace {
void RemovePoint(const std::string& base) {
    // The description first: without it the other two are no point any more.
    ::unlink(PointDescriptionPath(base).c_str());
    ::unlink(PointScenePath(base).c_str());
    ::unlink(PointLightPath(base).c_str());
}
}  // namespace

bool WriteRecoveryPoint(const std::string& folder, int seq, const SceneSnapshot& snapshot,
                        int64_t nowMs) {
    std::error_code ignored;
    // Errors are ignored here; a missing folder makes the ReplaceFile calls below fail instead.
    fs::create_directories(folder, ignored);
    const std::string sceneText =
        SceneFileText(snapshot.Polys.data(), static_cast<int16_t>(snapshot.Polys.size()),
                      snapshot.TexFilePath, snapshot.MatFilePath);
    const std::string lightText =
        LightFileText(snapshot.Lights.data(), static_cast<int16_t>(snapshot.Lights.size()));
    RecoveryPointInfo info;
    info.scenePath = snapshot.ScenePath;
    info.texFilePath = snapshot.TexFilePath;
    info.matFilePath = snapshot.MatFilePath;
    info.savedAtMs = nowMs;
    info.sceneSize = sceneText.size();
    info.sceneSum = RecoverySum(sceneText);
    info.lightSize = lightText.size();
    info.lightSum = RecoverySum(lightText);
    const std::string base = PointBase(folder, seq);
    // The description goes last, so one is written only after both texts are; its sizes and sums
    // let a reader check them. On any failure all three files of the point are removed.
    if (!ReplaceFile(PointScenePath(base), sceneText) ||
        !ReplaceFile(PointLightPath(base), lightText) ||
        !ReplaceFile(PointDescriptionPath(base), RecoveryPointText(info))) {
        RemovePoint(base);
        return false;
    }
    // Each point written pushes out the one that many places before it.
    if (seq > RecoveryPointsKept) RemovePoint(PointBase(folder, seq - RecoveryPointsKept));
    return true;
}

void RemoveRecoveryFolder(const std::string& folder) {
    std::error_code error;
    std::vector<std::string> bases;
    // The bases are collected before anything is removed, so the folder does not change while it
    // is being iterated.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".point")
            bases.push_back((entry.path().parent_path() / entry.path().stem()).string());
    }
    for (const std::string& base : bases) RemovePoint(base);
    // The rest: the lock, points set aside, and temporary files of a write that was cut off.
    for (const auto& entry : fs::directory_iterator(folder, error))
        if (entry.is_regular_file(error)) fs::remove(entry.path(), error);
    fs::remove(folder, error);  // only when nothing else is left in it
}

FolderLock::~FolderLock() { Release(); }

bool FolderLock::Take(const std::string& folder) {
    // Drops any lock held before, so one FolderLock holds at most one folder.
    Release();
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    fd_ = ::open(LockPath(folder).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd_ < 0) return false;
    // Non-blocking: when another holder has the lock, Take fails at once instead of waiting. The
    // lock lasts while fd_ stays open.
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        Release();
        return false;
    }
    return true;
}

void FolderLock::Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

bool FolderIsHeld(const std::string& folder) {
    // A missing lock file means no one holds the folder.
    const int fd = ::open(LockPath(folder).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // Probes through an open file of its own; a lock it gets is dropped again by the close. flock
    // treats separate opens separately, so a folder this process holds through a FolderLock also
    // reports held.
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

std::string AutosaveFailedMessage(const std::string& folder) {
    return "The unsaved changes couldn't be kept for recovery in " + folder +
           ". Save the scene to keep them.";
}

Autosaver::Autosaver()
    : lastSeen_(std::make_shared<SceneSnapshot>()),
      folder_(RecoveryFolder() + "/" + std::to_string(::getpid()) + "-" + std::to_string(NowMs())),
      ownLock_(std::make_unique<FolderLock>()) {}

// Waits until every queued write and removal has run.
Autosaver::~Autosaver() { worker_.WaitIdle(); }

void Autosaver::Look(int64_t nowMs) {
    const SceneState& s = Scene();
    bool changed = false;
    if (s.Saved) {
        lastSeenValid_ = false;  // the next change is a change, whatever it looks like
    } else if (!lastSeenValid_ || SceneDiffersFrom(*lastSeen_)) {
        // The writer may still hold the previous copy; it keeps it until it is done.
        if (lastSeen_.use_count() > 1) lastSeen_ = std::make_shared<SceneSnapshot>();
        TakeSnapshot(*lastSeen_);
        lastSeenValid_ = true;
        changed = true;
    }
    switch (schedule_.Look(nowMs, s.Saved, changed)) {
        case AutosaveSchedule::Action::WritePoint: {
            std::shared_ptr<const SceneSnapshot> snapshot = lastSeen_;
            // seq_ is only advanced on the thread that calls Look; the job gets its own copy.
            const int seq = ++seq_;
            FolderLock* lock = ownLock_.get();
            const std::string folder = folder_;
            std::atomic<bool>* failed = &writeFailed_;
            worker_.Post([snapshot, seq, lock, folder, failed] {
                // The first write takes the folder lock. After RemovePoints has deleted the folder
                // with its lock file, the next write creates and locks it again.
                if (seq == 1 || !fs::exists(LockPath(folder))) lock->Take(folder);
                // Failure is flagged atomically for a later Look to report.
                if (!WriteRecoveryPoint(folder, seq, *snapshot, NowMs())) failed->store(true);
            });
            break;
        }
        case AutosaveSchedule::Action::RemovePoints:
            RemovePoints();
            break;
        case AutosaveSchedule::Action::Nothing:
            break;
    }
    // Last, when the look's own work is done: the box runs the event loop, and with it more looks.
    if (writeFailed_.exchange(false) && !failureReported_) {
        // Reported once per Autosaver; later failures are cleared without a message.
        failureReported_ = true;
        ThePrompts().Message(AutosaveFailedMessage(folder_), MsgStyle::ErrorOk);
    }
}

void Autosaver::Adopt(const std::string& folder) {
    auto lock = std::make_unique<FolderLock>();
    // The lock keeps the adopted folder in use until RemovePoints deletes it, and PointsExist
    // makes the next save remove it.
    lock->Take(folder);
    adoptedLocks_.push_back(std::move(lock));
    adopted_.push_back(folder);
    schedule_.PointsExist();
}

void Autosaver::RemovePoints() {
    std::vector<std::string> folders = adopted_;
    // The run's own folder is removed too, last of all.
    folders.push_back(folder_);
    adopted_.clear();
    FolderLock* own = ownLock_.get();
    // The adopted folders stay locked until they are gone.
    std::shared_ptr<std::vector<std::unique_ptr<FolderLock>>> adoptedLocks =
        std::make_shared<std::vector<std::unique_ptr<FolderLock>>>(std::move(adoptedLocks_));
    adoptedLocks_.clear();
    worker_.Post([folders, own, adoptedLocks] {
        for (const std::string& folder : folders) RemoveRecoveryFolder(folder);
        // The own lock is released only after its folder is gone; a later write takes it again.
        own->Release();
        adoptedLocks->clear();
    });
}

void Autosaver::Finish() {
    // Queues the removal and waits, so it has run when Finish returns.
    RemovePoints();
    worker_.WaitIdle();
}
