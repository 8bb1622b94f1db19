/*
 * Names, creates, recognises and removes the temporary files a save writes beside its target: a
 * dot, the target's name, ".saving" and six characters drawn from 62 letters and digits. Creation
 * opens exclusively, so a name already taken is never reused, and leftover removal also matches
 * the digit-only and bare forms.
 */
#include "scene/SavingFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <random>

namespace {
constexpr const char* SavingMark = ".saving";
constexpr size_t RandomLength = 6;
constexpr const char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string RandomLetters() {
    // Seeded once per thread from the system's random source, the clock and the process id, so
    // programs started together still draw different names.
    thread_local std::mt19937_64 generator{
        std::random_device{}() ^
        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<uint64_t>(::getpid())};
    // Letters holds 62 characters plus its terminating null, so the highest index drawn is 61.
    std::uniform_int_distribution<size_t> pick(0, sizeof Letters - 2);
    std::string text(RandomLength, 'A');
    for (char& c : text) c = Letters[pick(generator)];
    return text;
}

bool IsAlphanumeric(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

bool AllDigits(const std::string& text) {
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool AllAlphanumeric(const std::string& text) {
    for (char c : text)
        if (!IsAlphanumeric(c)) return false;
    return true;
}
}  // namespace

int CreateSavingFile(const std::string& folder, const std::string& name, std::string& path) {
    // As mkstemp: tries names until one is new (62^6 of them), but keeps the usual mode of a new
    // file, which mkstemp would narrow to 0600.
    constexpr int Attempts = 10000;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const std::string candidate = folder + "." + name + SavingMark + RandomLetters();
        const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a taken name is retried; any other failure returns -1 at once, with errno as open
        // left it.
        if (fd < 0 && errno == EEXIST) continue;
        if (fd >= 0) path = candidate;
        return fd;
    }
    return -1;
}

bool IsSavingFileOf(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + SavingMark;
    if (!entry.starts_with(prefix)) return false;
    const std::string rest = entry.substr(prefix.size());
    // An empty rest passes AllDigits, so ".a.saving" matches, as do ".a.saving12" and
    // ".a.savingX9kQ2b"; ".a.savingX9k" does not.
    return AllDigits(rest) || (rest.size() == RandomLength && AllAlphanumeric(rest));
}

void RemoveSavingLeftovers(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsSavingFileOf(entry->d_name, name)) continue;
        struct stat info {};
        // Only regular files are removed; a symbolic link or folder bearing such a name is left in
        // place.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}
