#include "scene/FileNotation.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <system_error>

#include "scene/SavingFiles.h"

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsFieldEnd(char c) { return c == ',' || IsLineEnd(c); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Whole numbers are decimal only: no "inf", "nan" or hexadecimal text.
bool StartsNumber(const char* p, const char* end) {
    if (p < end && (*p == '-' || *p == '+')) ++p;
    return p < end && (IsDigit(*p) || *p == '.');
}

// A float may also be one of the words for the values that are not finite ("inf", "nan").
bool StartsFloat(const char* p, const char* end) {
    if (StartsNumber(p, end)) return true;
    if (p < end && (*p == '-' || *p == '+')) ++p;
    return p < end && (*p == 'i' || *p == 'I' || *p == 'n' || *p == 'N');
}

// A decimal beyond the range of a float, as a plain reader takes it (strtof in the C locale:
// infinity, zero or the nearest tiny value, with its sign). False when no C locale can be made.
bool OutOfRangeFloat(const char* begin, const char* stop, float& value) {
    static const locale_t cLocale = ::newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    if (!cLocale) return false;
    const std::string text(begin, stop);
    value = ::strtof_l(text.c_str(), nullptr, cLocale);
    return true;
}

const char* SkipPlus(const char* p) { return *p == '+' ? p + 1 : p; }

// Where the next read starts when a value ended at `stop`: past the spaces and the comma after
// it. Null when more text follows in the same field, which then is not that value.
const char* AfterValue(const char* stop, const char* end) {
    while (stop < end && IsSpace(*stop)) ++stop;
    if (stop == end || IsLineEnd(*stop)) return stop;
    if (*stop == ',') return stop + 1;
    return nullptr;
}

// A whole number, or one written as a float ("3.0", "1E3") taken to the nearest whole number,
// halves to even. Returns where the next read starts, or null.
const char* ParseWhole(const char* begin, const char* end, int64_t& value) {
    const char* p = SkipPlus(begin);
    const auto [stop, ec] = std::from_chars(p, end, value);
    if (ec == std::errc()) {
        if (const char* next = AfterValue(stop, end)) return next;
    }
    double real = 0;
    const auto [realStop, realEc] = std::from_chars(p, end, real);
    if (realEc != std::errc() || !(std::fabs(real) < 9e18)) return nullptr;
    const char* next = AfterValue(realStop, end);
    if (next) value = static_cast<int64_t>(std::nearbyint(real));
    return next;
}
}  // namespace

bool NotationCanCarry(std::string_view name) {
    return name.find_first_of("\"\r\n") == std::string_view::npos;
}

// ---- writing ----

void NotationWriter::WriteInt(int32_t value) {
    char buffer[16];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    text_ += "\r\n";
}

void NotationWriter::WriteFloat(float value) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text_.append(buffer, result.ptr);
    text_ += "\r\n";
}

void NotationWriter::WriteString(std::string_view value) {
    assert(NotationCanCarry(value) && "a name that would not read back as itself");
    text_ += '"';
    text_ += value;
    text_ += "\"\r\n";
}

bool NotationWriter::SaveTo(const std::string& path) const { return ReplaceFile(path, text_); }

// ---- reading ----

NotationReader::NotationReader(std::string text) : text_(std::move(text)) {}

NotationReader NotationReader::OfFile(const std::string& path, size_t pieceBytes) {
    NotationReader reader;
    reader.piece_ = std::max<size_t>(pieceBytes, 1);
    reader.fd_ = OpenRegularFile(path);
    reader.opened_ = reader.fd_ >= 0;
    return reader;
}

NotationReader::~NotationReader() {
    if (fd_ >= 0) ::close(fd_);
}

NotationReader::NotationReader(NotationReader&& other) noexcept
    : text_(std::move(other.text_)),
      pos_(other.pos_),
      fd_(std::exchange(other.fd_, -1)),
      piece_(other.piece_),
      wholeFieldsEnd_(other.wholeFieldsEnd_),
      opened_(other.opened_),
      failed_(other.failed_),
      startChecked_(other.startChecked_) {}

void NotationReader::Stop(bool failed) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    failed_ = failed_ || failed;
    if (failed) {
        text_.clear();
        pos_ = 0;
    }
}

// Appends the next piece of the file, first dropping the text already read. False at the end.
bool NotationReader::Fill() {
    if (fd_ < 0) return false;
    if (pos_ > 0) {
        text_.erase(0, pos_);
        pos_ = 0;
    }
    const size_t before = text_.size();
    text_.resize(before + piece_);
    ssize_t got = 0;
    do {
        got = ::read(fd_, text_.data() + before, piece_);
    } while (got < 0 && errno == EINTR);
    text_.resize(before + static_cast<size_t>(std::max<ssize_t>(got, 0)));
    if (got > 0) {
        NoteLastLineEnd();
        return true;
    }
    Stop(got < 0);
    return false;
}

// Every field that starts before the last line end read so far ends before it, so only a field
// after it needs the look for its end (FieldComplete).
void NotationReader::NoteLastLineEnd() {
    size_t i = text_.size();
    while (i > pos_ && !IsLineEnd(text_[i - 1])) --i;
    wholeFieldsEnd_ = i;
}

