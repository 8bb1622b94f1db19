#include "interchange/GuardedRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#if defined(__linux__)
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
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

#ifdef NORRIK_GUARD_FORK
// The child's exit statuses; anything else means it stopped in some other way.
constexpr int ProducedStatus = 10;
constexpr int RefusedStatus = 11;
constexpr size_t MaxReasonBytes = 4096;  // well under a pipe's buffer, so the child never blocks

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

[[noreturn]] void RunChild(const std::function<bool(std::string&)>& work, const GuardLimits& limits,
                           int reasonPipe) {
    LimitMemory(limits.memoryBytes);
    if (ChildHook()) ChildHook()();
    std::string reason;
    const bool produced = work(reason);
    if (!produced) {
        const size_t n = std::min(reason.size(), MaxReasonBytes);
        if (::write(reasonPipe, reason.data(), n) < 0) reason.clear();
    }
    // No atexit handlers and no flushing of the parent's buffered state.
    ::_exit(produced ? ProducedStatus : RefusedStatus);
}

// Waits for the child up to the time limit; false (child killed and reaped) when it ran over.
bool WaitWithin(pid_t child, std::chrono::seconds limit, int& status) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) return true;
        if (done < 0 && errno != EINTR) return true;  // nothing to wait for: treat as stopped
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
    ::kill(child, SIGKILL);
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return false;
}

std::string ReadReason(int fd) {
    std::string reason;
    char chunk[1024];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        reason.append(chunk, static_cast<size_t>(got));
    }
    return reason;
}

GuardedOutcome OutcomeOf(int status, const std::string& reason) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == ProducedStatus) return {true, {}};
    if (WIFEXITED(status) && WEXITSTATUS(status) == RefusedStatus)
        return {false, reason.empty() ? "The model's reader could not read it." : reason};
    if (WIFSIGNALED(status)) {
        const char* name = ::strsignal(WTERMSIG(status));
        return {false, "The model's reader crashed (signal " + std::to_string(WTERMSIG(status)) +
                           (name ? std::string(", ") + name : std::string()) + ")."};
    }
    return {false, "The model's reader stopped unexpectedly (exit status " +
                       std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")."};
}
#endif
}  // namespace

GuardLimits& ModelReadLimits() {
    static GuardLimits limits = ModelReaderLimits;
    return limits;
}

void SetGuardedChildHook(std::function<void()> hook) { ChildHook() = std::move(hook); }

GuardedOutcome RunGuarded(const std::function<bool(std::string& reason)>& work,
                          const GuardLimits& limits) {
#ifdef NORRIK_GUARD_FORK
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return {false, "The model's reader could not be started."};
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {false, "The model's reader could not be started."};
    }
    if (child == 0) {
        ::close(fds[0]);
        RunChild(work, limits, fds[1]);
    }
    ::close(fds[1]);
    int status = 0;
    const bool finished = WaitWithin(child, limits.time, status);
    const std::string reason = ReadReason(fds[0]);
    ::close(fds[0]);
    if (!finished)
        return {false, "The model's reader did not finish in " +
                           std::to_string(limits.time.count()) + " seconds."};
    return OutcomeOf(status, reason);
#else
    (void)work;
    (void)limits;
    return {true, {}};
#endif
}
