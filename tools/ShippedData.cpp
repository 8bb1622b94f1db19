// Writes what the program ships beside its executable: the example scenes with their texture
// library, bitmaps and material library, and the program's icon (an SVG and PNGs of the usual
// sizes, drawn from the same shapes). The build runs it; nothing it writes is kept in the sources.
// Usage: ShippedData <output folder>   (writes <output>/examples/... and <output>/icons/...)
#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "appearance/LibraryFiles.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"

namespace {

constexpr const char* IconName = "org.norrikcad.NorrikCAD";

// A small fixed random sequence, so every build writes the same bitmaps.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    int Next(int range) {
        state_ = state_ * 1664525u + 1013904223u;
        return static_cast<int>((state_ >> 16) % static_cast<uint32_t>(range));
    }

private:
    uint32_t state_;
};

QRgb Shade(int r, int g, int b, int delta) {
    auto clamp = [](int v) { return std::clamp(v, 8, 247); };  // never a transparency colour
    return qRgb(clamp(r + delta), clamp(g + delta), clamp(b + delta));
}

// Rows of 16 texels, bricks of 32 × 14 with a mortar joint, every other row shifted by half.
QImage Bricks() {
    QImage image(128, 128, QImage::Format_RGB32);
    Noise noise(7);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int row = y / 16, shifted = (x + (row % 2) * 16) % 128;
            const bool mortar = y % 16 >= 14 || shifted % 32 >= 30;
            const int tone = ((shifted / 32) * 37 + row * 53) % 30;
            image.setPixel(x, y,
                           mortar ? Shade(196, 190, 176, noise.Next(14))
                                  : Shade(150 + tone, 62 + tone / 2, 44, noise.Next(24)));
        }
    return image;
}

// Blades: a green ground with lighter and darker short strokes.
QImage Grass() {
    QImage image(128, 128, QImage::Format_RGB32);
    Noise noise(11);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) image.setPixel(x, y, Shade(70, 128, 48, noise.Next(20)));
    for (int blade = 0; blade < 900; ++blade) {
        const int x = noise.Next(128), y = noise.Next(128), length = 2 + noise.Next(5);
        const int delta = noise.Next(2) ? 34 : -26;
        for (int i = 0; i < length; ++i)
            image.setPixel((x + i / 3) % 128, (y + 128 - i) % 128, Shade(76, 136, 52, delta));
    }
    return image;
}

// Boards of 32 texels with a wavy grain and dark gaps between them.
QImage Wood() {
    QImage image(128, 128, QImage::Format_RGB32);
    Noise noise(5);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int board = x / 32;
            if (x % 32 == 31) {
                image.setPixel(x, y, Shade(70, 44, 26, 0));
                continue;
            }
            const double grain = std::sin((x % 32) * 0.9 + std::sin(y * 0.09 + board) * 2.5);
            image.setPixel(x, y, Shade(158 + board * 6, 106, 62, int(grain * 14) + noise.Next(8)));
        }
    return image;
}

// Red clay tiles in overlapping rows.
QImage RoofTiles() {
    QImage image(128, 128, QImage::Format_RGB32);
    Noise noise(3);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const int row = y / 16, shifted = (x + (row % 2) * 8) % 16;
            const int edge = std::abs(shifted - 8);
            const bool gap = y % 16 >= 14 - edge / 3;
            image.setPixel(x, y,
                           gap ? Shade(96, 40, 30, noise.Next(10))
                               : Shade(178, 74, 48, (y % 16) * 2 - edge * 2 + noise.Next(12)));
        }
    return image;
}

Material Matte(float r, float g, float b, float emissive) {
    // Loaded scenes keep no normals, so their polygons are lit by the lights' ambient colours
    // (0..255) times these: about 1/255 gives full light.
    Material m;
    m.ambient = {r / 255, g / 255, b / 255, 0};
    m.diffuse = m.ambient;
    m.emissive = {emissive, emissive, emissive, 0};
    return m;
}

enum Tex : int16_t { BrickTex, GrassTex, WoodTex, RoofTex };
enum Mat : int16_t { StoneMat, GrassMat, WoodMat, RoofMat };

bool WriteLibraries(const std::string& examples) {
    const std::string textures = JoinPath(examples, "Textures");
    const struct {
        const char* name;
        QImage image;
    } bitmaps[] = {{"Brick.bmp", Bricks()},
                   {"Grass.bmp", Grass()},
                   {"Wood.bmp", Wood()},
                   {"RoofTiles.bmp", RoofTiles()}};
    std::vector<LibTexture> library;
    for (const auto& bitmap : bitmaps) {
        if (!bitmap.image.save(QString::fromStdString(JoinPath(textures, bitmap.name)), "BMP"))
            return false;
        library.push_back({bitmap.name, PackTextureColor(0, 0, 0)});
    }
    const std::vector<LibMaterial> materials = {
        {"Stone", Matte(.92f, .9f, .86f, .05f)},
        {"Grass", Matte(.9f, .95f, .85f, .04f)},
        {"Wood", Matte(.95f, .9f, .85f, .05f)},
        {"Roof", Matte(.9f, .86f, .84f, .04f)},
    };
    return WriteTextureLibrary(JoinPath(textures, "Examples.tex"), library) &&
           WriteMaterialLibrary(JoinPath(JoinPath(examples, "Materials"), "Global.mat"), materials);
}

