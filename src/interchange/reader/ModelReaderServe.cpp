/*
 * Serves the reader's requests against one kept model and decodes the textures it uses into
 * bounded pictures. Serve dispatches on the first request byte. A file or bytes request clears all
 * state and reads a new model, while simplify and textures requests need a model kept by an
 * earlier successful read. A textures request chooses either the model's polygons or the last
 * simplified set to decide which textures are used. DecodeScaledPicture bounds each picture's
 * source size, retries with the extension's format and with a TGA footer, scales, and converts to
 * ARGB32. DecodeUsedTextures keeps the decoded total within MaxTextureStreamBytes.
 */
#include "interchange/reader/ModelReaderServe.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <limits>

#include "interchange/ModelFiles.h"
#include "interchange/ModelSimplify.h"
#include "interchange/reader/ModelExtract.h"

namespace fs = std::filesystem;

namespace {
// A picture larger than this is refused before it is decoded (256 MB as ARGB).
constexpr int64_t MaxSourceTexels = int64_t{8192} * 8192;
// This is 16384; a textures request with a side of zero or above this is refused.
constexpr int MaxTextureSide = 1 << 14;

// Copies sizeof(T) raw bytes, in host byte order, from the front of rest and advances past them.
// When too few bytes remain, it returns false and rest is untouched.
template <typename T>
bool TakeValue(std::string_view& rest, T& value) {
    if (rest.size() < sizeof value) return false;
    std::memcpy(&value, rest.data(), sizeof value);
    rest.remove_prefix(sizeof value);
    return true;
}

// Shrinks to fit within maxSide, keeping proportions: 8000 × 2000 with 4096 gives 4096 × 1024.
// expandedTo keeps a thin picture such as 20000 × 1 from scaling to zero height.
QSize Fitted(QSize size, int maxSide) {
    if (size.width() <= maxSide && size.height() <= maxSide) return size;
    return size.scaled(maxSide, maxSide, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

std::string SizeText(QSize size) {
    return std::to_string(size.width()) + " × " + std::to_string(size.height());
}

// One try at the picture, with the format told or (empty) found from the content. False with the
// reason when it must not be tried again (it is too large); true with a null picture and the
// reason when this try did not read it.
bool Decode(std::string_view bytes, int maxSide, const std::string& format, QImage& image,
            std::string& why) {
    // fromRawData does not copy, so the bytes must outlive the buffer and reader, which they do
    // within this call.
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, QByteArray::fromStdString(format));
    // The header alone gives the size, so an oversized picture is refused before pixel memory is
    // taken. For example, 10000 × 10000 is 100 million texels, above the 67108864 limit.
    const QSize size = reader.size();
    if (size.isValid() && int64_t{size.width()} * size.height() > MaxSourceTexels) {
        why = "its picture is too large (" + SizeText(size) + " texels)";
        return false;
    }
    // Handlers that scale while decoding get the fitted size now; other pictures are scaled after
    // decoding in DecodeScaledPicture.
    if (size.isValid() && reader.supportsOption(QImageIOHandler::ScaledSize))
        reader.setScaledSize(Fitted(size, maxSide));
    if (!reader.read(&image) || image.isNull()) {
        image = QImage();
        why = "it is not a picture the program reads (" + reader.errorString().toStdString() + ")";
    }
    // Returns true even when the read failed; the caller sees the null picture and may try another
    // format.
    return true;
}

// The model without the bytes of its embedded textures (they stay with the reader) as a stream.
std::string EncodeWithoutPictures(ExtractedModel& model) {
    // The texture bytes are swapped out rather than copied so they are not encoded. They are
    // swapped back afterwards so the kept model still holds them for later Textures requests.
    std::vector<std::string> bytes(model.textures.size());
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i].swap(model.textures[i].bytes);
    std::string stream = EncodeModel(model);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i].swap(model.textures[i].bytes);
    return stream;
}

// A texture counts as used only through a material that some polygon names, and negative or
// out-of-range indices are ignored. For example, if polygons use only material 2 and its texture
// is 5, only texture 5 is marked.
std::vector<bool> UsedTextures(const ExtractedModel& model, const std::vector<ModelPoly>& polys) {
    std::vector<bool> usedMaterial(model.materials.size(), false), used(model.textures.size());
    for (const ModelPoly& p : polys)
        if (p.material >= 0 && size_t(p.material) < usedMaterial.size())
            usedMaterial[size_t(p.material)] = true;
    for (size_t m = 0; m < usedMaterial.size(); ++m) {
        const int32_t t = model.materials[m].texture;
        if (usedMaterial[m] && t >= 0 && size_t(t) < used.size()) used[size_t(t)] = true;
    }
    return used;
}

