#pragma once
// The reader program's own start and request loop (norrik-model-reader): started by the editor
// with its socket as descriptor 3, "--parent <pid>" and "--memory <bytes>".
#include <string_view>

// Called before each request is served (tests make a reader that misbehaves with it).
using ReaderRequestHook = void (*)(std::string_view request);

int RunModelReader(int argc, char** argv, ReaderRequestHook hook);
