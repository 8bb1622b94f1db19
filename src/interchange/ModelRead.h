#pragma once
// Reads a 3D model file (every format the model library reads: OBJ with MTL, glTF, FBX, 3DS, PLY,
// STL, COLLADA …) into ModelData. The file is outside input: it is opened through the regular-file
// guard and read with a size bound, and the files it names (material files, textures, buffers)
// are read the same way and only from the model's own folder and the folders below it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "interchange/ModelData.h"

inline constexpr size_t MaxModelFileBytes = size_t{256} << 20;
// More faces than this are refused before any polygon is built.
inline constexpr size_t MaxModelFaces = 4'000'000;

struct ModelReadResult {
    std::optional<ModelData> model;
    std::string reason;  // why it could not be read, when model is empty
};

// The model library reads the file first in a child process within ModelReadLimits() (see
// GuardedRead.h); a reader that runs over the time, crashes or runs out of room gives a reason.
ModelReadResult ReadModelFile(const std::string& path);
// The same from bytes in memory (no further files), the format told by the extension hint
// ("obj", "glb", …), read in this process without a child (the fuzz target's way in).
ModelReadResult ReadModelBytes(const void* data, size_t size, const std::string& extensionHint);

// "Couldn't import the model <path>." with the reason on a line of its own.
std::string CouldNotImportMessage(const std::string& path, const std::string& reason);
