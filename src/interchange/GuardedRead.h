#pragma once
// Runs a reader of outside bytes in a child process first, with a time and a memory limit, so that
// a library that loops without end, crashes or allocates without bound on a hostile file stops
// only the child. The child's work only says whether it produced a result; the caller then reads
// for real in its own process once the child has finished.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

struct GuardLimits {
    std::chrono::seconds time;
    size_t memoryBytes;  // room the child may take beyond what the program already holds
};

inline constexpr GuardLimits ModelReaderLimits{std::chrono::seconds(20), size_t{4} << 30};

// The limits the model import uses; tests lower them.
GuardLimits& ModelReadLimits();

struct GuardedOutcome {
    bool produced = false;  // the child finished and its work produced a result
    std::string reason;     // why not, when it did not
};

// The work returns true when it produced its result, false with the reason. Where the platform
// cannot start a child, nothing is run and the outcome is "produced".
GuardedOutcome RunGuarded(const std::function<bool(std::string& reason)>& work,
                          const GuardLimits& limits);

// For tests: called in the child before its work (to make it crash, hang or allocate).
void SetGuardedChildHook(std::function<void()> hook);
