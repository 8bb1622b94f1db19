/*
 * Keeps a journal of what one import writes, so that the writes can be taken back. It records
 * texture bitmaps added to the textures folder, and library files with the bytes they held before.
 * Begin creates and locks the journal file, NoteBitmap and NoteLibrary append a synced record
 * each, and Finish removes the journal. TakeBack, or a destructor reached without Finish, undoes
 * the recorded writes. At start-up, RemoveUnfinishedImports takes back every journal left by a
 * program that ended mid-import, skipping any still locked by a running import. A file is restored
 * or deleted only while it still holds exactly the bytes the import wrote.
 */
#include "interchange/ImportJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "appearance/LibraryFiles.h"
#include "scene/AppFolder.h"
#include "scene/FileNotation.h"
#include "scene/SavingFiles.h"
#include "scene/SceneFiles.h"
#include "workspace/Autosave.h"

namespace {
// Every journal starts with exactly this line; a file without it is neither taken back nor
// removed.
constexpr std::string_view Header = "NorrikCAD import journal 1\n";
constexpr std::string_view JournalPrefix = ".import-";
constexpr std::string_view JournalSuffix = ".journal";
constexpr std::string_view UnfinishedSuffix = ".journal.new";

// Called by ObserveImportWrite with each path written, when one is set.
void (*writeObserver)(const std::string&) = nullptr;

// Bitmap names are compared in lower case, so "Wood.PNG" and "wood.png" count as the same name.
std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Loops over partial writes; an error other than EINTR, or a write of zero, fails.
bool WriteAllTo(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

// An fsync of the folder makes a creation or rename in it durable; failure to open it is ignored.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// ---- reading the records ----

class RecordReader {
public:
    explicit RecordReader(std::string_view text) : text_(text) {}

    bool AtEnd() const { return pos_ >= text_.size(); }

    // Takes the text up to the next space or newline without consuming the delimiter. It fails on
    // an empty word, or when no delimiter follows.
    bool Word(std::string_view& word) {
        const size_t end = text_.find_first_of(" \n", pos_);
        if (end == std::string_view::npos || end == pos_) return false;
        word = text_.substr(pos_, end - pos_);
        pos_ = end;
        return true;
    }
    // Needs exactly one space first, and the whole word must be a decimal number that fits
    // uint64_t, so "12x" and "-1" fail.
    bool Number(uint64_t& value) {
        if (!Skip(' ')) return false;
        std::string_view word;
        if (!Word(word)) return false;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        return error == std::errc() && end == word.data() + word.size();
    }
    bool Bytes(uint64_t count, std::string& out) {
        // The count is checked against the remaining length by subtraction, so a huge count fails
        // instead of overflowing pos_.
        if (count > text_.size() - pos_) return false;
        out.assign(text_.substr(pos_, static_cast<size_t>(count)));
        pos_ += static_cast<size_t>(count);
        return true;
    }
    bool Skip(char c) {
        if (pos_ >= text_.size() || text_[pos_] != c) return false;
        ++pos_;
        return true;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
};

// After the word "bitmap" comes " <size> <sum> <name length>\n", the name, then "\n". For example,
// " 5 77 8\nwood.png\n" records wood.png, 5 bytes long.
bool ReadBitmapRecord(RecordReader& in, ImportJournalContent& out) {
    JournalBitmap bitmap;
    uint64_t nameSize = 0;
    if (!in.Number(bitmap.size) || !in.Number(bitmap.sum) || !in.Number(nameSize) ||
        !in.Skip('\n') || !in.Bytes(nameSize, bitmap.name) || !in.Skip('\n'))
        return false;
    out.bitmaps.push_back(std::move(bitmap));
    return true;
}

// After the word "library" come four numbers and a newline, then the path and the earlier bytes
// back to back, then "\n". The lengths alone separate them, so the earlier bytes may hold any
// byte, newlines included.
bool ReadLibraryRecord(RecordReader& in, ImportJournalContent& out) {
    JournalLibrary library;
    uint64_t pathSize = 0, beforeSize = 0;
    if (!in.Number(library.afterSize) || !in.Number(library.afterSum) || !in.Number(pathSize) ||
        !in.Number(beforeSize) || !in.Skip('\n') || !in.Bytes(pathSize, library.path) ||
        !in.Bytes(beforeSize, library.before) || !in.Skip('\n'))
        return false;
    out.libraries.push_back(std::move(library));
    return true;
}

std::string BitmapRecord(const JournalBitmap& b) {
    return "bitmap " + std::to_string(b.size) + " " + std::to_string(b.sum) + " " +
           std::to_string(b.name.size()) + "\n" + b.name + "\n";
}

std::string LibraryRecord(const JournalLibrary& l) {
    return "library " + std::to_string(l.afterSize) + " " + std::to_string(l.afterSum) + " " +
           std::to_string(l.path.size()) + " " + std::to_string(l.before.size()) + "\n" + l.path +
           l.before + "\n";
}

// ---- taking back ----

bool FileHolds(const std::string& path, uint64_t size, uint64_t sum) {
    // lstat means a link never matches. The size is compared before the whole file is read and
    // summed with RecoverySum.
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) != size)
        return false;
    std::string bytes;
    return ReadWholeFile(path, bytes) && bytes.size() == size && RecoverySum(bytes) == sum;
}

bool IsLibraryPlace(const std::string& path) {
    const std::string name = FileTitle(path);
    // A library is restored only when it has a plain name directly inside the textures or
    // materials folder, so a journal cannot make this touch any other path.
    return IsPlainFileName(name) &&
           (LiesDirectlyIn(path, TexturesFolder()) || LiesDirectlyIn(path, MaterialsFolder()));
}

void TakeBackLibrary(const JournalLibrary& library) {
    if (!IsLibraryPlace(library.path)) return;
    // Restored only while the file still holds what the import wrote; a file changed since then is
    // kept as it is. Saving leftovers are removed either way.
    if (FileHolds(library.path, library.afterSize, library.afterSum))
        ReplaceFile(library.path, library.before);
    RemoveSavingLeftovers(DirOf(library.path), FileTitle(library.path));
}

void TakeBackBitmap(const JournalBitmap& bitmap, const std::set<std::string>& named) {
    if (!IsPlainFileName(bitmap.name) || bitmap.name.find('\n') != std::string::npos) return;
    const std::string path = JoinPath(TexturesFolder(), bitmap.name);
    // Deleted only when no .tex library names it, compared in lower case, and when it is unchanged
    // since the import wrote it.
    if (!named.count(Lower(bitmap.name)) && FileHolds(path, bitmap.size, bitmap.sum))
        ::unlink(path.c_str());
    RemoveSavingLeftovers(TexturesFolder() + PathSeparator, bitmap.name);
}

bool IsJournalName(const std::string& name, std::string_view suffix) {
    // ".import-12-34.journal" matches JournalSuffix. ".import-.journal" does not, since nothing
    // stands between prefix and suffix. Unfinished names end in ".new", so they never match
    // JournalSuffix.
    return name.size() > JournalPrefix.size() + suffix.size() && name.starts_with(JournalPrefix) &&
           name.ends_with(suffix);
}

bool ReadAllFrom(int fd, std::string& text) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        text.append(buffer, static_cast<size_t>(n));
    }
}

