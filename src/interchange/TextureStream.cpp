/*
 * Carries decoded textures as a binary stream: a magic value and an entry count, then for each
 * entry its texture index, a read flag and a name. A read entry continues with width, height and
 * ARGB32 rows; an unread one continues with its reason. EncodeTextures cuts every name and reason
 * to MaxNameBytes, so the decoder's text limit holds for whatever it writes. DecodeTextures
 * rejects indexes outside the model's textures, repeated indexes, sides over maxSide and pixels
 * past MaxTextureStreamBytes. On any failure it returns no textures at all.
 */
#include "interchange/TextureStream.h"

#include <cstring>

namespace {
constexpr uint32_t Magic = 0x31544E4E;  // "NNT1"
constexpr size_t MaxNameBytes = 4096;
// Index, flag, name length and the shortest remainder, a 4-byte width or reason length. Used to
// reject counts the stream cannot hold.
constexpr size_t SmallestEntryBytes = 4 + 1 + 4 + 4;

void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void PutText(std::string& out, const std::string& text) {
    // Longer text is cut rather than refused.
    const std::string_view cut = std::string_view(text).substr(0, MaxNameBytes);
    PutU32(out, static_cast<uint32_t>(cut.size()));
    out += cut;
}

class Taker {
public:
    explicit Taker(std::string_view bytes) : bytes_(bytes) {}
    bool U32(uint32_t& v) { return Bytes(&v, 4); }
    bool Byte(uint8_t& v) { return Bytes(&v, 1); }
    bool Text(std::string& text) {
        uint32_t size = 0;
        if (!U32(size) || size > MaxNameBytes || size > Left()) return false;
        text.assign(bytes_.data() + pos_, size);
        pos_ += size;
        return true;
    }
    bool Bytes(void* into, size_t size) {
        if (size > Left()) return false;
        std::memcpy(into, bytes_.data() + pos_, size);
        pos_ += size;
        return true;
    }
    size_t Left() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

bool TakePicture(Taker& in, int maxSide, size_t& budget, QImage& image) {
    uint32_t width = 0, height = 0;
    if (!in.U32(width) || !in.U32(height) || width == 0 || height == 0 ||
        width > uint32_t(maxSide) || height > uint32_t(maxSide))
        return false;
    // Four bytes per texel, taken from a budget shared by every entry in the stream. For example,
    // a 512 by 256 picture takes 524288 bytes.
    const size_t bytes = size_t{width} * height * 4;
    if (bytes > budget || bytes > in.Left()) return false;
    budget -= bytes;
    image = QImage(int(width), int(height), QImage::Format_ARGB32);
    // A null image means the allocation failed, and it is treated as damage.
    if (image.isNull()) return false;
    for (int y = 0; y < image.height(); ++y)
        if (!in.Bytes(image.scanLine(y), size_t{width} * 4)) return false;
    return true;
}

bool TakeEntry(Taker& in, size_t textureCount, int maxSide, size_t& budget, std::vector<bool>& seen,
               DecodedTexture& t) {
    uint8_t read = 0;
    // seen makes a second entry for the same texture index fail.
    if (!in.U32(t.index) || t.index >= textureCount || seen[t.index] || !in.Byte(read) ||
        read > 1 || !in.Text(t.name))
        return false;
    seen[t.index] = true;
    if (read == 1) return TakePicture(in, maxSide, budget, t.image);
    // An unread texture must carry a non-empty reason.
    return in.Text(t.why) && !t.why.empty();
}
}  // namespace

std::string EncodeTextures(const std::vector<DecodedTexture>& textures) {
    std::string out;
    PutU32(out, Magic);
    PutU32(out, static_cast<uint32_t>(textures.size()));
    for (const DecodedTexture& t : textures) {
        PutU32(out, t.index);
        // A null image is sent as unread, with a default reason when none was given.
        const bool read = !t.image.isNull();
        out += static_cast<char>(read ? 1 : 0);
        PutText(out, t.name);
        if (!read) {
            PutText(out, t.why.empty() ? std::string("it could not be read") : t.why);
            continue;
        }
        // Converted so that the rows have the 4-bytes-per-texel layout TakePicture reads back.
        const QImage argb = t.image.convertToFormat(QImage::Format_ARGB32);
        PutU32(out, static_cast<uint32_t>(argb.width()));
        PutU32(out, static_cast<uint32_t>(argb.height()));
        for (int y = 0; y < argb.height(); ++y)
            out.append(reinterpret_cast<const char*>(argb.constScanLine(y)),
                       size_t(argb.width()) * 4);
    }
    return out;
}

bool DecodeTextures(std::string_view stream, size_t textureCount, int maxSide,
                    std::vector<DecodedTexture>& textures, std::string& reason) {
    textures.clear();
    Taker in(stream);
    uint32_t magic = 0, count = 0;
    bool ok = in.U32(magic) && magic == Magic && in.U32(count) && count <= textureCount &&
              size_t{count} * SmallestEntryBytes <= in.Left();
    // seen is sized only when the header passed, so the index check in TakeEntry keeps every
    // lookup inside it.
    std::vector<bool> seen(ok ? textureCount : 0, false);
    size_t budget = MaxTextureStreamBytes;
    if (ok) textures.resize(count);
    for (size_t i = 0; ok && i < count; ++i)
        ok = TakeEntry(in, textureCount, maxSide, budget, seen, textures[i]);
    // Leftover bytes count as damage, just as a short stream does.
    if (ok && in.Left() == 0) return true;
    textures.clear();
    reason = "The model's reader gave damaged data.";
    return false;
}