// One texture: its picture or why not.
DecodedTexture DecodeOne(const ModelTextureRef& ref, uint32_t index, const fs::path& folder,
                         int maxSide) {
    DecodedTexture out;
    out.index = index;
    // External names are cut to the file name, so the name sent back carries no folder.
    out.name = ref.embedded ? ref.name : fs::path(ref.name).filename().string();
    if (ref.embedded) {
        out.image = DecodeScaledPicture(ref.bytes, maxSide, out.why);
        return out;
    }
    // An empty path ends the lookup here, with out.why as FindTextureFile left it.
    const std::string path = FindTextureFile(folder, ref.name, out.why);
    if (path.empty()) return out;
    std::string bytes;
    if (!ReadBounded(path, MaxModelFileBytes, bytes)) {
        out.why = "the file cannot be read, or it is larger than " +
                  std::to_string(MaxModelFileBytes >> 20) + " MB";
        return out;
    }
    // The extension, lower-cased and without its dot (".TGA" becomes "tga"), is the format hint
    // for the retry.
    std::string extension = fs::path(path).extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    out.image = DecodeScaledPicture(bytes, maxSide, out.why, extension);
    return out;
}
}  // namespace

QImage DecodeScaledPicture(std::string_view bytes, int maxSide, std::string& why,
                           const std::string& formatHint) {
    // Anything longer than the largest int is refused before Decode wraps the bytes.
    if (bytes.size() > size_t(std::numeric_limits<int>::max())) {
        why = "the picture is too large";
        return {};
    }
    QImage image;
    // The first try lets Qt find the format from the content. False means too large, which no
    // retry changes.
    if (!Decode(bytes, maxSide, {}, image, why)) return {};
    if (image.isNull() && !formatHint.empty()) {
        std::string hinted;  // the first try's reason is the one given
        if (!Decode(bytes, maxSide, formatHint, image, hinted)) {
            why = hinted;
            return {};
        }
    }
    // Qt reads a TGA only with the footer of version 2.0, which older files lack; the footer
    // (no extension area, no developer area) changes nothing of the picture.
    if (image.isNull() && formatHint == "tga" && bytes.size() < size_t{1} << 30) {
        std::string withFooter(bytes);
        // Appends a 26-byte footer: eight zero bytes for the two offsets, the 17-character
        // signature, and a closing zero.
        withFooter.append(8, '\0').append("TRUEVISION-XFILE.").push_back('\0');
        std::string hinted;
        if (!Decode(withFooter, maxSide, formatHint, image, hinted)) {
            why = hinted;
            return {};
        }
    }
    // When every try left the picture null, why keeps the first try's reason.
    if (image.isNull()) return {};
    why.clear();
    // Covers handlers that could not scale while decoding. Fitted already keeps the proportions,
    // so IgnoreAspectRatio only takes its exact size.
    if (image.width() > maxSide || image.height() > maxSide)
        image = image.scaled(Fitted(image.size(), maxSide), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    // ARGB32 uses 4 bytes per texel, the size DecodeUsedTextures counts. A null result here means
    // the conversion found no room.
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) why = "there was no room to decode its picture";
    return image;
}

std::vector<DecodedTexture> DecodeUsedTextures(const ExtractedModel& model,
                                               const std::vector<ModelPoly>& polys,
                                               const fs::path& folder, int maxSide) {
    const std::vector<bool> used = UsedTextures(model, polys);
    std::vector<DecodedTexture> out;
    // Each used texture takes width × height × 4 bytes, in index order; a 2048 × 2048 picture
    // takes 16 MB. A texture that no longer fits is dropped with a reason, but later smaller ones
    // may still fit.
    size_t budget = MaxTextureStreamBytes;
    for (size_t i = 0; i < used.size(); ++i) {
        if (!used[i]) continue;
        DecodedTexture t = DecodeOne(model.textures[i], uint32_t(i), folder, maxSide);
        const size_t bytes = size_t(t.image.width()) * size_t(t.image.height()) * 4;
        if (!t.image.isNull() && bytes > budget) {
            t.image = QImage();
            t.why = "the model's textures together take more than " +
                    std::to_string(MaxTextureStreamBytes >> 20) + " MB at this size";
        }
        if (!t.image.isNull()) budget -= bytes;
        // Every used texture gets an entry, with either a picture or a reason.
        out.push_back(std::move(t));
    }
    return out;
}

