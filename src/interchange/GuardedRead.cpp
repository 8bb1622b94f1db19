#include "interchange/GuardedRead.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#define NORRIK_GUARD_FORK 1
#endif

#if defined(__SANITIZE_ADDRESS__)
#define NORRIK_GUARD_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORRIK_GUARD_NO_MEMORY_LIMIT 1
#endif
#endif

namespace {
std::function<void()>& ChildHook() {
    static std::function<void()> hook;
    return hook;
}
std::atomic<unsigned> hookGeneration{0};

#ifdef NORRIK_GUARD_FORK
using Clock = std::chrono::steady_clock;

constexpr int IdleStatus = 0;     // the child ended itself after a while without requests
constexpr int UnsentStatus = 12;  // a result could not be handed over
constexpr size_t MaxReasonBytes = 4096;
constexpr size_t MaxRequestBytes = size_t{512} << 20;
constexpr std::chrono::milliseconds IdleEnd(60'000);
constexpr size_t KeptBufferBytes = size_t{64} << 20;  // a larger one is let go at the next request

GuardedOutcome Refused(std::string reason) { return {false, {}, std::move(reason)}; }

#ifndef NORRIK_GUARD_NO_MEMORY_LIMIT
// The address space the process holds now, from /proc (0 where there is none).
size_t AddressSpaceInUse() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    return std::strtoull(text, nullptr, 10) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

void LimitMemory(size_t budget) {
    const rlim_t limit = AddressSpaceInUse() + budget;
    const rlimit room{limit, limit};
    ::setrlimit(RLIMIT_AS, &room);
}
#else
// The sanitizer's shadow memory takes far more address space than any limit; there is none.
void LimitMemory(size_t) {}
#endif

// The child's side: plain blocking reads and writes (the program keeps the time).
bool ReadAll(int fd, void* into, size_t size) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        const ssize_t got = ::read(fd, at, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return true;
}

bool WriteAll(int fd, const void* from, size_t size) {
    const auto* at = static_cast<const char*>(from);
    while (size > 0) {
        const ssize_t put = ::write(fd, at, size);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return true;
}

// Waits for a request; false when the program closed its end or none came for a while.
bool AwaitRequest(int fd) {
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(IdleEnd.count()));
        if (polled < 0 && errno == EINTR) continue;
        return polled > 0;
    }
}

// Each request is its size and bytes; each answer a byte (1 = produced), the size and the bytes
// of the result or of the reason.
[[noreturn]] void Serve(GuardedWork work, const GuardLimits& limits, int fd, pid_t program) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the program
    if (::getppid() != program) ::_exit(IdleStatus);
    // The program's files (and the locks held through them) are none of the child's business:
    // only the socket and the standard streams stay open while it waits for requests.
    ::close_range(3, static_cast<unsigned>(fd) - 1, 0);
    ::close_range(static_cast<unsigned>(fd) + 1, ~0u, 0);
    ::signal(SIGPIPE, SIG_IGN);
    LimitMemory(limits.memoryBytes);
    // The child's memory stays its own between requests (within its limit), so the pages the
    // library touched for one model are in place for the next: none is handed back early.
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    std::string request, result, reason;
    while (AwaitRequest(fd)) {
        uint64_t size = 0;
        if (!ReadAll(fd, &size, sizeof size) || size > MaxRequestBytes) break;
        request.resize(size);
        if (!ReadAll(fd, request.data(), request.size())) break;
        if (ChildHook()) ChildHook()();
        result.clear();
        reason.clear();
        const uint8_t produced = work(request, result, reason) ? 1 : 0;
        const std::string& bytes = produced ? result : reason;
        const uint64_t answer = produced ? bytes.size() : std::min(bytes.size(), MaxReasonBytes);
        if (!WriteAll(fd, &produced, 1) || !WriteAll(fd, &answer, sizeof answer) ||
            !WriteAll(fd, bytes.data(), answer))
            ::_exit(UnsentStatus);
    }
    // No atexit handlers and no flushing of the program's buffered state.
    ::_exit(IdleStatus);
}

// The program's side: every wait ends at the deadline.
enum class Transfer { Done, TimedOut, Closed };

Transfer Await(int fd, short events, Clock::time_point deadline) {
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) return Transfer::TimedOut;
        pollfd ready{fd, events, 0};
        const int wait = static_cast<int>(std::min<long long>(left.count() + 1, 1000));
        const int polled = ::poll(&ready, 1, wait);
        if (polled < 0 && errno != EINTR) return Transfer::Closed;
        if (polled > 0) return Transfer::Done;
    }
}

