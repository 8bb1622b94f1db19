#pragma once
// Runs a reader of outside bytes as a program of its own (norrik-model-reader), with a time and a
// memory limit, so that a library that loops without end, crashes or allocates without bound on a
// hostile file stops only that program. The reader gets each request and hands back its result as
// bytes through a socket; the caller checks them before it builds anything from them, as it would
// check a file.
//
// One GuardedProcess is one reader program, started (posix_spawn: the editor is never forked) at
// its first request and ended when the process object ends, after any request that did not
// produce a result, or when the user cancels; no reader outlives the import it serves.
#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

#include <sys/types.h>

struct GuardLimits {
    std::chrono::seconds time;             // for each request
    size_t memoryBytes;                    // room the reader may take beyond its start
    size_t resultBytes = size_t{1} << 30;  // the largest result taken from the reader
    bool operator==(const GuardLimits&) const = default;
};

inline constexpr GuardLimits ModelReaderLimits{std::chrono::seconds(20), size_t{4} << 30};
inline constexpr const char* ModelReaderProgramName = "norrik-model-reader";

// The limits the model import uses; tests lower them.
GuardLimits& ModelReadLimits();

// The reader program the import starts: empty, the one installed beside the program (searched for
// where the program's run path says); tests name a reader that misbehaves.
std::string& ModelReaderProgramOverride();

// The reader program's path, or "" when it is not found.
std::string FindModelReaderProgram();

// While a request waits for the reader, the interface keeps going: Begin when the wait starts,
// KeepWaiting every few hundredths of a second (false: the user cancelled), End when it is over.
class ReaderProgress {
public:
    virtual ~ReaderProgress() = default;
    virtual void Begin(const std::string& what) = 0;
    virtual bool KeepWaiting() = 0;
    virtual void End() = 0;
};
void InstallReaderProgress(ReaderProgress* progress);
ReaderProgress* InstalledReaderProgress();

struct GuardedOutcome {
    bool produced = false;    // the reader's work produced a result
    bool cancelled = false;   // the user cancelled the wait (the reader was ended)
    std::string_view result;  // the bytes it produced, valid until the next request
    std::string reason;       // why not, when it did not
};

class GuardedProcess {
public:
    GuardedProcess(std::string program, const GuardLimits& limits);
    ~GuardedProcess();
    GuardedProcess(const GuardedProcess&) = delete;
    GuardedProcess& operator=(const GuardedProcess&) = delete;

    // Sends the request (starting the reader when none runs) and waits for the answer within the
    // time limit; `what` is shown while it waits.
    GuardedOutcome Ask(std::string_view request, const std::string& what);
    // Ends the reader at once (killed and reaped); nothing when none runs.
    void Stop();
    bool Running() const { return child_ > 0; }
    pid_t Pid() const { return child_; }

private:
    bool Start();
    GuardedOutcome Exchange(std::string_view request);
    GuardedOutcome Lost(int transfer);

    std::string program_;
    GuardLimits limits_;
    pid_t child_ = -1;
    int socket_ = -1;
    std::string buffer_;
};