bool ModelReaderState::Serve(std::string_view request, std::string& answer, std::string& reason) {
    // An empty request has no kind byte, so it is refused with an empty reason.
    if (request.empty()) return false;
    const char kind = request[0];
    const std::string_view rest = request.substr(1);
    // A read is allowed at any time and replaces whatever was kept; the other kinds need a kept
    // model.
    if (kind == ModelFileRequest || kind == ModelBytesRequest)
        return Read(kind, rest, answer, reason);
    if (!haveModel_) return false;
    if (kind == SimplifyRequest) return Simplify(rest, answer, reason);
    if (kind == TexturesRequest) return Textures(rest, answer, reason);
    return false;
}

bool ModelReaderState::Read(char kind, std::string_view rest, std::string& answer,
                            std::string& reason) {
    // Everything is cleared first, so a failed read leaves no model, and later Simplify or
    // Textures requests are refused until a read succeeds.
    haveModel_ = haveSimplified_ = false;
    model_ = {};
    simplified_.clear();
    folder_.clear();
    bool read = false;
    if (kind == ModelFileRequest) {
        const std::string path = AbsoluteModelPath(std::string(rest));
        folder_ = ModelFolder(path);
        // If either the path or its folder comes back empty, the request is refused with
        // ModelFileFailure's wording.
        if (path.empty() || folder_.empty()) {
            reason = ModelFileFailure();
            return false;
        }
        read = ExtractModelFile(path, model_, reason);
    } else {
        uint32_t hintSize = 0;
        // The request layout is a 32-bit hint length, the hint, then the model bytes. A hint
        // length past the end is refused with no reason.
        if (!TakeValue(rest, hintSize) || hintSize > rest.size()) return false;
        const std::string hint(rest.substr(0, hintSize));
        const std::string_view bytes = rest.substr(hintSize);
        read = ExtractModelBytes(bytes.data(), bytes.size(), hint, model_, reason);
    }
    if (!read) return false;
    haveModel_ = true;
    answer = EncodeWithoutPictures(model_);
    return true;
}

bool ModelReaderState::Simplify(std::string_view rest, std::string& answer, std::string& reason) {
    uint64_t room = 0;
    // The request must be exactly one 64-bit room with nothing after it.
    if (!TakeValue(rest, room) || !rest.empty()) return false;
    simplified_ = SimplifyToFit(model_.polys, size_t(room));
    // An empty result is a failure and clears haveSimplified_, so a Textures request for
    // simplified polygons is refused afterwards.
    haveSimplified_ = !simplified_.empty();
    if (!haveSimplified_) {
        reason = CannotSimplifyReason;
        return false;
    }
    // result borrows the simplified polygons by swap and copies texture names and embedded flags,
    // but not the texture bytes.
    ExtractedModel result;
    result.polys.swap(simplified_);
    result.materials = model_.materials;
    result.textures.resize(model_.textures.size());
    for (size_t i = 0; i < result.textures.size(); ++i) {
        result.textures[i].name = model_.textures[i].name;
        result.textures[i].embedded = model_.textures[i].embedded;
    }
    answer = EncodeModel(result);
    // Swapping back lets simplified_ keep the polygons for later Textures requests.
    result.polys.swap(simplified_);
    return true;
}

bool ModelReaderState::Textures(std::string_view rest, std::string& answer, std::string& reason) {
    uint32_t maxSide = 0;
    uint8_t ofSimplified = 0;
    // The request must be exactly a 32-bit side and a one-byte flag of 0 or 1. For example, side
    // 4096 with flag 1 decodes the textures of the simplified polygons.
    if (!TakeValue(rest, maxSide) || !TakeValue(rest, ofSimplified) || !rest.empty() ||
        maxSide == 0 || maxSide > MaxTextureSide || ofSimplified > 1)
        return false;
    if (ofSimplified == 1 && !haveSimplified_) {
        reason = "The model has not been simplified.";
        return false;
    }
    const std::vector<ModelPoly>& polys = ofSimplified == 1 ? simplified_ : model_.polys;
    // Textures always come from model_, since simplifying keeps its materials; the polygons only
    // choose which textures are used.
    answer = EncodeTextures(DecodeUsedTextures(model_, polys, folder_, int(maxSide)));
    return true;
}
