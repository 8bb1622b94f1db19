#include "interchange/ModelFiles.h"

#include <unistd.h>

#include <cstring>
#include <string_view>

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

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The name with its "%XX" escapes turned into the bytes they stand for; a "%" without two hex
// digits stays as it is. Empty when an escape stands for a NUL byte.
std::string PercentDecoded(std::string_view name) {
    std::string out;
    for (size_t i = 0; i < name.size(); ++i) {
        const int high = i + 2 < name.size() && name[i] == '%' ? HexValue(name[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(name[i + 2]) : -1;
        if (low < 0) {
            out += name[i];
            continue;
        }
        if (high == 0 && low == 0) return {};
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool SomethingAt(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

std::string ResolveExactlyIn(const fs::path& folder, const char* file) {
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
}  // namespace

// A glTF file names its files by URI, where "my%20house.bin" is the file "my house.bin"; a name
// that is a file as it stands is taken first.
std::string ResolveIn(const fs::path& folder, const char* file) {
    const std::string asGiven = ResolveExactlyIn(folder, file);
    if (!file || !std::strchr(file, '%') || SomethingAt(asGiven)) return asGiven;
    const std::string decoded = PercentDecoded(file);
    const std::string resolved = ResolveExactlyIn(folder, decoded.c_str());
    return SomethingAt(resolved) ? resolved : asGiven;
}

std::string ModelFileFailure() {
    return "The file cannot be read, or it is larger than " +
           std::to_string(MaxModelFileBytes >> 20) + " MB.";
}
