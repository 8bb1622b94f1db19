#include "interchange/ModelFiles.h"

#include <unistd.h>

#include "scene/FileNotation.h"

namespace fs = std::filesystem;

bool ReadBounded(const std::string& path, size_t limit, std::string& bytes) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    bytes.clear();
    char chunk[1 << 16];
    bool ok = true;
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        if (bytes.size() + static_cast<size_t>(got) > limit) {
            ok = false;
            break;
        }
        bytes.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}

fs::path ModelFolder(const std::string& modelPath) {
    return fs::weakly_canonical(fs::absolute(fs::path(modelPath).parent_path()));
}

std::string ResolveIn(const fs::path& folder, const char* file) {
    if (!file || !*file) return {};
    fs::path p(file);
    if (p.is_relative()) p = folder / p;
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(p, ec);
    if (ec) return {};
    const std::string text = canonical.string();
    const std::string root = folder.string() + "/";
    return text.starts_with(root) ? text : std::string();
}

std::string ModelFileFailure() {
    return "The file cannot be read, or it is larger than " +
           std::to_string(MaxModelFileBytes >> 20) + " MB.";
}
