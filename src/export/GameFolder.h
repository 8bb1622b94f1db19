#pragma once
// Files in the game's folder. The game's own files are only ever replaced whole (a temporary file
// renamed into place), a backup once made is never replaced, and a symbolic link standing in the
// game's folder is never followed, neither to read nor to write somewhere else.
#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// The entry `name` of `folder` in any letter case, the exact spelling first; folder/name as
// given when no entry of that name exists (a new file takes the spelling asked for).
std::string GameEntry(const std::string& folder, const std::string& name);

// Something (a file, a folder, a link, even a dangling one) stands at path.
bool EntryExists(const std::string& path);
// What stands at path itself; a link is never followed, so it counts as Other.
enum class EntryKind { Nothing, File, Folder, Other };
EntryKind KindAt(const std::string& path);
// Opens the regular file at path for reading, never following a link nor waiting on a named pipe;
// -1 for anything else. The caller closes it.
int OpenGameFile(const std::string& path);
// Reads the regular file at path whole; false for anything else, a link included, and for a file
// longer than limit.
bool ReadGameFile(const std::string& path, std::string& text, size_t limit);
// Whether the regular file at path holds exactly these bytes, read piece by piece; nothing when
// it is no regular file or cannot be read.
std::optional<bool> GameFileHolds(const std::string& path, std::string_view content);
// Whether the regular file at path holds exactly what is left to read of the file open at
// `source`, both read piece by piece; nothing when path is no regular file or a read fails.
std::optional<bool> GameFileHoldsCopyOf(const std::string& path, int source);
// A folder stands at path (through links).
bool IsFolder(const std::string& path);
// Two paths name the same folder by file identity.
bool SameFolder(const std::string& a, const std::string& b);

// Replaces the entry at path with the content: written to a temporary file in the same folder,
// then renamed over it. A symbolic link at path is replaced by the file; a folder is not. A file
// replaced keeps its mode.
bool WriteGameFile(const std::string& path, const std::string& content);
// Copies a regular file over `to` the same way, with the mode of `from`. False when `from` is no
// readable regular file (a link is not followed).
bool CopyGameFile(const std::string& from, const std::string& to);

// Files written together: each is staged in a temporary file beside its path, then all are
// flushed to the disk at once and renamed into place, as WriteGameFile does for one. What is not
// committed is removed.
class StagedFiles {
public:
    StagedFiles() = default;
    ~StagedFiles();
    StagedFiles(const StagedFiles&) = delete;
    StagedFiles& operator=(const StagedFiles&) = delete;

    // False (nothing staged) when the temporary file could not be written or a folder stands at
    // path. A file replaced keeps its mode.
    bool Stage(const std::string& path, std::string_view content);
    // Stages a copy of what is left to read of the regular file open at `from`, copied piece by
    // piece; a file replaced keeps its mode.
    bool StageCopy(const std::string& path, int from);
    // The entry at path is deleted after the files are put in place.
    void StageRemoval(const std::string& path);
    // The paths that could not be put in place or deleted.
    std::vector<std::string> CommitAll();

private:
    bool FlushAll() const;
    struct Staged {
        std::string temp, path;
    };
    std::vector<Staged> staged_;
    std::vector<std::string> removals_;
};

// NotAFile: a folder or a link stands at `from`; Blocked: one stands at `to`.
enum class BackupResult { Made, AlreadyThere, NoOriginal, NotAFile, Blocked, Failed };
// Copies the regular file `from` to `to` (with its mode) unless anything stands at `to` already:
// the copy is committed so that no existing backup can be replaced, not even by a file that appears
// at `to` while it is made. Only a regular file at `to` is AlreadyThere; links are never followed.
BackupResult BackupGameFile(const std::string& from, const std::string& to);

// Deletes the entry at path (a link, not its target). True when nothing stands there afterwards.
bool RemoveGameFile(const std::string& path);

// True when `entry` is a name this program gives its temporary files while it writes the file
// `name` in the same folder.
bool IsOwnTemporaryFile(const std::string& entry, const std::string& name);
// Removes the folder after the temporary files the program left there while writing one of the
// files `written` (a stranger's file of any name stays). On failure, `left` gets the names of
// the entries that keep it.
bool RemoveBackupFolder(const std::string& folder, const std::set<std::string>& written,
                        std::vector<std::string>& left);
