/*
 * Decides which folder holds the application's Objects, Textures and Materials subfolders and
 * resolves names within it. The folder comes from the executable's location on first use and lives
 * in one function-local string that SetAppFolder replaces. SetUpAppFolder picks the executable
 * folder or the user data folder, creates the subfolders, fills newly made ones from shipped
 * examples and records the result for ExamplesJustCopied.
 */
#include "scene/AppFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include <cstdlib>

#include <unistd.h>

#include <QStandardPaths>
#include <QString>
#include <QStringDecoder>

std::string ExecutableFolder() {
    std::error_code error;
    // The /proc/self/exe link names the running executable on Linux; when it cannot be read, the
    // working folder is used, and an empty string when that fails too.
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::filesystem::current_path(error).string();
    return exe.parent_path().string();
}

namespace {
std::string& Folder() {
    // Initialised on the first call, which SetAppFolder's own call also triggers, so the
    // executable lookup runs once either way.
    static std::string folder = ExecutableFolder();
    return folder;
}
}  // namespace

const std::string& AppFolder() { return Folder(); }

void SetAppFolder(const std::string& folder) {
    std::string trimmed = folder;
    while (trimmed.size() > 1 && trimmed.back() == PathSeparator) trimmed.pop_back();
    Folder() = trimmed;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    return folder + PathSeparator + name;
}

namespace {
bool IsPlainName(const std::string& name) {
    // Only a single entry name qualifies: empty names, the folder itself, its parent and anything
    // holding a separator are refused.
    return !name.empty() && name != "." && name != ".." &&
           name.find(PathSeparator) == std::string::npos;
}

bool IsValidUtf8(const std::string& text) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    [[maybe_unused]] const QString decoded =
        decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    return !decoder.hasError();
}

// Letter case is folded only between names that are text: a name that is not valid UTF-8 decodes
// with replacement characters, and two different such names would then seem alike.
bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a == b) return true;
    if (!IsValidUtf8(a) || !IsValidUtf8(b)) return false;
    return QString::fromUtf8(a.data(), qsizetype(a.size()))
               .compare(QString::fromUtf8(b.data(), qsizetype(b.size())), Qt::CaseInsensitive) == 0;
}

std::vector<std::string> NamesMatchingIgnoringCase(const std::string& folder,
                                                   const std::string& name) {
    std::vector<std::string> found;
    std::error_code error;
    // An unreadable folder yields no names; an error mid-way ends the scan with the names found so
    // far.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (SameIgnoringCase(entry, name)) found.push_back(entry);
    }
    // Sorting makes the pick among case variants independent of directory order: of Tex.png and
    // tex.png the byte-wise smaller, Tex.png, wins.
    std::sort(found.begin(), found.end());
    return found;
}
}  // namespace

std::string FindInFolder(const std::string& folder, const std::string& name) {
    const std::string asWritten = JoinPath(folder, name);
    std::error_code error;
    // Names that are not plain, and names present as written, are returned without a scan; an
    // error from exists counts as absent.
    if (!IsPlainName(name) || std::filesystem::exists(asWritten, error)) return asWritten;
    const std::vector<std::string> found = NamesMatchingIgnoringCase(folder, name);
    return found.empty() ? asWritten : JoinPath(folder, found.front());
}

bool LiesDirectlyIn(const std::string& path, const std::string& folder) {
    // The file's own links are not followed: the name stored for it is looked up in the folder.
    const std::filesystem::path file(path);
    if (!file.has_parent_path() || !IsPlainName(file.filename().string())) return false;
    std::error_code error;
    // weakly_canonical resolves links and dot segments in the existing part, so a folder reached
    // through a link or through .. compares equal to the folder itself.
    const std::filesystem::path parent =
        std::filesystem::weakly_canonical(file.parent_path(), error);
    if (error) return false;
    const std::filesystem::path home = std::filesystem::weakly_canonical(folder, error);
    return !error && parent == home;
}

std::string ObjectsFolder() { return JoinPath(AppFolder(), "Objects"); }
std::string TexturesFolder() { return JoinPath(AppFolder(), "Textures"); }
std::string MaterialsFolder() { return JoinPath(AppFolder(), "Materials"); }

namespace {
const char* const SubFolders[] = {"Objects", "Textures", "Materials"};

std::string InstalledDataFolder(const std::string& executableFolder) {
    return (std::filesystem::path(executableFolder).parent_path() / "share" / "norrikcad").string();
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

// Whether a file can be made in the folder, found by making one and removing it again: the
// permission bits alone do not tell (a read-only mount, access lists, the root user).
bool CanCreateFilesIn(const std::string& folder) {
    // mkstemp replaces the X characters and creates the file exclusively, so no existing file is
    // touched; the probe is closed and removed at once.
    std::string probe = JoinPath(folder, ".norrik-write-test-XXXXXX");
    const int fd = ::mkstemp(probe.data());
    if (fd < 0) return false;
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

void CopyMissingFiles(const std::string& from, const std::string& to) {
    std::error_code error;
    for (std::filesystem::directory_iterator it(from, error), end; !error && it != end;
         it.increment(error)) {
        // Subfolders are skipped, and an entry whose type cannot be read counts as not regular.
        if (!it->is_regular_file(error)) continue;
        std::error_code ignored;
        std::filesystem::copy_file(it->path(), std::filesystem::path(to) / it->path().filename(),
                                   std::filesystem::copy_options::skip_existing, ignored);
    }
}
}  // namespace

std::string UserDataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation).toStdString();
}

bool IsInstalledLayout(const std::string& executableFolder) {
    return IsFolder(InstalledDataFolder(executableFolder));
}

std::string ShippedExamplesFolder(const std::string& executableFolder) {
    for (const std::string& folder : {JoinPath(InstalledDataFolder(executableFolder), "examples"),
                                      JoinPath(executableFolder, "examples")})
        if (IsFolder(folder)) return folder;
    return {};
}

std::string ChooseAppFolder(const std::string& executableFolder, const std::string& userFolder) {
    // An installed layout, or an executable folder where no file can be made, sends the data to
    // the user folder.
    if (IsInstalledLayout(executableFolder) || !CanCreateFilesIn(executableFolder))
        return userFolder;
    return executableFolder;
}

namespace {
bool examplesJustCopied = false;
}  // namespace

bool ExamplesJustCopied() { return examplesJustCopied; }

bool SetUpAppFolder(const std::string& executableFolder, const std::string& userFolder) {
    examplesJustCopied = false;
    SetAppFolder(ChooseAppFolder(executableFolder, userFolder));
    const std::string examples = ShippedExamplesFolder(executableFolder);
    bool created[3] = {};
    // Missing subfolders are noted before EnsureAppFolders creates them, so examples go only into
    // new folders, never into existing ones.
    for (int i = 0; i < 3; ++i) created[i] = !IsFolder(JoinPath(AppFolder(), SubFolders[i]));
    if (!EnsureAppFolders()) return false;
    for (int i = 0; i < 3; ++i)
        if (created[i] && !examples.empty())
            CopyMissingFiles(JoinPath(examples, SubFolders[i]),
                             JoinPath(AppFolder(), SubFolders[i]));
    examplesJustCopied = created[0] && !examples.empty();
    return true;
}

bool EnsureAppFolders() {
    bool all = true;
    for (const std::string& folder : {ObjectsFolder(), TexturesFolder(), MaterialsFolder()}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        // create_directories answers false for a folder that already exists, so the is_directory
        // check decides: an existing folder succeeds, a file of that name fails.
        all = all && std::filesystem::is_directory(folder, error);
    }
    return all;
}
