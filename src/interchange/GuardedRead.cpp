/*
 * Runs requests through a separate reader program reached over a Unix socket pair, so each request
 * is bounded by a deadline and by size checks on the answer. Ask starts the reader when none runs
 * and shows progress. Exchange then sends a length-prefixed request and reads back a flag, a
 * length and the bytes, all through one Waiter that polls against a single deadline and asks the
 * installed progress whether to go on. Any transfer that fails goes to Lost, which kills or reaps
 * the reader so that the next Ask starts a fresh one. The installed progress, the limits and the
 * program override are static state shared by every GuardedProcess.
 */
#include "interchange/GuardedRead.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;

// The most bytes accepted as a reason when the reader reports no result; a longer length stops the
// reader.
constexpr size_t MaxReasonBytes = 4096;
constexpr size_t KeptBufferBytes = size_t{64} << 20;  // a larger one is let go at the next request
// Start dup2s the reader's socket onto this number and closes every descriptor above it in the
// reader.
constexpr int ReaderSocket = 3;                       // the reader's end, as the reader expects it
// How often a waiting request lets the interface repaint (with progress shown) or checks the time.
constexpr std::chrono::milliseconds ProgressTick(30);
constexpr std::chrono::milliseconds QuietTick(1000);

// A single pointer for the whole program. Each Waiter and ShownProgress reads it once, when it is
// made. Null means nothing is shown and waits poll at QuietTick.
ReaderProgress*& Progress() {
    static ReaderProgress* progress = nullptr;
    return progress;
}

// A failed outcome: not produced, not cancelled, no result, only the reason.
GuardedOutcome Refused(std::string reason) { return {false, false, {}, std::move(reason)}; }

// The folders the loader searches for the program's own libraries, its run path first ($ORIGIN
// worked out): the reader program is installed among them (lib/norrikcad).
std::vector<std::string> ProgramLibraryFolders() {
    void* program = ::dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size{};
    if (!program || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return {};
    // The first dlinfo call gave the size and count. The buffer is allocated to that size and the
    // header copied in, then the size is asked again into the buffer before RTLD_DI_SERINFO fills
    // in the paths. Any failure gives an empty list, so FindModelReaderProgram finds nothing.
    const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
        static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
    if (!info) return {};
    *info = size;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info.get()) != 0 ||
        ::dlinfo(program, RTLD_DI_SERINFO, info.get()) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

// The program's environment with huge pages asked of the reader's memory allocator: the reader is a
// new process for each import, and on a virtual machine each first touch of a small page costs
// tens of microseconds (a large model touches hundreds of megabytes).
std::vector<std::string> ReaderEnvironment() {
    // Every GLIBC_TUNABLES entry already present is folded into the one entry added at the end,
    // after the huge-page setting. With GLIBC_TUNABLES=a=1 in the program's environment, the
    // reader gets GLIBC_TUNABLES=glibc.malloc.hugetlb=1:a=1. Every other variable passes
    // unchanged.
    constexpr std::string_view Name = "GLIBC_TUNABLES=";
    std::vector<std::string> env;
    std::string tunables = std::string(Name) + "glibc.malloc.hugetlb=1";
    for (char** e = environ; e && *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with(Name))
            tunables.append(1, ':').append(entry.substr(Name.size()));
        else
            env.emplace_back(entry);
    }
    env.push_back(std::move(tunables));
    return env;
}

// Every wait ends at the deadline or when the user cancels.
enum Transfer { Done, TimedOut, Closed, Cancelled };

// All sends and receives of one request share this one deadline, so the time limit covers the
// whole exchange rather than each read or write.
class Waiter {
public:
    Waiter(Clock::time_point deadline) : deadline_(deadline), progress_(Progress()) {}
    Transfer Await(int fd, short events) {
        for (;;) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
            if (left.count() <= 0) return TimedOut;
            const auto tick = progress_ ? ProgressTick : QuietTick;
            pollfd ready{fd, events, 0};
            // Waits at most one tick, or the time left plus one millisecond. The cast to
            // milliseconds truncates, and a zero timeout would make the loop spin until the
            // deadline. A quiet tick or an EINTR falls through to the cancel check and loops.
            const int polled =
                ::poll(&ready, 1, static_cast<int>(std::min(left, tick).count() + 1));
            if (polled < 0 && errno != EINTR) return Closed;
            if (polled > 0) return Done;
            // The user is asked only after a poll that ended without the socket being ready.
            if (progress_ && !progress_->KeepWaiting()) return Cancelled;
        }
    }
    Transfer Send(int fd, const void* from, size_t size) {
        const auto* at = static_cast<const char*>(from);
        while (size > 0) {
            if (const Transfer t = Await(fd, POLLOUT); t != Done) return t;
            // With MSG_NOSIGNAL, a reader that closed its end gives an error here instead of a
            // SIGPIPE to the editor.
            const ssize_t put = ::send(fd, at, size, MSG_NOSIGNAL);
            if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // Zero bytes sent counts as Closed, like any error other than EINTR or EAGAIN.
            if (put <= 0) return Closed;
            at += put;
            size -= static_cast<size_t>(put);
        }
        return Done;
    }
    Transfer Receive(int fd, void* into, size_t size) {
        auto* at = static_cast<char*>(into);
        while (size > 0) {
            if (const Transfer t = Await(fd, POLLIN); t != Done) return t;
            const ssize_t got = ::read(fd, at, size);
            if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            // A read of zero is end of stream: the reader closed its end before the whole size
            // arrived.
            if (got <= 0) return Closed;
            at += got;
            size -= static_cast<size_t>(got);
        }
        return Done;
    }

