#pragma once
// The model library is loaded only where a model is read: in the guarded reader's child process,
// from a module of its own (libnorrik-model-reader.so, beside the program's libraries), at the
// child's first request. The program never loads it itself, so its start does not pay for it.
#include <string>
#include <string_view>

inline constexpr const char* ModelReaderModuleName = "libnorrik-model-reader.so";
inline constexpr const char* ModelReaderEntryName = "NorrikServeModelRequest";

// The module's entry: serves one request of the guarded reader (see reader/ModelExtract.h).
using ServeModelRequestFunction = bool (*)(std::string_view request, std::string& stream,
                                           std::string& reason);

// The work the guarded reader runs for the import: loads the module at its first call (the
// module is searched for where the program's run path says, then where the system keeps
// libraries) and hands it the request; when the module cannot be loaded, false with the reason.
bool ServeFromModelReaderModule(std::string_view request, std::string& stream, std::string& reason);