Vec3 Add(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

// The polygon A B C D, its corners clockwise as seen from its front, the texture laid with
// (0, 0) at B and repeated uMax × vMax times.
void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, float uMax, float vMax, Tex tex, Mat mat) {
    AddPoly(a, b, c, d, true, 3);
    Poly& poly = Scene().Polys[Scene().NumPolys - 1];
    const float tu[4] = {0, 0, uMax, uMax}, tv[4] = {vMax, 0, 0, vMax};
    const int corner[2][3] = {{0, 1, 2}, {2, 3, 0}};
    for (int t = 0; t < 2; ++t)
        for (int v = 0; v < 3; ++v) {
            poly.Tri[t][v].tu = tu[corner[t][v]];
            poly.Tri[t][v].tv = tv[corner[t][v]];
        }
    poly.TexNr = tex;
    poly.TexRot = 0;
    poly.MatNr = mat;
}

// A rectangle from `origin` along `right` and `up` as seen from its front; the texture repeats
// once every `tile` metres.
void Face(Vec3 origin, Vec3 right, Vec3 up, float tile, Tex tex, Mat mat) {
    auto length = [](Vec3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); };
    Quad(origin, Add(origin, up), Add(Add(origin, up), right), Add(origin, right),
         length(right) / tile, length(up) / tile, tex, mat);
}

// The six faces of an axis-parallel box, each seen from outside.
void Box(Vec3 lo, Vec3 hi, float tile, Tex tex, Mat mat) {
    const float w = hi.x - lo.x, h = hi.y - lo.y, d = hi.z - lo.z;
    Face({lo.x, lo.y, lo.z}, {w, 0, 0}, {0, h, 0}, tile, tex, mat);   // front
    Face({hi.x, lo.y, hi.z}, {-w, 0, 0}, {0, h, 0}, tile, tex, mat);  // back
    Face({lo.x, lo.y, hi.z}, {0, 0, -d}, {0, h, 0}, tile, tex, mat);  // left
    Face({hi.x, lo.y, lo.z}, {0, 0, d}, {0, h, 0}, tile, tex, mat);   // right
    Face({lo.x, hi.y, lo.z}, {w, 0, 0}, {0, 0, d}, tile, tex, mat);   // top
    Face({lo.x, lo.y, hi.z}, {w, 0, 0}, {0, 0, -d}, tile, tex, mat);  // bottom
}

// A lawn of tiles from x0 to x1 and z0 to z1 at height 0.
void Lawn(float x0, float x1, float z0, float z1, float tileSize) {
    for (float z = z0; z < z1; z += tileSize)
        for (float x = x0; x < x1; x += tileSize)
            Face({x, 0, z}, {tileSize, 0, 0}, {0, 0, tileSize}, 2, GrassTex, GrassMat);
}

Light Sun(float ambient) {
    Light sun;
    sun.dltType = 3;
    sun.direction = {0.4f, -0.8f, 0.5f};
    sun.diffuse = {230, 225, 210, 0};
    sun.ambient = {ambient, ambient, ambient * 0.95f, 0};
    sun.range = 1000;
    return sun;
}

Light Lamp(Vec3 position) {
    Light lamp;
    lamp.dltType = 1;
    lamp.position = position;
    lamp.diffuse = {255, 220, 170, 0};
    lamp.ambient = {120, 96, 60, 0};
    lamp.range = 14;
    lamp.attenuation0 = 1;
    lamp.attenuation1 = 0.25f;
    return lamp;
}

// The scene file keeps the libraries' names, taken from their paths.
void StartScene(const std::string& examples) {
    ResetScene();
    SceneState& s = Scene();
    s.TexFilePath = JoinPath(JoinPath(examples, "Textures"), "Examples.tex");
    s.MatFilePath = JoinPath(JoinPath(examples, "Materials"), "Global.mat");
}

void SetLights(const std::vector<Light>& lights) {
    SceneState& s = Scene();
    for (size_t i = 0; i < lights.size(); ++i) {
        s.Lights[i] = lights[i];
        s.LightOn[i] = true;
    }
    s.NumLights = static_cast<int16_t>(lights.size());
}

bool Save(const std::string& path) {
    Scene().ScenePath = path;
    return SaveScene();
}

