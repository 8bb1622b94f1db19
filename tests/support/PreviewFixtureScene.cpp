/*
 * Builds the preview fixture in two stages: WritePreviewFixtureLibraries saves four texture
 * bitmaps, a texture library and a material library into the program folder, and
 * AddPreviewFixtureScene appends the polygons, points the scene's library paths at those files and
 * sets three lights. The texture and material numbers given to AddQuad are positions in those two
 * libraries, so the order of entries written there and the numbers used here must stay in step.
 * AddQuad and AddLights write straight into the shared scene tables.
 * TypePreviewFixtureIndirectLight sets the indirect light by going through the 3D settings, as a
 * user would.
 */
#include "support/PreviewFixtureScene.h"

#include <cstdint>
#include <fstream>

#include "render/Setting3DLogic.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"

namespace {

// Boards with round holes in the transparency colour (magenta).
QImage Fence() {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // x % 16 - 8 is the texel's offset from the centre of its 16-texel cell, so the 32 ×
            // 32 image holds a 2 × 2 grid of holes; e.g. texel (10, 3) is at (2, -5), distance
            // squared 29, and stays board, while (8, 8) is at (0, 0) and takes the key colour.
            int dx = x % 16 - 8, dy = y % 16 - 8;
            // The boards' red rises by 2 per row, from 150 at the top to 212 at row 31.
            image.setPixel(
                x, y, dx * dx + dy * dy < 20 ? 0xFFFF00FFu : QColor(150 + y * 2, 100, 60).rgb());
        }
    return image;
}

// Bricks in rows of 8 texels, 24 × 20, every alpha byte 0.
QImage Bricks() {
    QImage image(24, 20, QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 24; ++x) {
            // A mortar row closes each 5-row course (rows 4, 9, 14 and 19) and a mortar column
            // falls every 8 texels, shifted by 4 on odd courses; e.g. row 7 is in course 1, so x =
            // 3, 11 and 19 are mortar there.
            const bool mortar = y % 5 == 4 || (x + (y / 5) % 2 * 4) % 8 == 7;
            const QColor brick(170 + (x * 7 + y * 3) % 40, 80 + (y * 5) % 20, 60);
            // Masking clears the alpha byte that rgb() sets to 255, and the ARGB32 image keeps the
            // zero; SaveTextureBitmap32 writes that byte to disk.
            image.setPixel(x, y, (mortar ? QColor(200, 200, 190) : brick).rgb() & 0x00FFFFFFu);
        }
    return image;
}

// Appends the lowest `bytes` bytes of value, least significant first; e.g. 0x0102 with bytes 2
// appends 0x02, then 0x01.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((value >> (8 * i)) & 0xFF);
}

std::string WriteText(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary);
    file << text;
    // Binary mode keeps the \r\n line ends as written; a failed open or write leaves the stream
    // failed, so the caller gets an empty string instead of the path.
    return file.flush() ? path : std::string();
}

Vertex Corner(const Vec3& p, const Vec3& n, float u, float v) {
    // Aggregate order here: position, normal, then the texture coordinates u and v.
    return {p.x, p.y, p.z, n.x, n.y, n.z, u, v};
}

// Corners A B C D clockwise from the side that shows, stored as (A, B, C) and (C, D, A).
void AddQuad(const Vec3 (&p)[4], Vec3 normal, float uMax, float vMax, int16_t tex, int16_t mat,
             int32_t visibility) {
    SceneState& s = Scene();
    // Takes the next free slot of the shared polygon table and counts it, so the table must have
    // room for every quad of the fixture.
    Poly& poly = s.Polys[s.NumPolys++];
    // A gets (0, vMax), B (0, 0), C (uMax, 0) and D (uMax, vMax), so the texture spans uMax widths
    // from the A–B edge to the C–D edge and vMax heights from B to A; e.g. the fence's 3 and 2 lay
    // its bitmap 3 × 2.
    const Vertex a = Corner(p[0], normal, 0, vMax), b = Corner(p[1], normal, 0, 0);
    const Vertex c = Corner(p[2], normal, uMax, 0), d = Corner(p[3], normal, uMax, vMax);
    poly.Tri[0][0] = a, poly.Tri[0][1] = b, poly.Tri[0][2] = c;
    poly.Tri[1][0] = c, poly.Tri[1][1] = d, poly.Tri[1][2] = a;
    poly.TexNr = tex;
    poly.MatNr = mat;
    poly.Visibility = visibility;
}

// The position of each entry is its material number: the FixtureMaterial enum in
// AddPreviewFixtureScene counts Floor 0 to Wall 4 in this same order.
std::vector<LibraryMaterial> FixtureMaterials() {
    // Value-initialised, so every channel is zero.
    const Color4 none{};
    return {
        // Lit through its normals, a little ambient.
        {"Floor", {.001f, .001f, .001f, 0}, {.003f, .003f, .003f, 1}, none, 0, none},
        // Emissive and ambient only (their normals are zero).
        {"Box sides", {.004f, .002f, .002f, 0}, {.5f, .5f, .5f, 1}, {.2f, .2f, .3f, 0}, 0, none},
        // Facing up, with a highlight.
        {"Box top",
         {.001f, .001f, .001f, 0},
         {.003f, .004f, .003f, 1},
         {.05f, .05f, .05f, 0},
         1,
         {.004f, .004f, .004f, 0}},
        // Emissive and ambient.
        {"Fence", {.002f, .002f, .002f, 0}, {0, 0, 0, 1}, {.3f, .3f, .3f, 0}, 0, none},
        // Lit by the indirect light and the directional light only.
        {"Wall", {.5f, .45f, .4f, 0}, {.002f, .002f, .002f, 1}, none, 0, none},
    };
}

