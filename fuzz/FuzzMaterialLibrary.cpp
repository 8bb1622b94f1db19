// The material library reader of the preview (it has no writer yet): it never writes past the
// table it is given, whatever the count says.
#include <cstdint>
#include <memory>

#include "FuzzCheck.h"
#include "render/LibraryReaders.h"
#include "render/Preview.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    NotationReader in(AsText(data, size));
    // A heap table of exactly the capacity, so a write past it is caught.
    auto table = std::make_unique<Material[]>(MaxRenderMats);
    const int16_t count = ReadMaterialLibrary(in, table.get(), MaxRenderMats);
    Require(count >= 0 && count <= MaxRenderMats, "material count outside the table");
    return 0;
}
