#pragma once
// Autosave: while the scene has unsaved changes, recovery points are written in the background to
// a recovery folder in the user's data folder, never over the user's own files.
//
// A recovery point is the scene file pair, as Save writes it, and a small description (the
// scene's own path, its library paths, the time, the size and check sum of both files) written
// last, so a point without its description is no point. Each file goes through a temporary file
// and a rename. Each run of the program keeps its points in a folder of its own, locked while the
// run lasts, so a start-up never offers the points of a program still running.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scene/Records.h"

// What a recovery point holds: the tables and paths that the scene files are made of.
struct SceneSnapshot {
    std::vector<Poly> Polys;
    std::vector<Light> Lights;
    std::string ScenePath, TexFilePath, MatFilePath;
};

// Copies the stored part of the scene into the snapshot (its buffers are reused).
void TakeSnapshot(SceneSnapshot& snapshot);
// True when the scene would write other files than the snapshot (the selection does not count).
bool SceneDiffersFrom(const SceneSnapshot& snapshot);

// When to write: a few seconds after the last change, and while changes keep coming, no later
// than the longest wait after the first change not yet in a point. Times in milliseconds.
class AutosaveSchedule {
public:
    static constexpr int64_t QuietDelay = 3000;
    static constexpr int64_t LongestWait = 30000;

    enum class Action { Nothing, WritePoint, RemovePoints };

    // One look at the scene: `saved` is the scene's Saved, `changed` whether it differs from
    // the state seen at the previous look.
    Action Look(int64_t now, bool saved, bool changed);
    // Points exist that a save must remove (those of a recovered scene).
    void PointsExist() { pointsExist_ = true; }

private:
    bool pending_ = false;
    bool pointsExist_ = false;
    int64_t firstChange_ = 0;
    int64_t lastChange_ = 0;
};

// Runs jobs one after another on a thread of its own, in the order they were posted.
class SerialWorker {
public:
    SerialWorker();
    ~SerialWorker();  // finishes the jobs posted
    SerialWorker(const SerialWorker&) = delete;
    SerialWorker& operator=(const SerialWorker&) = delete;

    void Post(std::function<void()> job);
    // Returns once every job posted so far has run.
    void WaitIdle();

private:
    void Run();
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

// The folder all recovery points live in: QStandardPaths' application data folder + "/recovery",
// unless a test sets another.
std::string RecoveryFolder();
void SetRecoveryFolder(const std::string& folder);

inline constexpr int RecoveryPointsKept = 10;

// The description of one recovery point.
struct RecoveryPointInfo {
    std::string scenePath, texFilePath, matFilePath;
    int64_t savedAtMs = 0;  // milliseconds since the epoch
    uint64_t sceneSize = 0, sceneSum = 0, lightSize = 0, lightSum = 0;
};

std::string RecoveryPointText(const RecoveryPointInfo& info);
// False when the text is not a description of a recovery point.
bool ParseRecoveryPoint(const std::string& text, RecoveryPointInfo& info);
// The check sum of a point's files (64-bit FNV-1a).
uint64_t RecoverySum(const std::string& text);

// The files of point number `seq` in a run's folder.
std::string PointBase(const std::string& folder, int seq);
inline std::string PointDescriptionPath(const std::string& base) { return base + ".point"; }
inline std::string PointScenePath(const std::string& base) { return base + ".obj"; }
inline std::string PointLightPath(const std::string& base) { return base + ".lig"; }

// Writes point `seq` of the snapshot into the folder (made when missing) and removes the points
// that are no longer among the last kept. False when a file could not be written; the point is
// then not there, and the older points are kept.
bool WriteRecoveryPoint(const std::string& folder, int seq, const SceneSnapshot& snapshot,
                        int64_t nowMs);
// Removes the points in a run's folder (those set aside as damaged too) and the folder itself.
void RemoveRecoveryFolder(const std::string& folder);

// A run's hold on its folder: a lock that the system releases when the run ends in any way.
class FolderLock {
public:
    FolderLock() = default;
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    // Makes the folder when missing. False when it is held by a run still going.
    bool Take(const std::string& folder);
    void Release();

private:
    int fd_ = -1;
};
// True when a running program holds the folder.
bool FolderIsHeld(const std::string& folder);

// The message shown, once a run, when a recovery point could not be written.
std::string AutosaveFailedMessage(const std::string& folder);

// The autosave of one run: looks at the scene from the interface thread (Look), copies the tables
// only when they changed, and writes the points on its worker thread. A point that could not be
// written is reported by the next look, once a run.
class Autosaver {
public:
    Autosaver();
    ~Autosaver();  // waits for the writes posted; removes nothing

    void Look(int64_t nowMs);
    // The points of a recovered scene now open: they go when the scene is saved or the program
    // ends cleanly, as this run's own do.
    void Adopt(const std::string& folder);
    // A clean end: removes this run's points and the adopted ones, and waits for it.
    void Finish();
    // Returns once the writes and removals asked for so far are done.
    void WaitIdle() { worker_.WaitIdle(); }

    const std::string& Folder() const { return folder_; }
    int PointsWritten() const { return seq_; }

private:
    void RemovePoints();

    AutosaveSchedule schedule_;
    std::shared_ptr<SceneSnapshot> lastSeen_;
    bool lastSeenValid_ = false;
    std::string folder_;
    std::vector<std::string> adopted_;
    std::vector<std::unique_ptr<FolderLock>> adoptedLocks_;
    std::unique_ptr<FolderLock> ownLock_;  // taken and released on the writer's thread
    int seq_ = 0;
    std::atomic<bool> writeFailed_{false};
    bool failureReported_ = false;
    SerialWorker worker_;
};
