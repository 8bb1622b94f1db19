#pragma once
// The model library's side of the import: it reads a model file, or a model in memory, and turns
// what it read into the stream the program takes (ModelStream.h). This code and the library live
// in a module of their own that only the guarded reader's child process loads (see
// ModelReaderModule.h), so the program's start never pays for loading the library.
#include <cstddef>
#include <string>
#include <string_view>

// Reads the model in the bytes, the format told by the extension hint ("obj", "glb", …), into the
// stream; false with the reason.
bool ExtractModelBytes(const void* data, size_t size, const std::string& extensionHint,
                       std::string& stream, std::string& reason);

// Serves one request of the guarded reader (ModelFiles.h: a model file by its path, or a model in
// memory): the stream, or false with the reason (empty for a request it does not understand).
bool ServeModelRequest(std::string_view request, std::string& stream, std::string& reason);