// Overwrites light slots 0 to 2 in place rather than appending, switches all three on and sets
// NumLights to match.
void AddLights() {
    Light point;
    point.dltType = 1;
    point.position = {1, 5, 5};
    point.diffuse = {220, 200, 160, 0};
    point.ambient = {40, 40, 40, 0};
    point.specular = {255, 255, 255, 0};
    point.range = 8;  // ends before the wall and the far corners of the floor
    point.attenuation1 = 0.15f;
    point.attenuation2 = 0.02f;
    Light spot;
    spot.dltType = 2;
    spot.position = {-3, 5, 3};
    spot.direction = {0, -1, 0.2f};
    spot.diffuse = {120, 160, 255, 0};
    spot.ambient = {30, 30, 60, 0};
    spot.range = 30;
    spot.attenuation0 = 1;
    spot.theta = 0.6f;
    spot.phi = 1.2f;
    spot.falloff = 2;
    Light sun;
    sun.dltType = 3;
    sun.direction = {0.3f, -0.6f, 1};
    sun.diffuse = {70, 70, 60, 0};
    sun.range = 100;
    SceneState& s = Scene();
    s.Lights[0] = point;
    s.Lights[1] = spot;
    s.Lights[2] = sun;
    s.LightOn[0] = s.LightOn[1] = s.LightOn[2] = true;
    s.NumLights = 3;
}

}  // namespace

// Cells of `cell` texels alternate, b where x / cell + y / cell is even and a where it is odd;
// e.g. size 32 with cell 8 gives a 4 × 4 board whose top-left cell is b.
QImage CheckerBitmap(int size, int cell, QColor a, QColor b) {
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, ((x / cell + y / cell) % 2 ? a : b).rgb());
    return image;
}

bool SaveTextureBitmap(const QImage& image, const std::string& name) {
    // Saved through Qt's BMP writer into the Textures folder; the result is that writer's answer.
    return image.save(QString::fromStdString(JoinPath(TexturesFolder(), name)), "BMP");
}

bool SaveTextureBitmap32(const QImage& image, const std::string& name) {
    // The file is built by hand: a 14-byte file header, a 108-byte info header with the four
    // channel masks, then the pixels. A 24 × 20 image has 1920 pixel bytes, so the size field
    // holds 2042 and the pixel offset 122.
    constexpr uint32_t FileHeader = 14, InfoHeader = 108;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    // Four bytes per pixel need no row padding, since every row is already a multiple of four
    // bytes.
    const uint32_t pixels = uint32_t(argb.width()) * argb.height() * 4;
    std::string out = "BM";
    PutLittleEndian(out, FileHeader + InfoHeader + pixels, 4);
    PutLittleEndian(out, 0, 4);
    PutLittleEndian(out, FileHeader + InfoHeader, 4);
    PutLittleEndian(out, InfoHeader, 4);
    PutLittleEndian(out, uint32_t(argb.width()), 4);
    PutLittleEndian(out, uint32_t(argb.height()), 4);  // rows from the bottom up
    PutLittleEndian(out, 1, 2);                        // planes
    PutLittleEndian(out, 32, 2);                       // bits per pixel
    PutLittleEndian(out, 3, 4);                        // BI_BITFIELDS
    PutLittleEndian(out, pixels, 4);
    PutLittleEndian(out, 2835, 4);  // 72 dots per inch
    PutLittleEndian(out, 2835, 4);
    PutLittleEndian(out, 0, 4);  // colours used
    PutLittleEndian(out, 0, 4);  // important colours
    // Masks for red, green, blue and alpha; an ARGB32 pixel value written little-endian puts blue
    // in its lowest byte, which matches them.
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u})
        PutLittleEndian(out, mask, 4);
    PutLittleEndian(out, 0x73524742u, 4);                    // sRGB
    // Zero-fills the rest of the header, here 48 bytes, so the pixels begin at the offset written
    // above.
    out.append(FileHeader + InfoHeader - out.size(), '\0');  // end points and gammas
    // Rows go last to first because a positive height means the rows are stored bottom up.
    for (int y = argb.height() - 1; y >= 0; --y)
        for (int x = 0; x < argb.width(); ++x) PutLittleEndian(out, argb.pixel(x, y), 4);
    return !WriteText(JoinPath(TexturesFolder(), name), out).empty();
}

std::string WriteTextureLibrary(const std::vector<std::string>& lines) {
    // The first line is the entry count, lines.size() / 4 since each entry takes four lines; the
    // fixture's 16 lines give 4.
    std::string text = std::to_string(lines.size() / 4) + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    return WriteText(JoinPath(TexturesFolder(), "Scene.tex"), text);
}

