#pragma once
// The journal of an import's writes into the program's folder. The import writes its bitmaps
// first and the library files last; each file is noted in the journal before it is written, and
// the journal goes once all are in place. A journal left behind (a crash, a power cut, a failed
// library write) names what its import wrote, and taking it back leaves the folder as before the
// import: a library that holds exactly what the import wrote gets its earlier text again, and a
// bitmap that holds exactly what the import wrote is removed unless a library names it. Files
// changed since by anyone else are left alone.
//
// The journal lies in the program's folder as ".import-<process>-<time>.journal", locked while its
// import runs, so a start-up never takes back the import of a program still running.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct JournalBitmap {
    std::string name;  // a plain file name in the Textures folder
    uint64_t size = 0, sum = 0;
};

struct JournalLibrary {
    std::string path;    // a library file of the Textures or Materials folder
    std::string before;  // its whole text before the import
    uint64_t afterSize = 0, afterSum = 0;
};

struct ImportJournalContent {
    std::vector<JournalBitmap> bitmaps;
    std::vector<JournalLibrary> libraries;
};

// The records of a journal's text, up to the first that is incomplete or damaged (the write cut
// off there, so its file was not written yet). Nothing when the text is not a journal.
std::optional<ImportJournalContent> ParseImportJournal(std::string_view text);

// The journal's text of the records (what ParseImportJournal reads back as them).
std::string ImportJournalText(const ImportJournalContent& content);

// Puts the folder back as described above, in reverse order: libraries, then bitmaps.
void TakeBackImport(const ImportJournalContent& content);

// The journal of one import in progress.
class ImportJournal {
public:
    ImportJournal() = default;
    ~ImportJournal();  // an import not finished is taken back
    ImportJournal(const ImportJournal&) = delete;
    ImportJournal& operator=(const ImportJournal&) = delete;

    // Creates the journal, locked. False when it cannot be made.
    bool Begin();
    // Notes a file about to be written; false when the note could not be stored (the file must
    // then not be written).
    bool NoteBitmap(const std::string& name, std::string_view bytes);
    bool NoteLibrary(const std::string& path, const std::string& before, std::string_view after);
    // Every file is in place: the journal goes.
    void Finish();
    // Takes back what was written so far, then removes the journal.
    void TakeBack();

private:
    bool Append(const std::string& record);
    void Remove();

    int fd_ = -1;
    std::string path_;
    ImportJournalContent content_;
};

// At start: takes back every import whose journal no running program holds, and removes the
// journals.
void RemoveUnfinishedImports();

// The names (in lower case) of the bitmaps that the libraries in the Textures folder name.
std::vector<std::string> BitmapsNamedByLibraries();

// Called after each file an import writes (a bitmap, a library) with its path; tests stop the
// import there to see what a crash at that moment leaves.
void SetImportWriteObserver(void (*observer)(const std::string& path));
void ObserveImportWrite(const std::string& path);
