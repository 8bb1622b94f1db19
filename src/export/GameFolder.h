#pragma once
// Files in the game's folder. The game's own map files are only ever replaced whole (a temporary
// file renamed into place), a backup once made is never replaced, and a symbolic link standing in
// the game's folder is replaced itself, never followed to write somewhere else.
#include <string>
#include <vector>

// The entry `name` of `folder` in any letter case, the exact spelling first; folder/name as
// given when no entry of that name exists (a new file takes the spelling asked for).
std::string GameEntry(const std::string& folder, const std::string& name);

// Something (a file, a folder, a link, even a dangling one) stands at path.
bool EntryExists(const std::string& path);
// A folder stands at path (through links).
bool IsFolder(const std::string& path);
// Two paths name the same folder by file identity.
bool SameFolder(const std::string& a, const std::string& b);

// Replaces the entry at path with the content: written to a temporary file in the same folder,
// then renamed over it. A symbolic link at path is replaced by the file; a folder is not.
bool WriteGameFile(const std::string& path, const std::string& content);
// Copies a regular file over `to` the same way. False when `from` is no readable regular file.
bool CopyGameFile(const std::string& from, const std::string& to);

enum class BackupResult { Made, AlreadyThere, NoOriginal, Failed };
// Copies the regular file `from` to `to` unless anything stands at `to` already: the copy is
// committed so that no existing backup can be replaced, not even by a file that appears at `to`
// while it is made.
BackupResult BackupGameFile(const std::string& from, const std::string& to);

// Deletes the entry at path (a link, not its target). True when nothing stands there afterwards.
bool RemoveGameFile(const std::string& path);

// True when the name is one of this program's temporary files.
bool IsOwnTemporaryFile(const std::string& name);
// Removes the folder after the program's own temporary files in it. On failure, `left` gets the
// names of the entries that keep it.
bool RemoveBackupFolder(const std::string& folder, std::vector<std::string>& left);
