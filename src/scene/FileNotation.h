#pragma once
// The notation of all the program's text files (scene, light, texture and material libraries,
// game files) and the safe replacing of a file.
//
// Writing: one value per line, each line ended by CR LF. Integers in decimal; floats with a point
// whatever the locale, in the shortest text that reads back to the same float (std::to_chars:
// "0.5", "-0.25", "3", "1e-05", "1e+20"); strings in double quotes.
//
// Reading: values are separated by line ends (LF or CR LF) or commas; blank lines are skipped.
// Floats may also be written ".5", "-.25", "+2" or "1E-05"; "inf", "-inf" and "nan" (the writer's
// text for the values that are not finite) read back as such, and a decimal beyond the range of a
// float reads as a plain reader (strtof) takes it: infinity when too large, zero or the nearest
// tiny value when too small. A string is taken between double
// quotes (a comma inside them is part of it; its closing quote is the first one followed by a
// separator, so a quote inside a name survives too), or, without quotes, as the bare text. A value
// that cannot be read is skipped: the read answers false, the caller's slot keeps what it held and
// the next read goes on with the next value.
//
// A UTF-8 byte-order mark at the start is skipped; text in UTF-16 fails the read (Failed()).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

// True when a string written between double quotes reads back as itself: it holds no double
// quote and no line end. Names that enter the program (from a file or a file dialog) are checked
// with it before they can reach a file.
bool NotationCanCarry(std::string_view name);

class NotationWriter {
public:
    void WriteInt16(int16_t value) { WriteInt(value); }
    void WriteInt32(int32_t value) { WriteInt(value); }
    void WriteFloat(float value);
    // Only strings that NotationCanCarry; the caller checked the name where it entered.
    void WriteString(std::string_view value);

    void Reserve(size_t bytes) { text_.reserve(bytes); }
    const std::string& Text() const { return text_; }
    std::string TakeText() { return std::move(text_); }
    // Replaces the file at path with the text written (see ReplaceFile).
    bool SaveTo(const std::string& path) const;

private:
    void WriteInt(int32_t value);
    std::string text_;
};

class NotationReader {
public:
    explicit NotationReader(std::string text = {});
    // Reads the regular file at path piece by piece as values are asked for, so only what is read
    // is ever held (see OpenRegularFile). Opened() is false when it cannot be opened.
    static constexpr size_t PieceBytes = 64 * 1024;
    static NotationReader OfFile(const std::string& path, size_t pieceBytes = PieceBytes);
    ~NotationReader();
    NotationReader(NotationReader&& other) noexcept;
    NotationReader& operator=(NotationReader&&) = delete;
    NotationReader(const NotationReader&) = delete;

    bool Opened() const { return opened_; }
    // True once the file could not be read on: a read failed, or one value ran longer than any
    // value of the program's files can be (MaxValueBytes). Reading stops there.
    bool Failed() const { return failed_; }
    static constexpr size_t MaxValueBytes = size_t{1} << 20;

    bool ReadInt16(int16_t& slot);
    bool ReadInt32(int32_t& slot);
    bool ReadFloat(float& slot);
    bool ReadString(std::string& slot);
    // True when no value is left.
    bool AtEnd();

private:
    // The next field, or false at the end. `readable` is false for an unterminated quote.
    bool NextField(std::string_view& field, bool& readable);
    void SkipField();
    bool ReadWhole(int64_t& value, int64_t lowest, int64_t highest);
    [[gnu::always_inline]] inline void SkipBlanks();
    // Makes sure the text from pos_ holds the whole next field (up to its separator) or the
    // file's end; false when there is no value left.
    [[gnu::always_inline]] inline bool HaveField();
    bool FieldComplete(size_t& scanned) const;
    bool Fill();
    void NoteLastLineEnd();
    void CheckStart();
    void Stop(bool failed);

    std::string text_;
    size_t pos_ = 0;
    int fd_ = -1;  // the file still being read, or -1
    size_t piece_ = PieceBytes;
    size_t wholeFieldsEnd_ = 0;  // a field starting before this index ends in text_
    bool opened_ = true;
    bool failed_ = false;
    bool startChecked_ = false;
};

// Opens a regular file for reading, never waiting on a named pipe or a device; -1 for anything
// that is not a regular file or cannot be read. The caller closes it.
int OpenRegularFile(const std::string& path);
// Reads a regular file whole. False when the path is empty, missing, a folder, a named pipe or
// another special file, or unreadable.
bool ReadWholeFile(const std::string& path, std::string& text);

// A file being replaced: the new content goes into a temporary file in the same folder, and only
// Commit renames it into place, so a failed save never destroys the old file. Without Commit the
// temporary file is removed. It behaves as writing the file itself would: a write-protected file
// (one whose owner may not write it, whoever runs the program) is refused, the file keeps its
// permissions, and a symbolic link is followed, so its target is replaced and the link stays.
// The temporary file's name is new each time (SavingFiles.h); a Commit removes the temporary files
// of this file that earlier saves left behind.
class FileReplacement {
public:
    explicit FileReplacement(std::string path);
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    bool Write(std::string_view content);
    bool Commit();

private:
    void Discard();
    std::string path_;
    std::string target_;  // path_ with its symbolic links followed
    std::string tempPath_;
};

// True when a FileReplacement of path would not be refused before writing: the file (its link's
// target) is a regular file that is not write-protected, or missing, and its folder takes new
// files. Asked before a change of several files, so none starts that would have to stop half-way.
bool CanReplaceFile(const std::string& path);

// Writes the content through a FileReplacement. False (old file intact) when it fails.
bool ReplaceFile(const std::string& path, std::string_view content);