// A UTF-8 byte-order mark is skipped. Text in UTF-16 (a UTF-16 mark, or a zero byte among the
// first two, as ASCII text in UTF-16 has, unless it follows a quote) is not the notation: the read
// fails at once rather than taking nothing from it.
void NotationReader::CheckStart() {
    startChecked_ = true;
    while (text_.size() - pos_ < 3 && Fill()) {
    }
    const std::string_view start = std::string_view(text_).substr(pos_, 3);
    if (start == "\xEF\xBB\xBF") {
        pos_ += 3;
        return;
    }
    const bool utf16Mark = start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF");
    // A quoted text may start with a zero byte of its own ("\"\0"), so a zero byte after a
    // quote is taken as the notation's.
    const bool zeroInFirstTwo = (!start.empty() && start[0] == '\0') ||
                                (start.size() > 1 && start[1] == '\0' && start[0] != '"');
    if (utf16Mark || zeroInFirstTwo) Stop(true);
}

inline void NotationReader::SkipBlanks() {
    if (!startChecked_) CheckStart();
    // Most values follow a line end and start the next line straight away.
    if (pos_ + 2 < text_.size() && text_[pos_] == '\r' && text_[pos_ + 1] == '\n' &&
        !IsSpace(text_[pos_ + 2]) && !IsLineEnd(text_[pos_ + 2])) {
        pos_ += 2;
        return;
    }
    for (;;) {
        while (pos_ < text_.size() && (IsSpace(text_[pos_]) || IsLineEnd(text_[pos_]))) ++pos_;
        if (pos_ < text_.size() || !Fill()) return;
    }
}

// Whether the text from pos_ holds the field's end: a separator after a bare value, or after a
// quoted one its closing quote and separator, or the line's end. `scanned` is where the look
// stopped, so the next look goes on from there.
bool NotationReader::FieldComplete(size_t& scanned) const {
    const bool quoted = text_[pos_] == '"';
    for (size_t i = std::max(scanned, pos_ + 1); i < text_.size(); ++i) {
        const char c = text_[i];
        if (IsLineEnd(c) || (!quoted && c == ',')) return true;
        if (!quoted || c != '"') continue;
        size_t after = i + 1;
        while (after < text_.size() && IsSpace(text_[after])) ++after;
        if (after == text_.size()) {  // the separator is still to come
            scanned = i;
            return false;
        }
        if (text_[after] == ',') return true;
    }
    scanned = text_.size();
    return false;
}

inline bool NotationReader::HaveField() {
    SkipBlanks();
    if (pos_ >= text_.size()) return false;
    if (pos_ < wholeFieldsEnd_) return true;
    size_t scanned = 0;
    while (fd_ >= 0 && !FieldComplete(scanned)) {
        if (text_.size() - pos_ > MaxValueBytes) {
            Stop(true);
            return false;
        }
        scanned -= pos_;  // Fill drops what was read before pos_
        if (!Fill()) break;
    }
    return true;
}

bool NotationReader::AtEnd() {
    SkipBlanks();
    return pos_ >= text_.size();
}

bool NotationReader::NextField(std::string_view& field, bool& readable) {
    if (!HaveField()) return false;
    const std::string_view all(text_);
    readable = true;
    if (all[pos_] != '"') {
        size_t stop = pos_;
        while (stop < all.size() && !IsFieldEnd(all[stop])) ++stop;
        field = all.substr(pos_, stop - pos_);
        while (!field.empty() && IsSpace(field.back())) field.remove_suffix(1);
        pos_ = stop < all.size() && all[stop] == ',' ? stop + 1 : stop;
        return true;
    }
    // The closing quote is the first one followed (after spaces) by a separator or the end.
    const size_t open = pos_ + 1;
    size_t i = open;
    for (; i < all.size() && !IsLineEnd(all[i]); ++i) {
        if (all[i] != '"') continue;
        const char* next = AfterValue(all.data() + i + 1, all.data() + all.size());
        if (next) {
            field = all.substr(open, i - open);
            pos_ = static_cast<size_t>(next - all.data());
            return true;
        }
    }
    // No closing quote before the line end: the rest of the line is one unreadable value.
    field = all.substr(open, i - open);
    readable = false;
    pos_ = i;
    return true;
}

void NotationReader::SkipField() {
    std::string_view field;
    bool readable = false;
    NextField(field, readable);
}

bool NotationReader::ReadFloat(float& slot) {
    if (!HaveField()) return false;
    const char* begin = text_.data() + pos_;
    const char* end = text_.data() + text_.size();
    if (StartsFloat(begin, end)) {
        float value = 0;
        const char* number = SkipPlus(begin);
        const auto [stop, ec] = std::from_chars(number, end, value);
        bool taken = ec == std::errc();
        if (ec == std::errc::result_out_of_range) taken = OutOfRangeFloat(number, stop, value);
        const char* next = taken ? AfterValue(stop, end) : nullptr;
        if (next) {
            pos_ = static_cast<size_t>(next - text_.data());
            slot = value;
            return true;
        }
    }
    SkipField();
    return false;
}

