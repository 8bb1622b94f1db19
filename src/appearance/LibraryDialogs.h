#pragma once
// What the texture and material library dialogs share: the file dialogs with their folder rule,
// the reading of typed numbers, and the boxes about files.
#include <cstdint>
#include <optional>
#include <string>

#include "appearance/LibraryFiles.h"

// The file dialogs of a library kind: "*.tex" with ".tex", the Textures folder, and so on.
struct LibraryKind {
    const char* pattern;               // "*.tex"; also what a cancelled dialog answers with
    const char* filter;                // both letter cases: "*.tex *.TEX"
    const char* extension;             // ".tex", added to a saved name without one
    std::string folder;                // where the dialogs start and where libraries are saved
    const char* outsideFolderMessage;  // the save rule's box
    const char* entry;                 // "texture", for the boxes that count entries
    const char* entries;               // "textures"
};

// The path chosen in an open dialog, or "" when cancelled.
std::string ChooseFileToOpen(const std::string& title, const std::string& folder,
                             const char* pattern, const char* filter);

// The path to save to, or "" when cancelled. A name without an extension gets the kind's one; a
// place outside the kind's folder (also a sub-folder) is refused with its box and the dialog
// opens again; an existing file is replaced only when the user agrees (else the dialog opens
// again). Replacing the file that entries were left out of asks with their number instead.
std::string ChooseFileToSave(const std::string& title, const LibraryKind& kind,
                             const LeftOutEntries& leftOut = {});

// The question before a save replaces an existing file.
std::string ReplaceFileQuestion(const std::string& path);
// The question before a save replaces the file that `count` entries were left out of.
std::string ReplaceLeftOutFileQuestion(const std::string& path, int32_t count, const char* one,
                                       const char* many);

// True when both paths name the same file (also through links or another spelling of the path).
bool SameFile(const std::string& a, const std::string& b);

// A number typed into a box, by the user's locale; nothing for text that is no number.
std::optional<double> TypedNumber(const std::string& text);

// A typed counter: the number cut to its whole part, as an index when it is 1 to count.
std::optional<int16_t> TypedPosition(const std::string& text, int16_t count);

// The box after opening a library that declares more entries than the table takes; "" when none
// was left out.
std::string LibraryLeftOutMessage(int32_t leftOut, const char* one, const char* many);

// A number as the dialogs show it (seven significant digits, the user's decimal separator).
std::string ShownNumber(float value);
