#pragma once
// The files of a model as outside input, for the model library's reader and for the program's
// loading of the textures a model names: each read through the regular-file guard with a size
// bound, and only from the model's own folder or the folders below it.
#include <cstddef>
#include <filesystem>
#include <string>

inline constexpr size_t MaxModelFileBytes = size_t{256} << 20;

// The requests the guarded reader serves: a model file ('F' and its path) or a model in memory
// ('B', the length of the extension hint as four bytes, the hint and the bytes).
inline constexpr char ModelFileRequest = 'F';
inline constexpr char ModelBytesRequest = 'B';

// Reads at most `limit` bytes of a regular file; false for anything larger or unreadable.
bool ReadBounded(const std::string& path, size_t limit, std::string& bytes);

// The canonical folder the model file lies in.
std::filesystem::path ModelFolder(const std::string& modelPath);

// The canonical path of a file inside the folder (or below it), or "" for one outside it. A name
// holding "%XX" escapes that names no file as it stands is taken as a URI and decoded.
std::string ResolveIn(const std::filesystem::path& folder, const char* file);

// Why a model file could not be read: it cannot be opened or is over MaxModelFileBytes.
std::string ModelFileFailure();
