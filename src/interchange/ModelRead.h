#pragma once
// Reads a 3D model file (every format the model library reads: OBJ with MTL, glTF, FBX, 3DS, PLY,
// STL, COLLADA …) into ModelData. The file is outside input: it is opened through the regular-file
// guard and read with a size bound, and the files it names (material files, textures, buffers)
// are read the same way and only from the model's own folder and the folders below it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "interchange/ModelData.h"
#include "interchange/ModelFiles.h"

// More faces than this are refused before any polygon is built.
inline constexpr size_t MaxModelFaces = 4'000'000;

struct ModelReadResult {
    std::optional<ModelData> model;
    std::string reason;  // why it could not be read, when model is empty
};

// The model library reads the file once, in a child process within ModelReadLimits() (see
// GuardedRead.h), and hands back the model as a stream (ModelStream.h) that is checked here before
// the model is built; a reader that runs over the time, crashes or runs out of room gives a
// reason. Textures the model names are read here, only from its folder or below it.
ModelReadResult ReadModelFile(const std::string& path);
// The same from bytes in memory (no further files), the format told by the extension hint
// ("obj", "glb", …).
ModelReadResult ReadModelBytes(const void* data, size_t size, const std::string& extensionHint);

// The program's half of ReadModelBytes, in this process (the fuzz target's way in): the taking of
// the stream the reader hands back (textures named by file looked up in `folder`, none when it is
// empty). The reader's half is in reader/ModelExtract.h.
ModelReadResult ModelFromStream(std::string_view stream, const std::string& folder);

// "Couldn't import the model <path>." with the reason on a line of its own.
std::string CouldNotImportMessage(const std::string& path, const std::string& reason);