Transfer Send(int fd, const void* from, size_t size, Clock::time_point deadline) {
    const auto* at = static_cast<const char*>(from);
    while (size > 0) {
        if (const Transfer t = Await(fd, POLLOUT, deadline); t != Transfer::Done) return t;
        const ssize_t put = ::send(fd, at, size, MSG_NOSIGNAL);
        if (put < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (put <= 0) return Transfer::Closed;
        at += put;
        size -= static_cast<size_t>(put);
    }
    return Transfer::Done;
}

Transfer Receive(int fd, void* into, size_t size, Clock::time_point deadline) {
    auto* at = static_cast<char*>(into);
    while (size > 0) {
        if (const Transfer t = Await(fd, POLLIN, deadline); t != Transfer::Done) return t;
        const ssize_t got = ::read(fd, at, size);
        if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (got <= 0) return Transfer::Closed;
        at += got;
        size -= static_cast<size_t>(got);
    }
    return Transfer::Done;
}

std::string StoppedReason(int status) {
    if (WIFSIGNALED(status)) {
        const char* name = ::strsignal(WTERMSIG(status));
        return "The model's reader crashed (signal " + std::to_string(WTERMSIG(status)) +
               (name ? std::string(", ") + name : std::string()) + ").";
    }
    return "The model's reader stopped unexpectedly (exit status " +
           std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ").";
}

std::string TimeOutReason(const GuardLimits& limits) {
    return "The model's reader did not finish in " + std::to_string(limits.time.count()) +
           " seconds.";
}

// The child process and the program's end of its socket.
class Reader {
public:
    GuardedOutcome Run(GuardedWork work, std::string_view request, const GuardLimits& limits) {
        std::lock_guard lock(mutex_);
        if (child_ > 0 &&
            (work != work_ || !(limits == limits_) || generation_ != hookGeneration.load()))
            Stop();
        for (int attempt = 0;; ++attempt) {
            if (child_ <= 0 && !Start(work, limits))
                return Refused("The model's reader could not be started.");
            bool endedWhileIdle = false;
            GuardedOutcome outcome = Exchange(request, limits, endedWhileIdle);
            // A child that ended itself for want of requests just as this one came: a new one.
            if (!endedWhileIdle || attempt > 0) return outcome;
        }
    }

private:
    bool Start(GuardedWork work, const GuardLimits& limits) {
        int fds[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return false;
        const pid_t program = ::getpid();
        const pid_t child = ::fork();
        if (child < 0) {
            ::close(fds[0]);
            ::close(fds[1]);
            return false;
        }
        if (child == 0) {
            ::close(fds[0]);
            Serve(work, limits, fds[1], program);
        }
        ::close(fds[1]);
        child_ = child;
        socket_ = fds[0];
        work_ = work;
        limits_ = limits;
        generation_ = hookGeneration.load();
        return true;
    }

    // Ends the child (killed if it has not ended) and returns how it ended.
    int Stop() {
        ::close(socket_);
        socket_ = -1;
        int status = 0;
        // One that closed its end finishes at once; give it that moment before the kill.
        const auto deadline = Clock::now() + std::chrono::milliseconds(100);
        std::chrono::microseconds pause(50);
        while (::waitpid(child_, &status, WNOHANG) == 0) {
            if (Clock::now() >= deadline) {
                ::kill(child_, SIGKILL);
                while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
                }
                break;
            }
            std::this_thread::sleep_for(pause);
            pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(10));
        }
        child_ = -1;
        return status;
    }

    GuardedOutcome Lost(Transfer t, const GuardLimits& limits, bool& endedWhileIdle) {
        if (t == Transfer::TimedOut) {
            ::kill(child_, SIGKILL);
            Stop();
            return Refused(TimeOutReason(limits));
        }
        const int status = Stop();
        endedWhileIdle = WIFEXITED(status) && WEXITSTATUS(status) == IdleStatus;
        return Refused(StoppedReason(status));
    }

    GuardedOutcome Exchange(std::string_view request, const GuardLimits& limits,
                            bool& endedWhileIdle) {
        const auto deadline = Clock::now() + limits.time;
        const uint64_t size = request.size();
        Transfer t = Send(socket_, &size, sizeof size, deadline);
        if (t == Transfer::Done) t = Send(socket_, request.data(), request.size(), deadline);
        uint8_t produced = 0;
        uint64_t answer = 0;
        if (t == Transfer::Done) t = Receive(socket_, &produced, 1, deadline);
        if (t == Transfer::Done) t = Receive(socket_, &answer, sizeof answer, deadline);
        if (t != Transfer::Done) return Lost(t, limits, endedWhileIdle);
        if (answer > (produced ? limits.resultBytes : MaxReasonBytes)) {
            ::kill(child_, SIGKILL);
            Stop();
            return Refused("The model's reader gave more than " +
                           std::to_string(limits.resultBytes >> 20) + " MB of data.");
        }
        GuardedOutcome outcome;
        if (buffer_.size() > KeptBufferBytes) buffer_ = std::string();
        if (buffer_.size() < answer) buffer_.resize(answer);
        t = Receive(socket_, buffer_.data(), answer, deadline);
        if (t != Transfer::Done) return Lost(t, limits, endedWhileIdle);
        outcome.produced = produced == 1;
        if (outcome.produced) {
            outcome.result = std::string_view(buffer_.data(), answer);
            return outcome;
        }
        outcome.reason.assign(buffer_.data(), answer);
        // The library may be left in any state by a file it refused: the next gets a new child.
        Stop();
        if (outcome.reason.empty()) outcome.reason = "The model's reader could not read it.";
        return outcome;
    }

    std::mutex mutex_;
    pid_t child_ = -1;
    int socket_ = -1;
    GuardedWork work_ = nullptr;
    GuardLimits limits_{};
    unsigned generation_ = 0;
    std::string buffer_;
};

Reader& TheReader() {
    static Reader* reader = new Reader;  // never destroyed: the child ends with the program
    return *reader;
}
#endif
}  // namespace

GuardLimits& ModelReadLimits() {
    static GuardLimits limits = ModelReaderLimits;
    return limits;
}

void SetGuardedChildHook(std::function<void()> hook) {
    ChildHook() = std::move(hook);
    ++hookGeneration;
}

GuardedOutcome RunGuarded(GuardedWork work, std::string_view request, const GuardLimits& limits) {
#ifdef NORRIK_GUARD_FORK
    return TheReader().Run(work, request, limits);
#else
    (void)limits;
    static std::string result;
    GuardedOutcome outcome;
    outcome.produced = work(request, result, outcome.reason);
    if (outcome.produced) outcome.result = result;
    return outcome;
#endif
}