// Takes back the journal at path unless a running import holds it; the lock is kept until the
// journal is gone, so two starting programs never take back the same import.
void TakeBackLeftJournal(const std::string& path, bool unfinished) {
    // O_NOFOLLOW refuses a link, and O_NONBLOCK keeps the open from waiting on a special file,
    // which fstat then rejects.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat info {};
    std::string text;
    // The non-blocking flock fails while a running import holds the journal Begin locked, so that
    // journal is skipped.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ReadAllFrom(fd, text)) {
        // A journal still without its name was never used: its import wrote nothing.
        const std::optional<ImportJournalContent> content =
            unfinished ? ImportJournalContent{} : ParseImportJournal(text);
        if (content) {  // else not one of ours: left as it is
            TakeBackImport(*content);
            ::unlink(path.c_str());
        }
    }
    ::close(fd);
}
}  // namespace

// nullopt only without the header. Reading stops at the first unknown or incomplete record and
// keeps the records before it, so a record torn by a crash mid-write drops only that tail.
std::optional<ImportJournalContent> ParseImportJournal(std::string_view text) {
    if (!text.starts_with(Header)) return std::nullopt;
    RecordReader in(text.substr(Header.size()));
    ImportJournalContent out;
    while (!in.AtEnd()) {
        std::string_view kind;
        if (!in.Word(kind)) break;
        const bool read = kind == "bitmap"    ? ReadBitmapRecord(in, out)
                          : kind == "library" ? ReadLibraryRecord(in, out)
                                              : false;
        if (!read) break;
    }
    return out;
}

// Writes all bitmaps, then all libraries; ParseImportJournal reads them back into the same two
// lists.
std::string ImportJournalText(const ImportJournalContent& content) {
    std::string text(Header);
    for (const JournalBitmap& bitmap : content.bitmaps) text += BitmapRecord(bitmap);
    for (const JournalLibrary& library : content.libraries) text += LibraryRecord(library);
    return text;
}

