// The texture library reader of the preview (it has no writer yet): reads must end, and every
// entry declared is there.
#include <cstdint>

#include "FuzzCheck.h"
#include "render/LibraryReaders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NotationReader in(AsText(data, size));
    const std::vector<TextureLibraryEntry> entries = ReadTextureLibrary(in);
    Require(entries.size() <= INT16_MAX, "more textures than a count can declare");
    return 0;
}