// The library's order: name; ambient, diffuse, emissive (alpha first); power; specular.
std::string WriteMaterialLibrary(const std::vector<LibraryMaterial>& materials) {
    std::string text = std::to_string(materials.size()) + "\r\n";
    auto colour = [&](const Color4& c) {
        for (float v : {c.a, c.r, c.g, c.b}) text += std::to_string(v) + "\r\n";
    };
    for (const LibraryMaterial& m : materials) {
        // Each entry takes 18 lines: the quoted name, three colours of four lines, the power, then
        // the specular colour.
        text += "\"" + m.name + "\"\r\n";
        colour(m.ambient);
        colour(m.diffuse);
        colour(m.emissive);
        text += std::to_string(m.power) + "\r\n";
        colour(m.specular);
    }
    return WriteText(JoinPath(MaterialsFolder(), "Scene.mat"), text);
}

bool WritePreviewFixtureLibraries() {
    // The || chain stops at the first bitmap that can't be saved, and then neither library is
    // written.
    if (!SaveTextureBitmap(CheckerBitmap(32, 8, QColor(200, 190, 170), QColor(90, 80, 70)),
                           "Floor.bmp") ||
        !SaveTextureBitmap(CheckerBitmap(16, 4, QColor(180, 120, 60), QColor(140, 90, 40)),
                           "Wood.bmp") ||
        !SaveTextureBitmap(Fence(), "Fence.bmp") || !SaveTextureBitmap32(Bricks(), "Bricks.bmp"))
        return false;
    // Entry order gives the texture numbers AddPreviewFixtureScene uses: 0 Floor, 1 Wood, 2 Fence,
    // 3 Bricks; only the Fence entry has values other than 0 on its three value lines.
    return !WriteTextureLibrary({"\"Floor.bmp\"", "0", "0", "0", "\"Wood.bmp\"", "0", "0", "0",
                                 "\"Fence.bmp\"", "1", "0", "1", "\"Bricks.bmp\"", "0", "0", "0"})
                .empty() &&
           !WriteMaterialLibrary(FixtureMaterials()).empty();
}

void AddPreviewFixtureScene() {
    SceneState& s = Scene();
    // The same paths that WritePreviewFixtureLibraries writes to.
    s.TexFilePath = JoinPath(TexturesFolder(), "Scene.tex");
    s.MatFilePath = JoinPath(MaterialsFolder(), "Scene.mat");
    const Vec3 up{0, 1, 0}, flat{}, towardCamera{0, 0, -1};
    // Values 0 to 4 follow the order of FixtureMaterials.
    enum FixtureMaterial : int16_t { Floor, BoxSides, BoxTop, Fence, Wall };
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            // A 6 × 6 grid of 3-unit floor tiles covering x from -9 to 9 and z from -6 to 12; e.g.
            // i = 5, j = 5 gives the tile from (6, 9) to (9, 12).
            float x0 = -9 + i * 3.0f, z0 = -6 + j * 3.0f, x1 = x0 + 3, z1 = z0 + 3;
            AddQuad({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}}, up, 1, 1, 0, Floor, 3);
        }
    // A 3-unit cube from x -2.5 to 0.5 and z 6 to 9: its four sides walk around it, and its top
    // comes last, all with texture 1.
    const float x0 = -2.5f, x1 = 0.5f, y1 = 3, z0 = 6, z1 = 9;
    AddQuad({{x0, 0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, 0, z0}}, flat, 1, 1, 1, BoxSides, 3);
    AddQuad({{x1, 0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, 0, z1}}, flat, 1, 1, 1, BoxSides, 3);
    AddQuad({{x1, 0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, 0, z1}}, flat, 1, 1, 1, BoxSides, 3);
    AddQuad({{x0, 0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, 0, z0}}, flat, 1, 1, 1, BoxSides, 3);
    AddQuad({{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, up, 1, 1, 1, BoxTop, 3);
    // The fence is 4 wide and 2.5 high at z 3, with texture 2 laid 3 × 2 and visibility 1 where
    // the other quads use 3.
    AddQuad({{1, 0, 3}, {1, 2.5f, 3}, {5, 2.5f, 3}, {5, 0, 3}}, flat, 3, 2, 2, Fence, 1);
    // Counter-clockwise on the screen, so that cull mode 2 shows it; its bricks are mirrored.
    AddQuad({{8, 0, 13}, {8, 4, 13}, {-8, 4, 13}, {-8, 0, 13}}, towardCamera, 4, 1.5f, 3, Wall, 2);
    // Clockwise on the screen: cull mode 2 hides it.
    AddQuad({{3, 1, 12}, {3, 3, 12}, {6, 3, 12}, {6, 1, 12}}, towardCamera, 1, 1, 1, BoxTop, 2);
    AddLights();
}

void TypePreviewFixtureIndirectLight() {
    // Passes the index the settings currently show, so the typed value is accepted for that entry.
    const Setting3DShown shown = Setting3DActivated();
    Setting3DAccept(shown.selectedIndex, PreviewFixtureIndirectLight);
}