std::vector<std::string> BitmapsNamedByLibraries() {
    std::vector<std::string> names;
    DIR* dir = ::opendir(TexturesFolder().c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        // Every .tex file in the textures folder, matched in any case, is read; each texture name
        // it holds is kept in lower case.
        if (Lower(name).ends_with(".tex"))
            if (const auto library = ReadTextureLibrary(JoinPath(TexturesFolder(), name)))
                for (const LibTexture& texture : library->textures)
                    names.push_back(Lower(texture.name));
    }
    ::closedir(dir);
    return names;
}

void TakeBackImport(const ImportJournalContent& content) {
    // Undone newest first. For a library written twice, the second write is undone back to the
    // first write's bytes, then the first back to the original. Each step happens only if the file
    // still matches.
    for (auto it = content.libraries.rbegin(); it != content.libraries.rend(); ++it)
        TakeBackLibrary(*it);
    // Without bitmaps the textures folder is not scanned.
    if (content.bitmaps.empty()) return;
    const std::vector<std::string> named = BitmapsNamedByLibraries();
    const std::set<std::string> namedSet(named.begin(), named.end());
    for (auto it = content.bitmaps.rbegin(); it != content.bitmaps.rend(); ++it)
        TakeBackBitmap(*it, namedSet);
}

ImportJournal::~ImportJournal() {
    // A journal still open here was neither finished nor taken back, so its writes are taken back.
    if (fd_ >= 0) TakeBack();
}

bool ImportJournal::Begin() {
    // The pid plus the time in milliseconds names the journal; O_EXCL makes a clash fail instead
    // of sharing a file.
    const std::string base =
        JoinPath(AppFolder(), std::string(JournalPrefix) + std::to_string(::getpid()) + "-" +
                                  std::to_string(QDateTime::currentMSecsSinceEpoch()));
    const std::string unfinished = base + std::string(UnfinishedSuffix);
    const int fd =
        ::open(unfinished.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // Locked before it has its name, so a start-up never finds it unlocked while it is in use.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !WriteAllTo(fd, Header) || ::fsync(fd) != 0 ||
        ::rename(unfinished.c_str(), (base + std::string(JournalSuffix)).c_str()) != 0) {
        ::close(fd);
        ::unlink(unfinished.c_str());
        return false;
    }
    // Makes the rename durable before Begin reports success.
    SyncFolder(AppFolder());
    fd_ = fd;
    path_ = base + std::string(JournalSuffix);
    content_ = {};
    return true;
}

bool ImportJournal::Append(const std::string& record) {
    // Fails when no journal is open. fdatasync puts the record on disk before this returns.
    return fd_ >= 0 && WriteAllTo(fd_, record) && ::fdatasync(fd_) == 0;
}

bool ImportJournal::NoteBitmap(const std::string& name, std::string_view bytes) {
    const std::string text(bytes);
    JournalBitmap bitmap{name, text.size(), RecoverySum(text)};
    if (!Append(BitmapRecord(bitmap))) return false;
    // content_ grows only after the record is written and synced, so it never holds a record the
    // file lacks.
    content_.bitmaps.push_back(std::move(bitmap));
    return true;
}

bool ImportJournal::NoteLibrary(const std::string& path, const std::string& before,
                                std::string_view after) {
    const std::string text(after);
    JournalLibrary library{path, before, text.size(), RecoverySum(text)};
    if (!Append(LibraryRecord(library))) return false;
    content_.libraries.push_back(std::move(library));
    return true;
}

void ImportJournal::Remove() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    content_ = {};
}

void ImportJournal::Finish() { Remove(); }

void ImportJournal::TakeBack() {
    TakeBackImport(content_);
    Remove();
}

// Collects both finished and unfinished journals before acting, sorts them by path text, and takes
// each back under its own lock.
void RemoveUnfinishedImports() {
    std::vector<std::pair<std::string, bool>> journals;
    DIR* dir = ::opendir(AppFolder().c_str());
    if (!dir) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (IsJournalName(name, JournalSuffix))
            journals.emplace_back(JoinPath(AppFolder(), name), false);
        else if (IsJournalName(name, UnfinishedSuffix))
            journals.emplace_back(JoinPath(AppFolder(), name), true);
    }
    ::closedir(dir);
    std::sort(journals.begin(), journals.end());
    for (const auto& [path, unfinished] : journals) TakeBackLeftJournal(path, unfinished);
}

void SetImportWriteObserver(void (*observer)(const std::string& path)) { writeObserver = observer; }

void ObserveImportWrite(const std::string& path) {
    if (writeObserver) writeObserver(path);
}
