#pragma once
// Putting the files of one export into place all or nothing, and the looks before it: what
// stands at each path (a link is never followed), whether a file holds a scene of this program,
// and the folder the export dialogs open in.
#include <string>
#include <string_view>
#include <vector>

// What stands at a path, seen without following a link.
enum class ExportTargetKind { Nothing, File, WriteProtected, Link, Folder, Special };
ExportTargetKind ExportTargetAt(const std::string& path);
// Why nothing may be written at a path of that kind ("a link stands there"); empty for Nothing
// and File.
std::string RefusalReason(ExportTargetKind kind);

struct FileToWrite {
    std::string path;
    std::string_view bytes;
};

// Writes every file to a new temporary name beside it (a file being replaced keeps its
// permissions), and only when all are written renames them into place, in order. A rename that
// fails, or finds anything but a file or nothing at its path, puts back what the earlier renames
// replaced. Empty when every file is in place; else the path of the file that failed, and the
// folders hold what they held before.
std::string WriteAllOrNothing(const std::vector<FileToWrite>& files);

// True when the regular file at path begins as a scene file of this program does (a whole number,
// then two names in double quotes, one a line), which a Wavefront file never does.
bool HoldsAScene(const std::string& path);

// The folder the export dialogs open in: the folder of the last export while it is still a
// folder, at first the user's documents folder (their home where there is none).
std::string ExportDialogFolder();
// Keeps the folder of a chosen export file as the last one used.
void RememberExportFolder(const std::string& chosenPath);
// The last folder used as kept, empty before any export (for a settings store to keep it).
std::string LastExportFolder();
void SetLastExportFolder(const std::string& folder);
