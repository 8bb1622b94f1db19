#pragma once
// Reads a 3D model file (every format the model library reads: OBJ with MTL, glTF, FBX, 3DS, PLY,
// STL, COLLADA …) into ModelData. The file is outside input: the model library reads it only in
// the reader program (GuardedRead.h), which opens it through the regular-file guard with a size
// bound, and reads the files it names (material files, buffers, textures) the same way and only
// from the model's own folder and the folders below it. The program checks every stream the
// reader hands back before it builds anything from it.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/GuardedRead.h"
#include "interchange/ModelData.h"
#include "interchange/ModelFiles.h"

// More faces than this are refused before any polygon is built.
inline constexpr size_t MaxModelFaces = 4'000'000;

struct ModelReadResult {
    std::optional<ModelData> model;
    std::string reason;                // why it could not be read, when model is empty
    bool cancelled = false;            // the user cancelled (no reason is shown)
    std::vector<std::string> notices;  // textures that could not be read, each with why
};

// One import's reader program: it reads the model and keeps it, simplifies it and decodes its
// textures on request. The program ends with this object (or when the user cancels a wait, after
// a failure, or at End): no reader outlives the import it serves.
class ModelReader {
public:
    ModelReader();
    ~ModelReader();

    // The model's polygons and materials (textures not yet loaded: each material's texture
    // indexes the model's texture names, and model.textures is empty).
    ModelReadResult ReadFile(const std::string& path);
    ModelReadResult ReadBytes(const void* data, size_t size, const std::string& extensionHint);

    // The model read last simplified to at most `room` polygons (empty with the reason or
    // cancelled when not).
    std::vector<ModelPoly> Simplify(size_t room, std::string& reason, bool& cancelled);

    // Loads the textures the polygons of the model (or of its last simplification) use, scaled
    // to at most maxSide, into model.textures, and points each material at its loaded texture (or
    // none); a texture that cannot be read is named with the reason in `notices`. False with the
    // reason (or cancelled) when the reader fails.
    bool LoadTextures(ModelData& model, int maxSide, bool ofSimplified,
                      std::vector<std::string>& notices, std::string& reason, bool& cancelled);

    // Ends the reader program now.
    void End();
    bool Running() const { return process_.Running(); }
    pid_t Pid() const { return process_.Pid(); }

private:
    ModelReadResult Read(const std::string& request, const std::string& what);

    GuardedProcess process_;
    std::vector<std::string> textureNames_;  // of the model read last
    std::vector<int32_t> materialTextures_;  // each material's texture name, as read
};

// The whole reading in one: the model with its textures at most maxSide (the reader ended after).
ModelReadResult ReadModelFile(const std::string& path, int maxTextureSide = 1024);
ModelReadResult ReadModelBytes(const void* data, size_t size, const std::string& extensionHint,
                               int maxTextureSide = 1024);

// The program's taking of a model stream (the fuzz target's way in): checked, then built.
ModelReadResult ModelFromStream(std::string_view stream);

// "Couldn't import the model <path>." with the reason on a line of its own.
std::string CouldNotImportMessage(const std::string& path, const std::string& reason);

// The summary line for a texture that could not be read.
std::string TextureNotReadNotice(const std::string& name, const std::string& why);