private:
    Clock::time_point deadline_;
    ReaderProgress* progress_;
};

// The progress shown for one request (none without an installed progress).
class ShownProgress {
public:
    // Begin on construction and End on destruction, so End runs on every return from Ask,
    // including through Lost.
    explicit ShownProgress(const std::string& what) : progress_(Progress()) {
        if (progress_) progress_->Begin(what);
    }
    ~ShownProgress() {
        if (progress_) progress_->End();
    }

private:
    ReaderProgress* progress_;
};

// For a reader killed by signal 9, this gives "crashed (signal 9, " and the library's name for it.
// A status that is neither exited nor signalled reads as exit status -1.
std::string StoppedReason(int status) {
    if (WIFSIGNALED(status)) {
        const char* name = ::strsignal(WTERMSIG(status));
        return "The model's reader crashed (signal " + std::to_string(WTERMSIG(status)) +
               (name ? std::string(", ") + name : std::string()) + ").";
    }
    return "The model's reader stopped unexpectedly (exit status " +
           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ").";
}

// Waits (briefly) for a reader that closed its socket to end, and returns how it ended.
int Reap(pid_t child) {
    // Starts at 0. If waitpid fails at once, the loop ends and the reason reads as exit status 0.
    int status = 0;
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    // WNOHANG returns 0 while the child still runs. It is checked every millisecond for half a
    // second; after that the child is killed and waited for without WNOHANG, retrying on EINTR.
    while (::waitpid(child, &status, WNOHANG) == 0) {
        if (Clock::now() >= deadline) {
            ::kill(child, SIGKILL);
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        ::usleep(1000);
    }
    return status;
}
}  // namespace

GuardLimits& ModelReadLimits() {
    // A mutable copy of ModelReaderLimits, made on first use. Each GuardedProcess copies its
    // limits when constructed, so a change reaches only processes made afterwards.
    static GuardLimits limits = ModelReaderLimits;
    return limits;
}

std::string& ModelReaderProgramOverride() {
    static std::string program;
    return program;
}

std::string FindModelReaderProgram() {
    // The override wins. Otherwise the result is the first library folder, in the loader's search
    // order, that holds a file of the reader's name executable by this process.
    if (!ModelReaderProgramOverride().empty()) return ModelReaderProgramOverride();
    for (const std::string& folder : ProgramLibraryFolders()) {
        const std::filesystem::path path = std::filesystem::path(folder) / ModelReaderProgramName;
        if (::access(path.c_str(), X_OK) == 0) return path.string();
    }
    return {};
}

void InstallReaderProgress(ReaderProgress* progress) { Progress() = progress; }
ReaderProgress* InstalledReaderProgress() { return Progress(); }

GuardedProcess::GuardedProcess(std::string program, const GuardLimits& limits)
    : program_(std::move(program)), limits_(limits) {}

GuardedProcess::~GuardedProcess() { Stop(); }

