// The material library reader and writer: what a file reads as is written again, and the written
// text must read back as the same library (compared as written, so NaN equals NaN).
#include <cstdint>

#include "FuzzCheck.h"
#include "appearance/LibraryFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<MaterialLibraryFile> first = ParseMaterialLibrary(AsText(data, size));
    if (!first) return 0;  // a file that cannot be read whole is refused whole
    Require(first->materials.size() <= MaxLibMaterials, "more materials than the table takes");
    Require(first->leftOut >= 0, "negative count left out");
    const std::string written = MaterialLibraryText(first->materials);
    const std::optional<MaterialLibraryFile> second = ParseMaterialLibrary(written);
    Require(second.has_value(), "a written library cannot be read");
    Require(MaterialLibraryText(second->materials) == written, "the materials read back differ");
    return 0;
}
