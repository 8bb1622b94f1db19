#include "export/GameFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>
#include <string_view>

#include "scene/AppFolder.h"
#include "scene/SceneFiles.h"

namespace {
constexpr std::string_view TemporaryMark = ".norrik-partial";

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Copies everything left to read from `in` into `out`.
bool CopyAll(int in, int out) {
    char buffer[65536];
    while (true) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return got == 0;
        if (!WriteAll(out, std::string_view(buffer, static_cast<size_t>(got)))) return false;
    }
}

// The permission bits of the regular file at path (a link is not followed), or none.
std::optional<mode_t> ModeOf(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return info.st_mode & 0777;
}

// A new temporary file beside path, its content written by `fill`, flushed to the disk when
// asked. It gets `mode` (a read-only file stays read-only), set before any content; without one,
// the usual mode of a new file. Empty on failure.
std::string MakeTemporary(const std::string& path, const std::function<bool(int)>& fill,
                          bool flush = true, std::optional<mode_t> mode = std::nullopt) {
    const std::string folder = DirOf(path);
    const std::string name = FileTitle(path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temp = folder + "." + name + std::string(TemporaryMark) +
                                 (attempt ? std::to_string(attempt) : "");
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return {};
        const bool ok =
            (!mode || ::fchmod(fd, *mode) == 0) && fill(fd) && (!flush || ::fsync(fd) == 0);
        if (::close(fd) != 0 || !ok) {
            ::unlink(temp.c_str());
            return {};
        }
        return temp;
    }
    return {};
}

// The file that takes path's place keeps the mode of the one it replaces.
std::string WriteTemporary(const std::string& path, std::string_view content, bool flush = true) {
    return MakeTemporary(
        path, [content](int fd) { return WriteAll(fd, content); }, flush, ModeOf(path));
}

// A temporary file beside `to` holding a copy of what is left to read of the file open at `in`,
// copied piece by piece so that no file size can exhaust the memory, with the given mode. Empty
// on failure.
std::string CopyToTemporary(int in, const std::string& to, std::optional<mode_t> mode,
                            bool flush = true) {
    return MakeTemporary(
        to, [in](int out) { return CopyAll(in, out); }, flush, mode);
}

// A copy of the regular file `from` (a backup, or a backup put back) with its mode.
std::string CopyToTemporary(const std::string& from, const std::string& to) {
    const int in = OpenGameFile(from);
    if (in < 0) return {};
    struct stat info {};
    const std::string temp =
        ::fstat(in, &info) == 0 ? CopyToTemporary(in, to, info.st_mode & 0777) : std::string();
    ::close(in);
    return temp;
}

// Moves temp to path only when nothing stands there: renameat2 with no-replace, or, where the
// file system does not offer it, a hard link (which fails on an existing name) and the temporary
// name removed. A plain rename would replace a backup that appeared meanwhile.
bool CommitWithoutReplacing(const std::string& temp, const std::string& path, bool& existed) {
    existed = false;
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno == EEXIST) {
        existed = true;
        return false;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(temp.c_str(), path.c_str()) != 0) {
        existed = errno == EEXIST;
        return false;
    }
    ::unlink(temp.c_str());
    return true;
}
}  // namespace

std::string GameEntry(const std::string& folder, const std::string& name) {
    const std::string exact = JoinPath(folder, name);
    // A link standing at the exact name is the entry, even when it leads nowhere.
    return EntryExists(exact) ? exact : FindInFolder(folder, name);
}

bool EntryExists(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0;
}

EntryKind KindAt(const std::string& path) {
    struct stat info {};
    if (path.empty() || ::lstat(path.c_str(), &info) != 0) return EntryKind::Nothing;
    if (S_ISREG(info.st_mode)) return EntryKind::File;
    return S_ISDIR(info.st_mode) ? EntryKind::Folder : EntryKind::Other;
}

int OpenGameFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadGameFile(const std::string& path, std::string& text, size_t limit) {
    const int fd = OpenGameFile(path);
    if (fd < 0) return false;
    std::string content;
    bool ok = true;
    char buffer[65536];
    while (ok) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        content.append(buffer, static_cast<size_t>(got));
        ok = content.size() <= limit;
    }
    ::close(fd);
    if (ok) text = std::move(content);
    return ok;
}

std::optional<bool> GameFileHolds(const std::string& path, std::string_view content) {
    const int fd = OpenGameFile(path);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<bool> same;
    if (::fstat(fd, &info) == 0) same = static_cast<size_t>(info.st_size) == content.size();
    char buffer[65536];
    while (same == true) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) same.reset();
        if (got <= 0) break;
        const size_t size = static_cast<size_t>(got);
        same = size <= content.size() && std::memcmp(buffer, content.data(), size) == 0;
        content.remove_prefix(std::min(size, content.size()));
    }
    ::close(fd);
    if (same == true && !content.empty()) same = false;  // the file grew shorter meanwhile
    return same;
}

