#pragma once
// The files of a model as outside input, for the model library's reader and for the reader's
// loading of the textures a model names: each read through the regular-file guard with a size
// bound, and only from the model's own folder or the folders below it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

inline constexpr size_t MaxModelFileBytes = size_t{256} << 20;

// The requests the reader program serves, each answered with a stream the program checks:
// - a model file ('F' and its path) or a model in memory ('B', the length of the extension hint
//   as four bytes, the hint and the bytes): the model (ModelStream.h), which the reader keeps;
// - 'S' and the room as eight bytes: the kept model simplified to fit (ModelStream.h);
// - 'T', the largest texture side as four bytes and a byte (1: for the simplified model): the
//   textures its faces use, decoded and scaled (TextureStream.h).
inline constexpr char ModelFileRequest = 'F';
inline constexpr char ModelBytesRequest = 'B';
inline constexpr char SimplifyRequest = 'S';
inline constexpr char TexturesRequest = 'T';

// The reader's answer when even its coarsest simplification does not fit the room.
inline constexpr const char* CannotSimplifyReason =
    "The model can't be simplified to fit into the scene.";

// Reads at most `limit` bytes of a regular file; false for anything larger or unreadable.
bool ReadBounded(const std::string& path, size_t limit, std::string& bytes);

// The model file's path made absolute (against the working folder), or "" when it can't be.
std::string AbsoluteModelPath(const std::string& modelPath);

// The canonical folder the model file lies in (a relative path taken from the working folder).
std::filesystem::path ModelFolder(const std::string& modelPath);

// The canonical path of a file inside the folder (or below it), or "" for one outside it. A name
// holding "%XX" escapes that names no file as it stands is taken as a URI and decoded.
std::string ResolveIn(const std::filesystem::path& folder, const char* file);

// The texture file a model names, found in the model's folder (or below it): by the exact name,
// then with any letter case, then by its file name alone (also for a foreign absolute path such
// as D:\x\Tex.jpg) in the folder itself. "" when none is there, with the reason in `why`.
std::string FindTextureFile(const std::filesystem::path& folder, const std::string& name,
                            std::string& why);

// Why a model file could not be read: it cannot be opened or is over MaxModelFileBytes.
std::string ModelFileFailure();
