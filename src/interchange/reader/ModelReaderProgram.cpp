/*
 * Sets up the reader process and serves framed requests over descriptor 3 until the editor closes
 * it. RunModelReader checks the arguments, ties the process's life to its parent, closes every
 * other inherited descriptor, and caps the address space and Qt's picture allocations. It then
 * loops. Each request is a 64-bit length followed by that many bytes, and one ModelReaderState
 * serves them all, keeping the model between requests. Each answer is a one-byte flag, a 64-bit
 * length, and either the answer or the clipped reason.
 */
#include "interchange/reader/ModelReaderProgram.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QImageReader>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "interchange/reader/ModelReaderServe.h"

#if defined(__SANITIZE_ADDRESS__)
#define NORRIK_READER_NO_MEMORY_LIMIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define NORRIK_READER_NO_MEMORY_LIMIT 1
#endif
#endif

namespace {
// The editor hands the socket over as descriptor 3, and every descriptor above it is closed at
// start.
constexpr int Socket = 3;
constexpr int UsageStatus = 2;
constexpr int UnsentStatus = 12;  // an answer could not be handed over
// This is 512 MB. A larger declared request size ends the loop instead of being allocated.
constexpr size_t MaxRequestBytes = size_t{512} << 20;
// A failure's reason is clipped to this many bytes before it is sent; answers are never clipped.
constexpr size_t MaxReasonBytes = 4096;
// Qt's own bound on one decoded picture, in MB (the process's limit bounds all of them).
constexpr int PictureAllocationMB = 1024;

#ifndef NORRIK_READER_NO_MEMORY_LIMIT
// The address space the process holds now, from /proc (0 where there is none).
size_t AddressSpaceInUse() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t got = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (got <= 0) return 0;
    // The first field of statm is the program's size in pages. For example, "4000 …" with
    // 4096-byte pages gives 16384000 bytes.
    return std::strtoull(text, nullptr, 10) * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
}

void LimitMemory(size_t budget) {
    // The limit is the address space in use now plus the budget, so the budget counts only what is
    // mapped from here on. With 300 MB in use and --memory 1073741824, the limit is about 1.3 GB.
    const rlim_t limit = AddressSpaceInUse() + budget;
    const rlimit room{limit, limit};
    ::setrlimit(RLIMIT_AS, &room);
}
#else
// The sanitizer's shadow memory takes far more address space than any limit; there is none.
void LimitMemory(size_t) {}
#endif

// Loops until all the bytes arrive and retries on EINTR. End of file or any other error gives
// false, which ends the request loop.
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

// Same loop for writing; any failure makes the caller exit with UnsentStatus.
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

// Accepts exactly "--parent <pid> --memory <bytes>". Each number must be consumed fully and be
// positive, so "--memory 0" or "--parent 12x" is refused.
bool Arguments(int argc, char** argv, pid_t& parent, size_t& memory) {
    if (argc != 5 || std::strcmp(argv[1], "--parent") != 0 || std::strcmp(argv[3], "--memory") != 0)
        return false;
    char* end = nullptr;
    parent = static_cast<pid_t>(std::strtol(argv[2], &end, 10));
    if (*end) return false;
    memory = std::strtoull(argv[4], &end, 10);
    return !*end && parent > 0 && memory > 0;
}
}  // namespace

int RunModelReader(int argc, char** argv, ReaderRequestHook hook) {
    pid_t parent = 0;
    size_t memory = 0;
    if (!Arguments(argc, argv, parent, memory)) {
        static const char usage[] =
            "norrik-model-reader is started by NorrikCAD to read 3D models; it is not run by "
            "hand.\n";
        (void)!::write(2, usage, sizeof usage - 1);
        return UsageStatus;
    }
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the editor
    // The editor may have died before the prctl took effect, leaving another process as the
    // parent. Checking here closes that gap, and the reader leaves quietly.
    if (::getppid() != parent) return 0;
    ::close_range(Socket + 1, ~0u, 0);  // nothing of the editor's but the socket
    ::signal(SIGPIPE, SIG_IGN);
    // Set before any request is read, so all model parsing runs under the limit.
    LimitMemory(memory);
    QImageReader::setAllocationLimit(PictureAllocationMB);

    // One state serves the whole session, so Simplify and Textures work on the model the last read
    // kept.
    ModelReaderState state;
    std::string request, answer, reason;
    for (;;) {
        uint64_t size = 0;
        // The length is in host byte order. A short read or an oversized length ends the session
        // like a closed socket.
        if (!ReadAll(Socket, &size, sizeof size) || size > MaxRequestBytes) break;
        request.resize(size);
        if (!ReadAll(Socket, request.data(), request.size())) break;
        if (hook) hook(request);
        answer.clear();
        reason.clear();
        // The flag is 1 with the answer and 0 with the reason. The reason may be empty for a
        // request Serve does not understand.
        const uint8_t produced = state.Serve(request, answer, reason) ? 1 : 0;
        const std::string& bytes = produced ? answer : reason;
        // A 10000-byte reason, for example, is sent with length 4096 and only its first 4096
        // bytes.
        const uint64_t length = produced ? bytes.size() : std::min(bytes.size(), MaxReasonBytes);
        // After a failed write the editor holds a partial frame, so the process exits at once
        // rather than run out of step.
        if (!WriteAll(Socket, &produced, 1) || !WriteAll(Socket, &length, sizeof length) ||
            !WriteAll(Socket, bytes.data(), length))
            ::_exit(UnsentStatus);
    }
    // The editor closed its end: no atexit handlers, no flushing.
    ::_exit(0);
}
