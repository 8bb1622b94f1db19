#include "interchange/ExportWrite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>

#include <algorithm>
#include <cerrno>

#include <QDir>
#include <QStandardPaths>

#include "scene/FileNotation.h"
#include "scene/SavingFiles.h"
#include "scene/SceneFiles.h"
#include "workspace/KeptSettings.h"

namespace {
bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// A new temporary file beside path holding the bytes, with the permissions of the file it will
// replace (set before any byte, so a private file is never readable to others on its way).
// Empty on failure.
std::string WriteTemporary(const std::string& path, std::string_view bytes) {
    std::string temp;
    const int fd = CreateSavingFile(DirOf(path), FileTitle(path), temp);
    if (fd < 0) return {};
    struct stat old {};
    const bool keepMode = ::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const bool ok = (!keepMode || ::fchmod(fd, old.st_mode & 0777) == 0) && WriteAll(fd, bytes) &&
                    ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        ::unlink(temp.c_str());
        return {};
    }
    return temp;
}

// Moves temp to path only when nothing stands there (something that appeared since the look
// before is not replaced unasked). Where the file system offers neither renameat2's no-replace
// nor hard links, a plain rename after a last look.
bool RenameIntoNothing(const std::string& temp, const std::string& path) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    if (::link(temp.c_str(), path.c_str()) == 0) {
        ::unlink(temp.c_str());
        return true;
    }
    if (errno != EPERM && errno != ENOTSUP) return false;
    struct stat info {};
    return ::lstat(path.c_str(), &info) != 0 && errno == ENOENT &&
           ::rename(temp.c_str(), path.c_str()) == 0;
}

// One file on its way: its temporary name, and once it is in place, where the file it replaced
// went (empty when there was none).
struct Placing {
    std::string path, temp, replaced;
    bool placed = false;
};

// Puts the new file in place of the regular file at path; the old one ends under a temporary
// name of its own. An exchange of the two names where the file system offers it, so the path
// never stands empty; else the old file is moved aside first.
bool ReplaceKeepingOld(Placing& file) {
    if (::renameat2(AT_FDCWD, file.temp.c_str(), AT_FDCWD, file.path.c_str(), RENAME_EXCHANGE) ==
        0) {
        file.replaced = file.temp;
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    std::string aside;
    const int fd = CreateSavingFile(DirOf(file.path), FileTitle(file.path), aside);
    if (fd < 0) return false;
    ::close(fd);
    if (::rename(file.path.c_str(), aside.c_str()) != 0) {
        ::unlink(aside.c_str());
        return false;
    }
    if (::rename(file.temp.c_str(), file.path.c_str()) != 0) {
        ::rename(aside.c_str(), file.path.c_str());
        return false;
    }
    file.replaced = aside;
    return true;
}

bool Place(Placing& file) {
    switch (ExportTargetAt(file.path)) {
        case ExportTargetKind::Nothing:
            file.placed = RenameIntoNothing(file.temp, file.path);
            break;
        case ExportTargetKind::File:
            file.placed = ReplaceKeepingOld(file);
            break;
        default:  // anything else appeared since the look before
            return false;
    }
    return file.placed;
}

// Takes the placed files out again and puts back what they replaced, the last first. An old
// file that cannot be put back stays under its temporary name rather than be lost.
void PutBack(std::vector<Placing>& files) {
    for (auto file = files.rbegin(); file != files.rend(); ++file) {
        if (file->placed && file->replaced.empty()) ::unlink(file->path.c_str());
        if (file->placed && !file->replaced.empty())
            ::rename(file->replaced.c_str(), file->path.c_str());
        if (!file->placed && !file->temp.empty()) ::unlink(file->temp.c_str());
    }
}

// Everything is in place: the files replaced go.
void RemoveReplaced(const std::vector<Placing>& files) {
    for (const Placing& file : files)
        if (!file.replaced.empty()) ::unlink(file.replaced.c_str());
}

bool IsDigits(std::string_view text) {
    if (text.empty()) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

bool IsQuoted(std::string_view text) {
    return text.size() >= 2 && text.front() == '"' && text.back() == '"' &&
           text.substr(1, text.size() - 2).find('"') == std::string_view::npos;
}

std::string& LastFolder() {
    static std::string folder;
    return folder;
}

bool IsFolderAt(const std::string& path) {
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

ExportTargetKind ExportTargetAt(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? ExportTargetKind::Nothing : ExportTargetKind::Special;
    if (S_ISLNK(info.st_mode)) return ExportTargetKind::Link;
    if (S_ISDIR(info.st_mode)) return ExportTargetKind::Folder;
    if (!S_ISREG(info.st_mode)) return ExportTargetKind::Special;
    // As writing the file itself would be: a file its owner may not write is not replaced.
    const bool writable =
        (info.st_mode & S_IWUSR) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
    return writable ? ExportTargetKind::File : ExportTargetKind::WriteProtected;
}

std::string RefusalReason(ExportTargetKind kind) {
    switch (kind) {
        case ExportTargetKind::WriteProtected:
            return "the file is write-protected";
        case ExportTargetKind::Link:
            return "a link stands there, and the export never writes through a link";
        case ExportTargetKind::Folder:
            return "a folder stands there";
        case ExportTargetKind::Special:
            return "something that is no file (a named pipe or a device) stands there";
        default:
            return {};
    }
}

std::string WriteAllOrNothing(const std::vector<FileToWrite>& files) {
    std::vector<Placing> placing;
    placing.reserve(files.size());
    std::string failed;
    for (const FileToWrite& file : files) {
        placing.push_back({file.path, WriteTemporary(file.path, file.bytes), {}});
        if (placing.back().temp.empty()) {
            failed = file.path;
            break;
        }
    }
    for (size_t i = 0; failed.empty() && i < placing.size(); ++i)
        if (!Place(placing[i])) failed = placing[i].path;
    if (failed.empty())
        RemoveReplaced(placing);
    else
        PutBack(placing);
    return failed;
}

bool HoldsAScene(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    std::string head(4096, '\0');
    ssize_t got = 0;
    do {
        got = ::read(fd, head.data(), head.size());
    } while (got < 0 && errno == EINTR);
    ::close(fd);
    head.resize(static_cast<size_t>(std::max<ssize_t>(got, 0)));
    std::vector<std::string_view> lines;
    std::string_view rest = head;
    while (lines.size() < 3) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return false;
        std::string_view line = rest.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        rest.remove_prefix(end + 1);
    }
    return IsDigits(lines[0]) && IsQuoted(lines[1]) && IsQuoted(lines[2]);
}

std::string ExportDialogFolder() {
    if (IsFolderAt(LastFolder())) return LastFolder();
    if (const std::string kept = LastFolder("Exports", {}); IsFolderAt(kept)) return kept;
    const std::string documents =
        QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation).toStdString();
    return IsFolderAt(documents) ? documents : QDir::homePath().toStdString();
}

void RememberExportFolder(const std::string& chosenPath) {
    std::string folder = DirOf(chosenPath);
    if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    if (!folder.empty()) LastFolder() = folder;
    NoteLastFolder("Exports", chosenPath);  // kept for the next run
}

std::string LastExportFolder() { return LastFolder(); }

void SetLastExportFolder(const std::string& folder) { LastFolder() = folder; }
