/*
 * Finds and reads the files a model names, keeping every result inside the model's folder.
 * ModelFolder gives a canonical folder. ResolveIn builds a candidate path, canonicalizes it and
 * keeps it only if it starts with that folder, retrying a "%XX" name decoded when the name as
 * given names nothing. FindTextureFile layers fallbacks on ResolveIn: the exact name, a walk
 * through the folders that ignores letter case, then the bare file name. ReadBounded loads a file
 * in 64 KiB chunks and gives up once the total passes its limit.
 */
#include "interchange/ModelFiles.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>
#include <vector>

#include "scene/FileNotation.h"

namespace fs = std::filesystem;

namespace {
// The size check comes first, so std::equal never reads past the end of b.
bool SameLetters(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

bool IsRegular(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

// The entry of the folder whose name equals `name` in any letter case ("" for none); an exact
// match is found by the caller before this.
std::string EntryWithAnyCase(const fs::path& folder, const std::string& name) {
    std::error_code ec;
    // The error_code overloads end the loop on an unreadable folder or entry instead of throwing.
    // When several entries differ only in letter case, the first in directory order wins.
    fs::directory_iterator it(folder, ec), end;
    for (; !ec && it != end; it.increment(ec))
        if (SameLetters(it->path().filename().string(), name)) return it->path().string();
    return {};
}

// A relative name followed part by part in any letter case, never above the folder.
std::string WithAnyCase(const fs::path& folder, const fs::path& relative) {
    fs::path at = folder;
    for (const fs::path& part : relative) {
        const std::string text = part.string();
        // Empty and "." parts add nothing. A ".." part is refused outright rather than followed,
        // so the walk can never climb out of the folder.
        if (text.empty() || text == ".") continue;
        if (text == "..") return {};
        const std::string found = EntryWithAnyCase(at, text);
        if (found.empty()) return {};
        at = found;
    }
    // The walked path goes back through ResolveIn, so a symlink met on the way that leads outside
    // the folder still yields "".
    return ResolveIn(folder, at.c_str());
}

std::string Existing(const fs::path& folder, const std::string& name) {
    const std::string exact = ResolveIn(folder, name.c_str());
    return IsRegular(exact) ? exact : std::string();
}
}  // namespace

// Fails on the first read error, or as soon as the next chunk would push the total past limit, so
// a file of exactly limit bytes is accepted. On false, bytes may hold a partial read and must not
// be used.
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

std::string AbsoluteModelPath(const std::string& modelPath) {
    if (modelPath.empty()) return {};
    std::error_code ec;
    // fs::absolute joins a relative path to the working folder. lexically_normal then drops "."
    // and ".." parts without touching the disk.
    const fs::path absolute = fs::absolute(modelPath, ec);
    return ec ? std::string() : absolute.lexically_normal().string();
}

fs::path ModelFolder(const std::string& modelPath) {
    const std::string absolute = AbsoluteModelPath(modelPath);
    if (absolute.empty()) return {};
    std::error_code ec;
    // The folder is made weakly canonical so that it has the same symlink-resolved form as the
    // paths ResolveExactlyIn compares with it. Without this, a symlinked folder would reject its
    // own files.
    const fs::path folder = fs::weakly_canonical(fs::path(absolute).parent_path(), ec);
    return ec ? fs::path() : folder;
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
        // Only a '%' with two characters after it is considered: "50%" or a trailing "%4" is
        // copied unchanged, and so is "%zz", because HexValue gives -1.
        const int high = i + 2 < name.size() && name[i] == '%' ? HexValue(name[i + 1]) : -1;
        const int low = high >= 0 ? HexValue(name[i + 2]) : -1;
        if (low < 0) {
            out += name[i];
            continue;
        }
        // "%00" makes the whole name empty, which ResolveExactlyIn refuses, so ResolveIn falls
        // back to the name as given.
        if (high == 0 && low == 0) return {};
        // For example, "my%20house" turns "%20" into 2*16+0 = 32, a space, and the loop then skips
        // the two digits.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

bool SomethingAt(const std::string& path) {
    std::error_code ec;
    // symlink_status does not follow links, so a dangling symlink still counts as something there.
    return !path.empty() && fs::exists(fs::symlink_status(path, ec));
}

std::string ResolveExactlyIn(const fs::path& folder, const char* file) {
    if (!file || !*file || folder.empty()) return {};
    fs::path p(file);
    if (p.is_relative()) p = folder / p;
    std::error_code ec;
    const fs::path canonical = fs::weakly_canonical(p, ec);
    if (ec) return {};
    const std::string text = canonical.string();
    // The trailing slash keeps "/a/bc" from passing as inside "/a/b". The folder itself never
    // passes, since it lacks the slash. For the folder "/" the root is just "/".
    const std::string root = folder.string() == "/" ? "/" : folder.string() + "/";
    return text.starts_with(root) ? text : std::string();
}
}  // namespace

// A glTF file names its files by URI, where "my%20house.bin" is the file "my house.bin"; a name
// that is a file as it stands is taken first.
std::string ResolveIn(const fs::path& folder, const char* file) {
    const std::string asGiven = ResolveExactlyIn(folder, file);
    // Decoding is tried only when the name holds '%' and nothing exists at it as given, so a real
    // file named "a%20b" keeps precedence.
    if (!file || !std::strchr(file, '%') || SomethingAt(asGiven)) return asGiven;
    const std::string decoded = PercentDecoded(file);
    const std::string resolved = ResolveExactlyIn(folder, decoded.c_str());
    return SomethingAt(resolved) ? resolved : asGiven;
}

std::string FindTextureFile(const fs::path& folder, const std::string& name, std::string& why) {
    std::string slashed = name;
    // Backslashes become slashes, so a Windows-style name such as "maps\Wood.jpg" splits into
    // folder parts.
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    if (folder.empty() || slashed.empty()) {
        why = "the model names no file for it";
        return {};
    }
    if (std::string found = Existing(folder, slashed); !found.empty()) return found;
    const fs::path named(slashed);
    // Only a relative name can be walked below the folder; an absolute one skips straight to its
    // file name.
    if (named.is_relative())
        if (std::string found = WithAnyCase(folder, named); IsRegular(found)) return found;
    const std::string fileName = named.filename().string();
    // A name ending in a slash, "." or ".." has no usable file name, so the fallback to the folder
    // itself is skipped.
    if (!fileName.empty() && fileName != "." && fileName != "..") {
        if (std::string found = Existing(folder, fileName); !found.empty()) return found;
        // EntryWithAnyCase gives "" when no entry matches, ResolveIn turns "" into "", and
        // IsRegular rejects that.
        if (std::string found = ResolveIn(folder, EntryWithAnyCase(folder, fileName).c_str());
            IsRegular(found))
            return found;
    }
    why = "there is no such file in the model's folder";
    return {};
}

std::string ModelFileFailure() {
    // The shift by 20 turns bytes into whole MB: 256 << 20 bytes gives 256.
    return "The file cannot be read, or it is larger than " +
           std::to_string(MaxModelFileBytes >> 20) + " MB.";
}
