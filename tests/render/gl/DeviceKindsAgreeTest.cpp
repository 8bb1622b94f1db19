// The OpenGL kind and the software kind draw the same preview picture of a small scene.
//
// The scene: a textured floor with real normals, a cuboid whose sides and top carry two
// materials (its sides with zero normals, as in scenes the program makes, so only emissive and
// ambient light reach them; its top facing up, with a highlight), a fence whose texture has a
// transparency colour, a point light and a spot light. It is drawn as the preview draws: the fixed
// states, the camera at (0, 5, −5) (turned down a little), texture, material and cull mode set only
// when they change, one call per polygon.
//
// The rule: pixels next to a polygon's outline are left out (a 3 × 3 block that is not all one
// polygon in a picture of polygon ids drawn by the software kind); of the others, at least 99 %
// must differ by at most 8/255 in every channel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QDir>

#include "render/DxMatrices.h"
#include "render/SoftwareDevice.h"
#include "render/gl/GlDevice.h"

namespace {

constexpr int Width = 320, Height = 240;

struct Quad {
    Vertex corner[4];  // A B C D, clockwise when seen from the side that shows
    int texNr, matNr, visibility;
};

struct FixtureScene {
    std::vector<Quad> quads;
    std::vector<DeviceTexture> textures;
    std::vector<Material> materials;
    std::vector<Light> lights;
};

Vertex Corner(float x, float y, float z, Vec3 n, float u, float v) {
    return {x, y, z, n.x, n.y, n.z, u, v};
}

DeviceTexture Checker(int size, int cell, QColor a, QColor b) {
    DeviceTexture t;
    t.image = QImage(size, size, QImage::Format_ARGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            t.image.setPixel(x, y, ((x / cell + y / cell) % 2 ? a : b).rgba());
    return t;
}

// Boards with round holes in the transparency colour.
DeviceTexture Fence() {
    DeviceTexture t;
    t.image = QImage(32, 32, QImage::Format_ARGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int dx = x % 16 - 8, dy = y % 16 - 8;
            bool hole = dx * dx + dy * dy < 20;
            t.image.setPixel(x, y, hole ? 0xFFFF00FFu : QColor(150 + y * 2, 100, 60).rgba());
        }
    t.colorKey = CreateColorRGB(1, 0, 1);
    t.hasColorKey = true;
    return t;
}

Material MakeMaterial(Color4 diffuse, Color4 ambient, Color4 specular, Color4 emissive,
                      float power) {
    return {diffuse, ambient, specular, emissive, power};
}

// One face of a box; the corners are given by their (x, y, z) choices, clockwise from outside.
void AddFace(FixtureScene& s, const Vec3 (&corners)[4], Vec3 normal, int matNr) {
    Quad q{{}, 1, matNr, 3};  // visibility 3: the outside only
    const float u[4] = {0, 0, 1, 1}, v[4] = {1, 0, 0, 1};
    for (int i = 0; i < 4; ++i)
        q.corner[i] = Corner(corners[i].x, corners[i].y, corners[i].z, normal, u[i], v[i]);
    s.quads.push_back(q);
}

void AddBox(FixtureScene& s, float x0, float x1, float y0, float y1, float z0, float z1) {
    const Vec3 none{};
    AddFace(s, {{x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, y0, z0}}, none, 1);  // front
    AddFace(s, {{x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}}, none, 1);  // right
    AddFace(s, {{x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, y0, z1}}, none, 1);  // back
    AddFace(s, {{x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}}, none, 1);  // left
    // The top faces up and has the second material.
    AddFace(s, {{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, {0, 1, 0}, 2);
}

FixtureScene MakeFixtureScene() {
    FixtureScene s;
    s.textures = {Checker(32, 8, QColor(200, 190, 170), QColor(90, 80, 70)),
                  Checker(16, 4, QColor(180, 120, 60), QColor(140, 90, 40)), Fence()};
    s.materials = {// Floor: lit through its normals, a little ambient.
                   MakeMaterial({0.003f, 0.003f, 0.003f, 1}, {0.001f, 0.001f, 0.001f, 0},
                                {0, 0, 0, 0}, {0, 0, 0, 0}, 0),
                   // Box sides: emissive and ambient only (their normals are zero).
                   MakeMaterial({0.5f, 0.5f, 0.5f, 1}, {0.004f, 0.002f, 0.002f, 0}, {0, 0, 0, 0},
                                {0.2f, 0.2f, 0.3f, 0}, 0),
                   // Box top: facing up, with a highlight.
                   MakeMaterial({0.003f, 0.004f, 0.003f, 1}, {0.001f, 0.001f, 0.001f, 0},
                                {0.004f, 0.004f, 0.004f, 0}, {0.05f, 0.05f, 0.05f, 0}, 1),
                   // Fence: emissive and ambient.
                   MakeMaterial({0, 0, 0, 1}, {0.002f, 0.002f, 0.002f, 0}, {0, 0, 0, 0},
                                {0.3f, 0.3f, 0.3f, 0}, 0)};

    const Vec3 up{0, 1, 0};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            float x0 = -9 + i * 3, z0 = -6 + j * 3, x1 = x0 + 3, z1 = z0 + 3;
            s.quads.push_back({{Corner(x0, 0, z0, up, 0, 1), Corner(x0, 0, z1, up, 0, 0),
                                Corner(x1, 0, z1, up, 1, 0), Corner(x1, 0, z0, up, 1, 1)},
                               0,
                               0,
                               3});
        }
    AddBox(s, -2.5f, 0.5f, 0, 3, 6, 9);
    const Vec3 none{};
    s.quads.push_back({{Corner(1, 0, 3, none, 0, 2), Corner(1, 2.5f, 3, none, 0, 0),
                        Corner(5, 2.5f, 3, none, 3, 0), Corner(5, 0, 3, none, 3, 2)},
                       2,
                       3,
                       1});

    Light point;
    point.dltType = 1;
    point.position = {1, 5, 5};
    point.diffuse = {220, 200, 160, 0};
    point.ambient = {40, 40, 40, 0};
    point.specular = {255, 255, 255, 0};
    point.range = 20;
    point.attenuation1 = 0.25f;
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
    spot.falloff = 1;
    s.lights = {point, spot};
    return s;
}

// The fixed states of the device, the preview's lights and camera.
void PrepareDevice(Device& device, const FixtureScene& s) {
    ASSERT_TRUE(device.CreateTarget(Width, Height));
    device.SetViewport({0, 0, Width, Height, 0, 1});
    device.SetTextureFilterLinear(true);
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SpecularEnable, 1);
    device.SetRenderState(RenderState::Ambient, CreateColorRGB(0.5f, 0.5f, 0.5f));
    device.SetTransform(TransformKind::Projection, ProjectionMatrix(0.01f, 1000, 1.570795f));
    // The preview's start position, the camera turned down by 30 degrees.
    device.SetTransform(TransformKind::View,
                        ViewMatrix({0, 5, -5}, {0, 4.5f, -4.134f}, {0, 1, 0}, 0));
    for (size_t i = 0; i < s.lights.size(); ++i) {
        ASSERT_TRUE(device.SetLight(int(i), s.lights[i]));
        device.LightEnable(int(i), true);
    }
}

void DrawQuad(Device& device, const Quad& q) {
    const Vertex list[6] = {q.corner[0], q.corner[1], q.corner[2],
                            q.corner[2], q.corner[3], q.corner[0]};
    device.DrawTriangleList(list, 6);
}

QImage RenderPreview(Device& device, const FixtureScene& s) {
    device.Clear(CreateColorRGB(1, 1, 1), 1);
    device.BeginScene();
    int tex = -1, mat = -1, cull = 0;
    for (const Quad& q : s.quads) {
        if (q.texNr != tex) device.SetTexture(&s.textures[tex = q.texNr]);
        if (q.matNr != mat) device.SetMaterial(s.materials[mat = q.matNr]);
        if (q.visibility != cull) device.SetRenderState(RenderState::CullMode, cull = q.visibility);
        DrawQuad(device, q);
    }
    device.EndScene();
    return device.Frame();
}

// Each polygon in its own flat colour, lit by nothing: a picture of which polygon is where.
QImage PolygonIds(const FixtureScene& s) {
    SoftwareDevice device(1);
    FixtureScene unlit = s;
    unlit.lights.clear();
    PrepareDevice(device, unlit);
    device.SetRenderState(RenderState::SpecularEnable, 0);
    device.SetRenderState(RenderState::Ambient, 0);
    device.SetTexture(nullptr);
    device.Clear(0, 1);
    device.BeginScene();
    for (size_t i = 0; i < s.quads.size(); ++i) {
        int id = int(i) + 1;
        Material flat;
        flat.emissive = {(id & 3) / 3.0f, ((id >> 2) & 3) / 3.0f, ((id >> 4) & 3) / 3.0f, 0};
        device.SetMaterial(flat);
        device.SetRenderState(RenderState::CullMode, s.quads[i].visibility);
        DrawQuad(device, s.quads[i]);
    }
    device.EndScene();
    return device.Frame();
}

bool NearOutline(const QImage& ids, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int nx = std::clamp(x + dx, 0, ids.width() - 1);
            int ny = std::clamp(y + dy, 0, ids.height() - 1);
            if (ids.pixel(nx, ny) != ids.pixel(x, y)) return true;
        }
    return false;
}

int ChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

// Setting NORRIK_PREVIEW_PICTURES to a folder keeps the two pictures there for a look.
void KeepPictures(const QImage& hardware, const QImage& software) {
    const char* folder = std::getenv("NORRIK_PREVIEW_PICTURES");
    if (!folder) return;
    QDir dir(QString::fromLocal8Bit(folder));
    hardware.save(dir.filePath("preview-opengl.png"));
    software.save(dir.filePath("preview-software.png"));
}

TEST(DeviceKindsAgreeTest, PreviewOfTheFixtureSceneMatchesPixelByPixel) {
    const FixtureScene scene = MakeFixtureScene();
    auto hardware = CreateGlDevice();
    ASSERT_NE(hardware, nullptr) << "no OpenGL context could be made";
    SoftwareDevice software(2);
    PrepareDevice(*hardware, scene);
    PrepareDevice(software, scene);
    const QImage gl = RenderPreview(*hardware, scene);
    const QImage cpu = RenderPreview(software, scene);
    KeepPictures(gl, cpu);
    const QImage ids = PolygonIds(scene);
    ASSERT_EQ(gl.size(), QSize(Width, Height));
    ASSERT_EQ(cpu.size(), QSize(Width, Height));

    int compared = 0, close = 0, worst = 0;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            if (NearOutline(ids, x, y)) continue;
            int difference = ChannelDifference(gl.pixel(x, y), cpu.pixel(x, y));
            ++compared;
            close += difference <= 8;
            worst = std::max(worst, difference);
        }
    // Most of the picture must take part, or the rule would prove little.
    EXPECT_GT(compared, Width * Height * 8 / 10);
    EXPECT_GE(close * 100, compared * 99)
        << close << " of " << compared << " pixels within 8/255; worst " << worst;
}

// The comparison means something only when the scene is really in the picture.
TEST(DeviceKindsAgreeTest, FixtureFillsPartOfThePictureAndNoKeyTexelShows) {
    const FixtureScene scene = MakeFixtureScene();
    auto hardware = CreateGlDevice();
    ASSERT_NE(hardware, nullptr);
    SoftwareDevice software(1);
    for (Device* device : {static_cast<Device*>(hardware.get()), static_cast<Device*>(&software)}) {
        PrepareDevice(*device, scene);
        const QImage frame = RenderPreview(*device, scene);
        int white = 0, keyColoured = 0;
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                QRgb p = frame.pixel(x, y);
                white += p == 0xFFFFFFFFu;
                keyColoured += p == 0xFFFF00FFu;
            }
        EXPECT_GT(white, Width * Height / 4) << device->KindName() << ": the sky is white";
        EXPECT_LT(white, Width * Height * 3 / 4) << device->KindName() << ": the scene shows";
        EXPECT_EQ(keyColoured, 0) << device->KindName() << ": no texel of the key is drawn";
    }
}

}  // namespace
