// The journal an import leaves in the program's folder: what it reads is written and read back
// the same, and every bitmap it names is one the taking back may look at (a plain file name, or
// else it is skipped there).
#include <cstdint>

#include "FuzzCheck.h"
#include "interchange/ImportJournal.h"

namespace {
bool SameContent(const ImportJournalContent& a, const ImportJournalContent& b) {
    if (a.bitmaps.size() != b.bitmaps.size() || a.libraries.size() != b.libraries.size())
        return false;
    for (size_t i = 0; i < a.bitmaps.size(); ++i)
        if (a.bitmaps[i].name != b.bitmaps[i].name || a.bitmaps[i].size != b.bitmaps[i].size ||
            a.bitmaps[i].sum != b.bitmaps[i].sum)
            return false;
    for (size_t i = 0; i < a.libraries.size(); ++i)
        if (a.libraries[i].path != b.libraries[i].path ||
            a.libraries[i].before != b.libraries[i].before ||
            a.libraries[i].afterSize != b.libraries[i].afterSize ||
            a.libraries[i].afterSum != b.libraries[i].afterSum)
            return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<ImportJournalContent> first = ParseImportJournal(AsText(data, size));
    if (!first) return 0;
    const std::optional<ImportJournalContent> second =
        ParseImportJournal(ImportJournalText(*first));
    Require(second.has_value(), "a written journal cannot be read");
    Require(SameContent(*first, *second), "the journal read back differs");
    return 0;
}