bool NotationReader::ReadWhole(int64_t& value, int64_t lowest, int64_t highest) {
    if (!HaveField()) return false;
    const char* begin = text_.data() + pos_;
    const char* end = text_.data() + text_.size();
    int64_t parsed = 0;
    const char* next = StartsNumber(begin, end) ? ParseWhole(begin, end, parsed) : nullptr;
    if (!next) {
        SkipField();
        return false;
    }
    pos_ = static_cast<size_t>(next - text_.data());
    if (parsed < lowest || parsed > highest) return false;
    value = parsed;
    return true;
}

bool NotationReader::ReadInt16(int16_t& slot) {
    int64_t value = 0;
    if (!ReadWhole(value, INT16_MIN, INT16_MAX)) return false;
    slot = static_cast<int16_t>(value);
    return true;
}

bool NotationReader::ReadInt32(int32_t& slot) {
    int64_t value = 0;
    if (!ReadWhole(value, INT32_MIN, INT32_MAX)) return false;
    slot = static_cast<int32_t>(value);
    return true;
}

bool NotationReader::ReadString(std::string& slot) {
    std::string_view field;
    bool readable = false;
    if (!NextField(field, readable) || !readable) return false;
    slot.assign(field);
    return true;
}

// ---- files ----

namespace {
bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool IsRegularFile(const struct stat& info) { return S_ISREG(info.st_mode); }

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The path with every symbolic link of its last part followed, as opening it would; a link to
// nothing gives the path it points at. False for a loop of links.
bool FollowLinks(std::string path, std::string& target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = std::move(path);
            return true;
        }
        std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<size_t>(length) >= link.size()) return false;
        link.resize(static_cast<size_t>(length));
        path = link.starts_with('/') ? link : FolderOf(path) + link;
    }
    return false;
}

// A file its owner may not write is write-protected, also to root, who could write it anyway:
// a person who made a file read-only expects a save to refuse it.
bool IsWriteProtected(const std::string& path, const struct stat& info) {
    return (info.st_mode & S_IWUSR) == 0 ||
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}
}  // namespace

int OpenRegularFile(const std::string& path) {
    if (path.empty()) return -1;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !IsRegularFile(info)) return -1;
    // Opening a named pipe for reading waits for a writer; without waiting, a pipe put in the
    // file's place since the look above is still refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, &info) != 0 || !IsRegularFile(info)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool ReadWholeFile(const std::string& path, std::string& text) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    std::string content;
    if (ok) content.resize(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    while (ok) {
        if (filled == content.size()) content.resize(content.size() + 4096);  // grew meanwhile
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) ok = false;
        if (got <= 0) break;
        filled += static_cast<size_t>(got);
    }
    ::close(fd);
    if (!ok) return false;
    content.resize(filled);
    text = std::move(content);
    return true;
}

FileReplacement::FileReplacement(std::string path) : path_(std::move(path)) {}

FileReplacement::~FileReplacement() { Discard(); }

void FileReplacement::Discard() {
    if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

bool FileReplacement::Write(std::string_view content) {
    Discard();
    if (path_.empty() || path_.back() == '/' || !FollowLinks(path_, target_)) return false;
    struct stat info {};
    const bool exists = ::stat(target_.c_str(), &info) == 0;
    if (exists && (!IsRegularFile(info) || IsWriteProtected(target_, info))) return false;

    const std::string folder = FolderOf(target_);
    const std::string name = target_.substr(folder.size());
    std::string temp;
    const int fd = CreateSavingFile(folder, name, temp);
    if (fd < 0) return false;
    tempPath_ = temp;
    // The old file's permissions, before any content, so a private file is never readable to
    // others on its way.
    const bool ok = (!exists || ::fchmod(fd, info.st_mode & 0777) == 0) && WriteAll(fd, content) &&
                    ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok) {
        Discard();
        return false;
    }
    return true;
}

bool FileReplacement::Commit() {
    if (tempPath_.empty()) return false;
    if (::rename(tempPath_.c_str(), target_.c_str()) != 0) {
        Discard();
        return false;
    }
    tempPath_.clear();
    const std::string folder = FolderOf(target_);
    RemoveSavingLeftovers(folder, target_.substr(folder.size()));
    return true;
}

bool CanReplaceFile(const std::string& path) {
    std::string target;
    if (path.empty() || path.back() == '/' || !FollowLinks(path, target)) return false;
    struct stat info {};
    if (::stat(target.c_str(), &info) == 0 &&
        (!IsRegularFile(info) || IsWriteProtected(target, info)))
        return false;
    const std::string folder = FolderOf(target);
    return ::faccessat(AT_FDCWD, folder.empty() ? "." : folder.c_str(), W_OK | X_OK, AT_EACCESS) ==
           0;
}

bool ReplaceFile(const std::string& path, std::string_view content) {
    FileReplacement file(path);
    return file.Write(content) && file.Commit();
}
