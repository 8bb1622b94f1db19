// The export's record in a game's backup folder: every name it yields is a plain file name (the
// restore acts on it inside the game's folders only), and what it reads is written and read back
// the same.
#include <cstdint>

#include "FuzzCheck.h"
#include "export/ExportRecord.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"

namespace {
bool AllPlain(const std::set<std::string>& names) {
    for (const std::string& name : names)
        if (!IsPlainFileName(name) || !NotationCanCarry(name)) return false;
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<ExportRecord> first = ReadExportRecord(AsText(data, size));
    if (!first) return 0;
    Require(AllPlain(first->mapBackups) && AllPlain(first->textureBackups) &&
                AllPlain(first->createdMaps) && AllPlain(first->created),
            "a name that is no plain file name");
    const std::optional<ExportRecord> second = ReadExportRecord(ExportRecordText(*first));
    Require(second.has_value(), "a written record cannot be read");
    Require(second->mapBackups == first->mapBackups &&
                second->textureBackups == first->textureBackups &&
                second->createdMaps == first->createdMaps && second->created == first->created,
            "the record read back differs");
    return 0;
}
