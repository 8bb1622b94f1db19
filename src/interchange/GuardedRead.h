#pragma once
// Runs a reader of outside bytes in a child process, with a time and a memory limit, so that a
// library that loops without end, crashes or allocates without bound on a hostile file stops
// only the child. The child gets each request and hands back its result as bytes through a
// socket; the caller checks them before it builds anything from them, as it would check a file.
//
// The child is started at the first request and kept for the requests after it, so its memory is
// already in place when the next model comes (a process new for each would pay again for every
// page the library touches). It is stopped after any request that did not produce a result (a
// refusal, a crash, a time-out, a result over the limit), when the limits or the test hook change,
// and it ends itself after a minute without requests, when the program ends, and with it.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

struct GuardLimits {
    std::chrono::seconds time;
    size_t memoryBytes;                    // room the child may take beyond the program's size
    size_t resultBytes = size_t{1} << 30;  // the largest result taken from the child
    bool operator==(const GuardLimits&) const = default;
};

inline constexpr GuardLimits ModelReaderLimits{std::chrono::seconds(20), size_t{4} << 30};

// The limits the model import uses; tests lower them.
GuardLimits& ModelReadLimits();

struct GuardedOutcome {
    bool produced = false;    // the child's work produced a result
    std::string_view result;  // the bytes it produced, valid until the next RunGuarded
    std::string reason;       // why not, when it did not
};

// What the child does with each request: puts its result into `result` and returns true, or
// returns false with the reason. One work per process (the child is started with it).
using GuardedWork = bool (*)(std::string_view request, std::string& result, std::string& reason);

// Runs the work on the request in the child within the limits. Where the platform cannot start a
// child, the work runs in this process. The result is received into a buffer kept for the next
// request (up to a size), so its pages are in place when the next model comes.
GuardedOutcome RunGuarded(GuardedWork work, std::string_view request, const GuardLimits& limits);

// For tests: called in the child before each request's work (to make it crash, hang or
// allocate). Setting it stops the child, so the next request starts one that calls it.
void SetGuardedChildHook(std::function<void()> hook);
