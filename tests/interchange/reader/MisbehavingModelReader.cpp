// The reader program as the import starts it, misbehaving where the model file's name says so:
// "hang…" never answers the reading, "segv…"/"abort…" crash in it, "greedy…" asks for more room
// than the reader has, "flood…" announces more data than the program takes, "slowtextures…" and
// "slowsimplify…" read the model and then never answer the textures or the simplification,
// "crashtextures…" crashes on the textures. Any other model is read as the real reader reads it.
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "interchange/ModelFiles.h"
#include "interchange/reader/ModelReaderProgram.h"

namespace {
std::string& ModelName() {
    static std::string name;
    return name;
}

[[noreturn]] void Hang() {
    for (;;) ::pause();
}

// Dies of the signal itself, as a real fault would, also where a sanitizer would catch it first.
void Crash() {
    std::signal(SIGSEGV, SIG_DFL);
    std::raise(SIGSEGV);
}

void Misbehave(std::string_view request) {
    if (request.empty()) return;
    if (request[0] == ModelFileRequest)
        ModelName() = std::filesystem::path(std::string(request.substr(1))).filename().string();
    const std::string& name = ModelName();
    const auto says = [&](const char* word) { return name.rfind(word, 0) == 0; };
    if (request[0] == TexturesRequest && says("slowtextures")) Hang();
    if (request[0] == SimplifyRequest && says("slowsimplify")) Hang();
    if (request[0] == TexturesRequest && says("crashtextures")) Crash();
    if (request[0] != ModelFileRequest) return;
    if (says("hang")) Hang();
    if (says("segv")) Crash();
    if (says("abort")) std::abort();
    if (says("greedy")) {
        void* volatile kept = std::malloc(size_t{1} << 30);
        if (!kept) std::abort();
        std::memset(kept, 1, size_t{1} << 30);
    }
    if (says("flood")) {
        const uint8_t produced = 1;
        const uint64_t size = uint64_t{1} << 40;
        (void)!::write(3, &produced, 1);
        (void)!::write(3, &size, sizeof size);
        Hang();
    }
}
}  // namespace

int main(int argc, char** argv) { return RunModelReader(argc, argv, &Misbehave); }
