#pragma once
// A named pipe in a test folder, and a watchdog for code that must never wait on one: opening a
// pipe for reading waits until someone opens it for writing, which would hang the test.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

// Runs `work`; true when it finished within a few seconds. Otherwise whatever waits on one of the
// pipes is let go (a writer comes and leaves at once) before false is returned.
template <class Work>
bool FinishesWithoutWaitingOn(const std::vector<std::string>& pipes, Work work) {
    std::future<void> done = std::async(std::launch::async, work);
    if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
    while (done.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready) {
        for (const std::string& pipe : pipes) {
            const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) ::close(fd);
        }
    }
    return false;
}

// The same for work that must run on the calling thread (widgets): a watchdog thread lets go
// whatever waits on the pipes after a few seconds. True when the work never had to be let go.
template <class Work>
bool FinishesHereWithoutWaitingOn(const std::vector<std::string>& pipes, Work work) {
    std::atomic<bool> done{false};
    std::future<bool> watchdog = std::async(std::launch::async, [&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (done) return true;
        while (!done) {
            for (const std::string& pipe : pipes) {
                const int fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    });
    work();
    done = true;
    return watchdog.get();
}

class NamedPipe {
public:
    explicit NamedPipe(std::string path) : path_(std::move(path)) {
        made_ = ::mkfifo(path_.c_str(), 0666) == 0;
    }
    bool Made() const { return made_; }
    const std::string& Path() const { return path_; }

    template <class Work>
    bool FinishesWithoutWaiting(Work work) const {
        return FinishesWithoutWaitingOn({path_}, work);
    }
    template <class Work>
    bool FinishesHereWithoutWaiting(Work work) const {
        return FinishesHereWithoutWaitingOn({path_}, work);
    }

private:
    std::string path_;
    bool made_ = false;
};
