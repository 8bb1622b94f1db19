/*
 * Turns the scene into ExportData for an export: the texture and material libraries are read from
 * the scene's paths, each polygon in scope goes into a group keyed by its image, material and
 * two-sidedness, and its triangles are added to that group as pointers to the scene's own
 * vertices. Images are made on first use, one PNG per library texture, with the transparency
 * colour keyed out; textures whose bitmap cannot be read are named in leftOut and their polygons
 * get image -1. The corners point into Scene(), so they hold only while the scene's polygons stay
 * unchanged.
 */
#include "interchange/ExportGather.h"

#include <QBuffer>
#include <QImage>

#include "scene/BitmapFile.h"
#include "scene/SceneState.h"

namespace {
// The bitmap of a library texture with its transparency colour as alpha 0, as PNG bytes; empty
// when the bitmap can't be read. Read by the program's one bitmap reader, which refuses what
// it cannot decode whole.
std::string KeyedPng(const LibTexture& texture) {
    // An empty path means no bitmap for this name, so no image.
    const std::string path = TextureBitmapPath(texture.name);
    if (path.empty()) return {};
    QImage image = ReadBitmapFile(path).convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) return {};
    // Only the RGB bits are compared; QRgb keeps alpha in the top byte, so storing key itself
    // clears alpha: with key 0x00FF00, pixel 0xFF00FF00 becomes 0x0000FF00.
    const QRgb key = texture.color & 0xFFFFFFu;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFFu) == key) line[x] = key;  // alpha 0
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    // A failed encode gives empty bytes, which the caller treats like an unreadable bitmap.
    if (!image.save(&buffer, "PNG")) return {};
    return std::string(png.constData(), static_cast<size_t>(png.size()));
}

// Exact comparison of position, normal and texture coordinates; a near copy counts as a different
// corner.
bool SameCorner(const Vertex& a, const Vertex& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.nx == b.nx && a.ny == b.ny && a.nz == b.nz &&
           a.tu == b.tu && a.tv == b.tv;
}

// Reversing swaps the last two corners, flipping the winding so the back face becomes the front.
void AppendTriangle(std::vector<const Vertex*>& out, const Vertex& a, const Vertex& b,
                    const Vertex& c, bool reversed) {
    if (reversed)
        out.insert(out.end(), {&a, &c, &b});
    else
        out.insert(out.end(), {&a, &b, &c});
}
}  // namespace

ExportData GatherExport(ExportScope scope, const std::string& baseName) {
    const SceneState& s = Scene();
    ExportData data;
    std::vector<LibTexture> textures;
    if (!s.TexFilePath.empty())
        if (auto lib = ReadTextureLibrary(s.TexFilePath)) textures = lib->textures;
    if (!s.MatFilePath.empty())
        if (auto lib = ReadMaterialLibrary(s.MatFilePath)) data.materials = lib->materials;

    std::map<int32_t, int32_t> imageOf;  // library texture → image
    auto imageFor = [&](int16_t texNr) -> int32_t {
        // Negative or out-of-range numbers give -1, no image, and are not named in leftOut.
        if (texNr < 0 || size_t(texNr) >= textures.size()) return -1;
        // Results are cached, failures (-1) too, so each texture is converted and reported once.
        if (const auto it = imageOf.find(texNr); it != imageOf.end()) return it->second;
        std::string png = KeyedPng(textures[size_t(texNr)]);
        int32_t index = -1;
        if (png.empty()) data.leftOut.push_back(textures[size_t(texNr)].name);
        if (!png.empty()) {
            // Indices count only converted textures, so file numbers have no gaps: with baseName
            // "map", the third image is "map_2.png".
            index = static_cast<int32_t>(data.images.size());
            data.images.push_back(
                {baseName + "_" + std::to_string(index) + ".png", std::move(png)});
        }
        imageOf[texNr] = index;
        return index;
    };

    // Each polygon's group first, so every group's corners are made room for once.
    std::map<std::tuple<int32_t, int32_t, bool>, size_t> groupOf;
    // -1 marks polygons the scope skips; the second pass leaves them out by it.
    std::vector<int32_t> groupOfPoly(size_t(s.NumPolys), -1);
    std::vector<size_t> polysIn;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        const Poly& p = s.Polys[i];
        if (scope == ExportScope::Selection && p.Sel != 1) continue;
        const int32_t image = imageFor(p.TexNr);
        // A material number outside the read library becomes -1.
        const int32_t material =
            p.MatNr >= 0 && size_t(p.MatNr) < data.materials.size() ? p.MatNr : -1;
        const bool both = p.Visibility == 1;
        // Polygons with the same key share a group; its index is its position when first seen.
        const auto [it, added] =
            groupOf.emplace(std::make_tuple(image, material, both), data.groups.size());
        if (added) {
            data.groups.push_back({image, material, both, {}});
            polysIn.push_back(0);
        }
        groupOfPoly[size_t(i)] = static_cast<int32_t>(it->second);
        ++polysIn[it->second];
    }
    // At most two triangles of three corners per polygon, so 6 each is the most a group can need.
    for (size_t g = 0; g < data.groups.size(); ++g) data.groups[g].corners.reserve(polysIn[g] * 6);
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (groupOfPoly[size_t(i)] < 0) continue;
        const Poly& p = s.Polys[i];
        // Seen from the back only: the back becomes the written front.
        const bool reversed = p.Visibility == 2;
        std::vector<const Vertex*>& out = data.groups[size_t(groupOfPoly[size_t(i)])].corners;
        AppendTriangle(out, p.Tri[0][0], p.Tri[0][1], p.Tri[0][2], reversed);
        // A triangular polygon adds 3 corners, a four-cornered one 6.
        const bool triangle = SameCorner(p.Tri[1][1], p.Tri[1][2]);  // D repeats A
        if (!triangle) AppendTriangle(out, p.Tri[1][0], p.Tri[1][1], p.Tri[1][2], reversed);
    }
    // Only the first NumLights entries of Lights are taken.
    data.lights.assign(s.Lights.begin(), s.Lights.begin() + s.NumLights);
    return data;
}
