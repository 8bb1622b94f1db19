#pragma once
// The model's textures as the reader program hands them back: decoded and scaled in the reader
// (within its memory and time limits), each a picture no larger than the import's largest texture
// side, or the reason it could not be read. The program checks the stream as it checks the model's
// before it builds any picture from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QImage>

// The pictures of one import together take at most this many bytes (4 per texel); textures past
// it are left out with the reason.
inline constexpr size_t MaxTextureStreamBytes = size_t{256} << 20;

struct DecodedTexture {
    uint32_t index = 0;  // the model's texture (ExtractedModel::textures)
    std::string name;    // the name to suggest for its bitmap
    QImage image;        // ARGB32, null when it could not be read
    std::string why;     // the reason, when it could not
};

std::string EncodeTextures(const std::vector<DecodedTexture>& textures);

// False, with the reason, for a stream that is damaged or out of bounds: an index outside the
// model's textures or given twice, a side of 0 or over maxSide, pixels beyond the total bound,
// sizes that do not add up.
bool DecodeTextures(std::string_view stream, size_t textureCount, int maxSide,
                    std::vector<DecodedTexture>& textures, std::string& reason);
