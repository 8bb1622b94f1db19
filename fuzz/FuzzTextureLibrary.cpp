// The texture library reader and writer: what a file reads as is written again, and the written
// text must read back as the same library.
#include <cstdint>

#include "FuzzCheck.h"
#include "appearance/LibraryFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::optional<TextureLibraryFile> first = ParseTextureLibrary(AsText(data, size));
    if (!first) return 0;  // a file that cannot be read whole is refused whole
    Require(first->textures.size() <= MaxLibTextures, "more textures than the table takes");
    Require(first->leftOut >= 0, "negative count left out");
    const std::string written = TextureLibraryText(first->textures);
    const std::optional<TextureLibraryFile> second = ParseTextureLibrary(written);
    Require(second.has_value(), "a written library cannot be read");
    Require(second->textures == first->textures, "the textures read back differ");
    return 0;
}