// A lawn closed by brick walls on three sides, open towards the camera, with a wooden table and
// a raised bed in the middle.
bool Courtyard(const std::string& examples) {
    StartScene(examples);
    Lawn(-8, 8, -4, 16, 4);
    Box({-8, 0, 0}, {-7.6f, 2.5f, 16}, 1.5f, BrickTex, StoneMat);
    Box({7.6f, 0, 0}, {8, 2.5f, 16}, 1.5f, BrickTex, StoneMat);
    Box({-7.6f, 0, 15.6f}, {7.6f, 2.5f, 16}, 1.5f, BrickTex, StoneMat);
    Box({-5, 0, 10}, {-2.5f, 0.7f, 12.5f}, 1.5f, BrickTex, StoneMat);
    Face({-4.8f, 0.71f, 10.2f}, {2.1f, 0, 0}, {0, 0, 2.1f}, 1, GrassTex, GrassMat);
    Box({0.5f, 0.8f, 6}, {3.5f, 0.9f, 8}, 1, WoodTex, WoodMat);
    for (float x : {0.6f, 3.3f})
        for (float z : {6.1f, 7.8f})
            Box({x, 0, z}, {x + 0.1f, 0.8f, z + 0.1f}, 1, WoodTex, WoodMat);
    SetLights({Sun(150), Lamp({2, 3.5f, 7})});
    return Save(JoinPath(JoinPath(examples, "Objects"), "Courtyard.obj"));
}

// A brick house with a tiled gable roof, a wooden door and shutters, on a lawn.
bool House(const std::string& examples) {
    StartScene(examples);
    Lawn(-10, 10, -5, 20, 5);
    const float front = 4, back = 9;  // the walls' faces
    Box({-3, 0, front}, {3, 3, back}, 1.5f, BrickTex, StoneMat);
    Face({-0.5f, 0, front - 0.02f}, {1, 0, 0}, {0, 2.1f, 0}, 2.1f, WoodTex, WoodMat);
    for (float x : {-2.3f, 1.3f})
        Face({x, 1.2f, front - 0.02f}, {1, 0, 0}, {0, 1, 0}, 1, WoodTex, WoodMat);
    // The roof: eaves 0.4 m out, the ridge along x at 4.8 m, gables of brick.
    const float x0 = -3.4f, x1 = 3.4f, z0 = front - 0.4f, z1 = back + 0.4f;
    const float eave = 3, ridge = 4.8f, zm = (front + back) / 2;
    Face({x0, eave, z0}, {x1 - x0, 0, 0}, {0, ridge - eave, zm - z0}, 2, RoofTex, RoofMat);
    Face({x1, eave, z1}, {x0 - x1, 0, 0}, {0, ridge - eave, zm - z1}, 2, RoofTex, RoofMat);
    for (float x : {-3.0f, 3.0f}) {
        const Vec3 apex{x, ridge, zm}, rear{x, eave, back}, fore{x, eave, front};
        if (x < 0)
            Quad(rear, apex, apex, fore, 2.5f, 0.9f, BrickTex, StoneMat);
        else
            Quad(fore, apex, apex, rear, 2.5f, 0.9f, BrickTex, StoneMat);
    }
    SetLights({Sun(160), Lamp({0, 2.6f, front - 1.5f})});
    return Save(JoinPath(JoinPath(examples, "Objects"), "House.obj"));
}

// The icon: a wireframe cube with a brick-red front face and two picked corners, on a rounded
// dark-blue square. One list of shapes draws both the SVG and the PNGs.
struct Shape {
    enum Kind { Rounded, Polygon, Lines, Dot } kind;
    std::vector<QPointF> points;  // Rounded: top-left and bottom-right; Dot: the centre
    QColor fill, stroke;
    double width = 0;  // of the stroke; Rounded: the corner radius; Dot: the radius
};

std::vector<Shape> IconShapes() {
    const QColor edge(160, 214, 255), none(0, 0, 0, 0);
    const QPointF f[4] = {{52, 100}, {164, 100}, {164, 212}, {52, 212}};
    const QPointF b[4] = {{96, 52}, {208, 52}, {208, 164}, {96, 164}};
    return {
        {Shape::Rounded, {{12, 12}, {244, 244}}, QColor(38, 54, 84), none, 44},
        {Shape::Lines, {b[0], b[1], b[1], b[2], b[2], b[3], b[3], b[0]}, none, edge, 6},
        {Shape::Lines, {f[0], b[0], f[1], b[1], f[2], b[2], f[3], b[3]}, none, edge, 6},
        {Shape::Polygon, {f[0], f[1], f[2], f[3]}, QColor(184, 82, 58, 220), edge, 8},
        {Shape::Lines, {f[0], f[2]}, none, edge, 4},
        {Shape::Dot, {f[1]}, QColor(236, 54, 54), QColor(255, 255, 255), 13},
        {Shape::Dot, {b[3]}, QColor(236, 54, 54), QColor(255, 255, 255), 13},
    };
}