namespace {
// Reads up to `size` bytes, fewer only at the file's end; -1 when a read fails.
ssize_t ReadFull(int fd, char* buffer, size_t size) {
    size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(fd, buffer + filled, size - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return -1;
        if (got == 0) break;
        filled += static_cast<size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}
}  // namespace

std::optional<bool> GameFileHoldsCopyOf(const std::string& path, int source) {
    const int fd = OpenGameFile(path);
    if (fd < 0) return std::nullopt;
    static constexpr size_t Piece = 65536;
    std::vector<char> mine(Piece), theirs(Piece);
    std::optional<bool> same;
    while (true) {
        const ssize_t a = ReadFull(fd, mine.data(), Piece);
        const ssize_t b = ReadFull(source, theirs.data(), Piece);
        if (a < 0 || b < 0) break;
        if (a != b || std::memcmp(mine.data(), theirs.data(), static_cast<size_t>(a)) != 0) {
            same = false;
            break;
        }
        if (a == 0) {
            same = true;
            break;
        }
    }
    ::close(fd);
    return same;
}

bool IsFolder(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool SameFolder(const std::string& a, const std::string& b) {
    struct stat first {
    }, second{};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           S_ISDIR(first.st_mode) && first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool WriteGameFile(const std::string& path, const std::string& content) {
    if (IsFolder(path)) return false;
    const std::string temp = WriteTemporary(path, content);
    if (temp.empty()) return false;
    // rename replaces a link at path itself, never the file the link points to.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

bool CopyGameFile(const std::string& from, const std::string& to) {
    if (IsFolder(to)) return false;
    const std::string temp = CopyToTemporary(from, to);
    if (temp.empty()) return false;
    if (::rename(temp.c_str(), to.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

BackupResult BackupGameFile(const std::string& from, const std::string& to) {
    switch (KindAt(to)) {
        case EntryKind::File:
            return BackupResult::AlreadyThere;
        case EntryKind::Nothing:
            break;
        default:
            return BackupResult::Blocked;
    }
    switch (KindAt(from)) {
        case EntryKind::Nothing:
            return BackupResult::NoOriginal;
        case EntryKind::File:
            break;
        default:
            return BackupResult::NotAFile;
    }
    const std::string temp = CopyToTemporary(from, to);
    if (temp.empty()) return BackupResult::Failed;
    bool existed = false;
    if (CommitWithoutReplacing(temp, to, existed)) return BackupResult::Made;
    ::unlink(temp.c_str());
    // Whatever appeared at `to` meanwhile is not known to be a copy of `from`.
    return existed ? BackupResult::Blocked : BackupResult::Failed;
}

StagedFiles::~StagedFiles() {
    for (const Staged& file : staged_) ::unlink(file.temp.c_str());
}

bool StagedFiles::Stage(const std::string& path, std::string_view content) {
    if (IsFolder(path)) return false;
    const std::string temp = WriteTemporary(path, content, false);
    if (temp.empty()) return false;
    staged_.push_back({temp, path});
    return true;
}

bool StagedFiles::StageCopy(const std::string& path, int from) {
    if (IsFolder(path)) return false;
    const std::string temp = CopyToTemporary(from, path, ModeOf(path), false);
    if (temp.empty()) return false;
    staged_.push_back({temp, path});
    return true;
}

void StagedFiles::StageRemoval(const std::string& path) { removals_.push_back(path); }

// One flush of each file system that holds staged files costs far less than one a file.
bool StagedFiles::FlushAll() const {
    std::vector<dev_t> flushed;
    for (const Staged& file : staged_) {
        struct stat info {};
        if (::stat(file.temp.c_str(), &info) != 0) return false;
        if (std::find(flushed.begin(), flushed.end(), info.st_dev) != flushed.end()) continue;
        const int fd = ::open(file.temp.c_str(), O_RDONLY | O_CLOEXEC);
        const bool ok = fd >= 0 && ::syncfs(fd) == 0;
        if (fd >= 0) ::close(fd);
        if (!ok) return false;
        flushed.push_back(info.st_dev);
    }
    return true;
}

std::vector<std::string> StagedFiles::CommitAll() {
    std::vector<std::string> failed;
    const bool flushed = FlushAll();
    for (const Staged& file : staged_) {
        // rename replaces a link at the path itself, never the file the link points to.
        if (!flushed || ::rename(file.temp.c_str(), file.path.c_str()) != 0) {
            ::unlink(file.temp.c_str());
            failed.push_back(file.path);
        }
    }
    for (const std::string& path : removals_)
        if (!flushed || !RemoveGameFile(path)) failed.push_back(path);
    staged_.clear();
    removals_.clear();
    return failed;
}

bool RemoveGameFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool IsOwnTemporaryFile(const std::string& entry, const std::string& name) {
    const std::string prefix = "." + name + std::string(TemporaryMark);
    if (!entry.starts_with(prefix)) return false;
    const std::string_view number = std::string_view(entry).substr(prefix.size());
    return std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool RemoveBackupFolder(const std::string& folder, const std::set<std::string>& written,
                        std::vector<std::string>& left) {
    left.clear();
    auto ownTemporary = [&](const std::string& entry) {
        if (KindAt(JoinPath(folder, entry)) != EntryKind::File) return false;
        return std::any_of(written.begin(), written.end(), [&](const std::string& name) {
            return IsOwnTemporaryFile(entry, name);
        });
    };
    if (DIR* dir = ::opendir(folder.c_str())) {
        std::vector<std::string> names;
        while (const dirent* entry = ::readdir(dir)) names.emplace_back(entry->d_name);
        ::closedir(dir);
        for (const std::string& name : names) {
            if (name == "." || name == "..") continue;
            if (ownTemporary(name) && ::unlink(JoinPath(folder, name).c_str()) == 0) continue;
            left.push_back(name);
        }
    }
    if (::rmdir(folder.c_str()) == 0) return true;
    if (left.empty()) left.push_back(FileTitle(folder));
    return false;
}