bool GuardedProcess::Start() {
    if (program_.empty()) return false;
    int fds[2];
    // Both ends are close-on-exec, so no spawned program inherits them. Only the dup2 onto
    // ReaderSocket carries one end into the reader.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
    // The reader's end is moved above the standard numbers, so the spawn's dup2 always makes a
    // new descriptor (one without close-on-exec).
    const int theirs = ::fcntl(fds[1], F_DUPFD_CLOEXEC, 10);
    ::close(fds[1]);
    if (theirs < 0) {
        ::close(fds[0]);
        return false;
    }
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, theirs, ReaderSocket);
    // None of the program's other files (nor the locks held through them) go to the reader.
    ::posix_spawn_file_actions_addclosefrom_np(&actions, ReaderSocket + 1);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    // The reader starts with no signal blocked and every signal at its default action, whatever
    // the editor has set.
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    ::posix_spawnattr_setsigdefault(&attributes, &all);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const std::string parent = std::to_string(::getpid());
    const std::string memory = std::to_string(limits_.memoryBytes);
    // The reader is told the editor's pid and its memory limit in bytes, for example "--memory
    // 4294967296" with the default 4 GiB.
    std::vector<std::string> argStrings = {program_, "--parent", parent, "--memory", memory};
    std::vector<char*> argv;
    for (std::string& a : argStrings) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envStrings = ReaderEnvironment();
    std::vector<char*> envp;
    for (std::string& e : envStrings) envp.push_back(e.data());
    envp.push_back(nullptr);

    pid_t child = -1;
    const int failed =
        ::posix_spawn(&child, program_.c_str(), &actions, &attributes, argv.data(), envp.data());
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    ::close(theirs);
    // On failure child_ stays -1, so Ask reports that the reader could not be started and the next
    // Ask tries again.
    if (failed != 0) {
        ::close(fds[0]);
        return false;
    }
    child_ = child;
    socket_ = fds[0];
    return true;
}

void GuardedProcess::Stop() {
    if (child_ <= 0) return;
    ::close(socket_);
    socket_ = -1;
    ::kill(child_, SIGKILL);
    // Retries on EINTR until the child is reaped. child_ then becomes -1, so Running is false and
    // the next Ask starts a new reader.
    while (::waitpid(child_, nullptr, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
}

GuardedOutcome GuardedProcess::Ask(std::string_view request, const std::string& what) {
    if (child_ <= 0 && !Start()) {
        return Refused(program_.empty()
                           ? std::string("The model's reader (") + ModelReaderProgramName +
                                 ") is not installed beside the program."
                           : "The model's reader could not be started.");
    }
    const ShownProgress shown(what);
    return Exchange(request);
}

GuardedOutcome GuardedProcess::Lost(int transfer) {
    // After a cancel or a timeout the reader may still be working, so it is killed. A Closed
    // transfer means it ended or dropped the socket, so it is reaped for the reason instead. In
    // every case child_ ends at -1.
    if (transfer == Cancelled) {
        Stop();
        GuardedOutcome out = Refused("Cancelled.");
        out.cancelled = true;
        return out;
    }
    if (transfer == TimedOut) {
        Stop();
        return Refused("The model's reader did not finish in " +
                       std::to_string(limits_.time.count()) + " seconds.");
    }
    ::close(socket_);
    socket_ = -1;
    const int status = Reap(child_);
    child_ = -1;
    return Refused(StoppedReason(status));
}

// Each request is its size and bytes; each answer a byte (1 = produced), the size and the bytes
// of the result or of the reason.
GuardedOutcome GuardedProcess::Exchange(std::string_view request) {
    Waiter wait(Clock::now() + limits_.time);
    const uint64_t size = request.size();
    Transfer t = wait.Send(socket_, &size, sizeof size);
    if (t == Done) t = wait.Send(socket_, request.data(), request.size());
    uint8_t produced = 0;
    uint64_t answer = 0;
    if (t == Done) t = wait.Receive(socket_, &produced, 1);
    if (t == Done) t = wait.Receive(socket_, &answer, sizeof answer);
    if (t != Done) return Lost(t);
    // A produced byte other than 0 or 1, or a length beyond the bound for its kind, stops the
    // reader. With the default resultBytes of 1 GiB, the message says "more than 1024 MB".
    if (produced > 1 || answer > (produced ? limits_.resultBytes : MaxReasonBytes)) {
        Stop();
        return Refused("The model's reader gave more than " +
                       std::to_string(limits_.resultBytes >> 20) + " MB of data.");
    }
    // The buffer is kept between requests and only grows. A 100 MB result stays held until the
    // next request, which first frees it because it exceeds KeptBufferBytes, then resizes to the
    // new answer.
    if (buffer_.size() > KeptBufferBytes) buffer_ = std::string();
    if (buffer_.size() < answer) buffer_.resize(answer);
    t = wait.Receive(socket_, buffer_.data(), answer);
    if (t != Done) return Lost(t);
    GuardedOutcome outcome;
    outcome.produced = produced == 1;
    if (outcome.produced) {
        // The result views buffer_, so it is valid only until the next Exchange resizes or
        // overwrites it.
        outcome.result = std::string_view(buffer_.data(), answer);
        return outcome;
    }
    outcome.reason.assign(buffer_.data(), answer);
    if (outcome.reason.empty()) outcome.reason = "The model's reader could not read it.";
    return outcome;
}