std::string SvgColor(const QColor& color) {
    char text[64];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", color.red(), color.green(), color.blue());
    return text;
}

std::string SvgPaint(const Shape& shape) {
    std::string paint = " fill=\"" + (shape.fill.alpha() ? SvgColor(shape.fill) : "none") + "\"";
    if (shape.fill.alpha() && shape.fill.alpha() < 255)
        paint += " fill-opacity=\"" + std::to_string(shape.fill.alpha() * 100 / 255) + "%\"";
    if (shape.stroke.alpha() && shape.kind != Shape::Rounded)
        paint += " stroke=\"" + SvgColor(shape.stroke) + "\" stroke-width=\"" +
                 std::to_string(int(shape.kind == Shape::Dot ? 4 : shape.width)) +
                 "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    return paint;
}

std::string Num(double v) { return std::to_string(int(std::lround(v))); }

std::string IconSvg() {
    std::string svg =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
        "viewBox=\"0 0 256 256\">\n";
    for (const Shape& s : IconShapes()) {
        const auto& p = s.points;
        switch (s.kind) {
            case Shape::Rounded:
                svg += "  <rect x=\"" + Num(p[0].x()) + "\" y=\"" + Num(p[0].y()) + "\" width=\"" +
                       Num(p[1].x() - p[0].x()) + "\" height=\"" + Num(p[1].y() - p[0].y()) +
                       "\" rx=\"" + Num(s.width) + "\"" + SvgPaint(s) + "/>\n";
                break;
            case Shape::Polygon: {
                std::string list;
                for (const QPointF& q : p) {
                    if (!list.empty()) list += ' ';
                    list += Num(q.x()) + "," + Num(q.y());
                }
                svg += "  <polygon points=\"" + list + "\"" + SvgPaint(s) + "/>\n";
                break;
            }
            case Shape::Lines:
                for (size_t i = 0; i + 1 < p.size(); i += 2)
                    svg += "  <line x1=\"" + Num(p[i].x()) + "\" y1=\"" + Num(p[i].y()) +
                           "\" x2=\"" + Num(p[i + 1].x()) + "\" y2=\"" + Num(p[i + 1].y()) + "\"" +
                           SvgPaint(s) + "/>\n";
                break;
            case Shape::Dot:
                svg += "  <circle cx=\"" + Num(p[0].x()) + "\" cy=\"" + Num(p[0].y()) + "\" r=\"" +
                       Num(s.width) + "\"" + SvgPaint(s) + "/>\n";
                break;
        }
    }
    return svg + "</svg>\n";
}

QImage IconPng(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 256.0, size / 256.0);
    for (const Shape& s : IconShapes()) {
        QPen pen(s.stroke, s.kind == Shape::Dot ? 4 : s.width, Qt::SolidLine, Qt::RoundCap,
                 Qt::RoundJoin);
        painter.setPen(s.stroke.alpha() && s.kind != Shape::Rounded ? pen : QPen(Qt::NoPen));
        painter.setBrush(s.fill.alpha() ? QBrush(s.fill) : QBrush(Qt::NoBrush));
        const auto& p = s.points;
        switch (s.kind) {
            case Shape::Rounded:
                painter.drawRoundedRect(QRectF(p[0], p[1]), s.width, s.width);
                break;
            case Shape::Polygon:
                painter.drawPolygon(p.data(), int(p.size()));
                break;
            case Shape::Lines:
                painter.drawLines(p.data(), int(p.size() / 2));
                break;
            case Shape::Dot:
                painter.drawEllipse(p[0], s.width, s.width);
                break;
        }
    }
    return image;
}

bool WriteIcons(const std::string& icons) {
    std::ofstream svg(JoinPath(icons, std::string(IconName) + ".svg"), std::ios::binary);
    svg << IconSvg();
    if (!svg.flush()) return false;
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const std::string folder = JoinPath(icons, std::to_string(size));
        std::filesystem::create_directories(folder);
        if (!IconPng(size).save(
                QString::fromStdString(JoinPath(folder, std::string(IconName) + ".png"))))
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ShippedData <output folder>\n");
        return 2;
    }
    const std::string out = argv[1];
    const std::string examples = JoinPath(out, "examples"), icons = JoinPath(out, "icons");
    std::error_code error;
    for (const char* sub : {"Objects", "Textures", "Materials"})
        std::filesystem::create_directories(JoinPath(examples, sub), error);
    std::filesystem::create_directories(icons, error);
    if (!WriteLibraries(examples) || !Courtyard(examples) || !House(examples) ||
        !WriteIcons(icons)) {
        std::fprintf(stderr, "ShippedData: cannot write into %s\n", out.c_str());
        return 1;
    }
    return 0;
}
