// The OpenGL kind and the software kind draw the same preview picture of a small scene.
//
// The test writes the scene itself: bitmaps and the texture and material libraries in a
// temporary program folder, and the polygons and lights in the scene tables: a textured floor
// with real normals, a box with two materials (its sides with zero normals, as in scenes the
// program makes, so only emissive and ambient light reach them; its top facing up, with a
// highlight), a fence whose texture has a transparency colour, a point light and a spot light.
// The program's own Render command then draws it, once with each kind of device.
//
// The rule: pixels next to a polygon's outline are left out (a 3 × 3 block that is not all one
// polygon in a picture of polygon ids, drawn by the same command with one flat material per
// polygon); of the others, at least 99 % must differ by at most 8/255 in every channel, and so
// must at least 95 % of those of each polygon that covers 200 of them or more (so that a fault
// in one small polygon, such as the fence's holes, cannot hide in the whole).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QDir>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/gl/GlDevice.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "scene/TempFolder.h"
#include "support/ScriptedPrompts.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {

QImage Checker(int size, int cell, QColor a, QColor b) {
    QImage image(size, size, QImage::Format_RGB32);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            image.setPixel(x, y, ((x / cell + y / cell) % 2 ? a : b).rgb());
    return image;
}

// Boards with round holes in the transparency colour (magenta).
QImage Fence() {
    QImage image(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int dx = x % 16 - 8, dy = y % 16 - 8;
            image.setPixel(
                x, y, dx * dx + dy * dy < 20 ? 0xFFFF00FFu : QColor(150 + y * 2, 100, 60).rgb());
        }
    return image;
}

void SaveBitmap(const QImage& image, const std::string& name) {
    ASSERT_TRUE(image.save(QString::fromStdString(JoinPath(TexturesFolder(), name)), "BMP"));
}

// One library entry per line: the texture library names a bitmap and its transparency colour.
std::string TextureLibrary(const std::vector<std::string>& lines) {
    std::string text = std::to_string(lines.size() / 4) + "\r\n";
    for (const std::string& line : lines) text += line + "\r\n";
    TempFolder::Write(JoinPath(TexturesFolder(), "Scene.tex"), text);
    return JoinPath(TexturesFolder(), "Scene.tex");
}

struct LibraryMaterial {
    Color4 ambient, diffuse, emissive;
    float power;
    Color4 specular;
};

// The material library's order: name; ambient, diffuse, emissive (alpha first); power; specular.
std::string MaterialLibrary(const std::vector<LibraryMaterial>& materials) {
    std::string text = std::to_string(materials.size()) + "\r\n";
    auto colour = [&](const Color4& c) {
        for (float v : {c.a, c.r, c.g, c.b}) text += std::to_string(v) + "\r\n";
    };
    for (size_t i = 0; i < materials.size(); ++i) {
        const LibraryMaterial& m = materials[i];
        text += "\"M" + std::to_string(i) + "\"\r\n";
        colour(m.ambient);
        colour(m.diffuse);
        colour(m.emissive);
        text += std::to_string(m.power) + "\r\n";
        colour(m.specular);
    }
    TempFolder::Write(JoinPath(MaterialsFolder(), "Scene.mat"), text);
    return JoinPath(MaterialsFolder(), "Scene.mat");
}

Vertex Corner(const Vec3& p, const Vec3& n, float u, float v) {
    return {p.x, p.y, p.z, n.x, n.y, n.z, u, v};
}

// Corners A B C D clockwise from the side that shows, stored as (A, B, C) and (C, D, A).
void AddQuad(const Vec3 (&p)[4], Vec3 normal, float uMax, float vMax, int16_t tex, int16_t mat,
             int32_t visibility) {
    SceneState& s = Scene();
    Poly& poly = s.Polys[s.NumPolys++];
    const Vertex a = Corner(p[0], normal, 0, vMax), b = Corner(p[1], normal, 0, 0);
    const Vertex c = Corner(p[2], normal, uMax, 0), d = Corner(p[3], normal, uMax, vMax);
    poly.Tri[0][0] = a, poly.Tri[0][1] = b, poly.Tri[0][2] = c;
    poly.Tri[1][0] = c, poly.Tri[1][1] = d, poly.Tri[1][2] = a;
    poly.TexNr = tex;
    poly.MatNr = mat;
    poly.Visibility = visibility;
}

void BuildScene() {
    SaveBitmap(Checker(32, 8, QColor(200, 190, 170), QColor(90, 80, 70)), "Floor.bmp");
    SaveBitmap(Checker(16, 4, QColor(180, 120, 60), QColor(140, 90, 40)), "Wood.bmp");
    SaveBitmap(Fence(), "Fence.bmp");
    SceneState& s = Scene();
    s.TexFilePath = TextureLibrary({"\"Floor.bmp\"", "0", "0", "0", "\"Wood.bmp\"", "0", "0", "0",
                                    "\"Fence.bmp\"", "1", "0", "1"});
    const Color4 none{};
    s.MatFilePath = MaterialLibrary({
        // Floor: lit through its normals, a little ambient.
        {{0, .001f, .001f, .001f}, {.003f, .003f, .003f, 1}, none, 0, none},
        // Box sides: emissive and ambient only (their normals are zero).
        {{.004f, .002f, .002f, 0}, {.5f, .5f, .5f, 1}, {.2f, .2f, .3f, 0}, 0, none},
        // Box top: facing up, with a highlight.
        {{.001f, .001f, .001f, 0},
         {.003f, .004f, .003f, 1},
         {.05f, .05f, .05f, 0},
         1,
         {.004f, .004f, .004f, 0}},
        // Fence: emissive and ambient.
        {{.002f, .002f, .002f, 0}, {0, 0, 0, 1}, {.3f, .3f, .3f, 0}, 0, none},
    });

    const Vec3 up{0, 1, 0}, flat{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            float x0 = -9 + i * 3.0f, z0 = -6 + j * 3.0f, x1 = x0 + 3, z1 = z0 + 3;
            AddQuad({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}}, up, 1, 1, 0, 0, 3);
        }
    const float x0 = -2.5f, x1 = 0.5f, y1 = 3, z0 = 6, z1 = 9;
    AddQuad({{x0, 0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, 0, z0}}, flat, 1, 1, 1, 1, 3);
    AddQuad({{x1, 0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, 0, z1}}, flat, 1, 1, 1, 1, 3);
    AddQuad({{x1, 0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, 0, z1}}, flat, 1, 1, 1, 1, 3);
    AddQuad({{x0, 0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, 0, z0}}, flat, 1, 1, 1, 1, 3);
    AddQuad({{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, up, 1, 1, 1, 2, 3);
    AddQuad({{1, 0, 3}, {1, 2.5f, 3}, {5, 2.5f, 3}, {5, 0, 3}}, flat, 3, 2, 2, 3, 1);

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
    s.Lights[0] = point;
    s.Lights[1] = spot;
    s.LightOn[0] = s.LightOn[1] = true;
    s.NumLights = 2;
}

// The same polygons, each with its own flat colour and no light: where each polygon is.
void TurnIntoPolygonIds() {
    SceneState& s = Scene();
    SaveBitmap(Checker(1, 1, Qt::white, Qt::white), "White.bmp");
    s.TexFilePath = TextureLibrary({"\"White.bmp\"", "0", "0", "0"});
    std::vector<LibraryMaterial> materials;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        const int id = i + 1;
        const Color4 colour{(id & 3) / 3.0f, ((id >> 2) & 3) / 3.0f, ((id >> 4) & 3) / 3.0f, 0};
        materials.push_back({{}, {0, 0, 0, 1}, colour, 0, {}});
        s.Polys[i].TexNr = 0;
        s.Polys[i].MatNr = i;
    }
    s.MatFilePath = MaterialLibrary(materials);
    s.LightOn[0] = s.LightOn[1] = false;
}

// The view as the preview sees it; it keeps the last frame shown.
class FrameKeeper : public PreviewScreen {
public:
    QImage frame;
    int ViewPixelWidth() const override { return 800; }
    int ViewPixelHeight() const override { return 600; }
    void SetPersistentDrawing(bool) override {}
    void ShowFrame(const QImage& shown, const PixelRect&) override { frame = shown; }
};

// Starts the graphics as the program does, with or without OpenGL, and chooses Render with the
// camera turned down a little (as its buttons would).
QImage RenderScene(bool withOpenGl, const std::string& expectedKind) {
    ResetGraphics();
    ResetPreview();
    InstallDriverFactory([withOpenGl] {
        return MakePlatformDriver(withOpenGl ? DeviceMaker(CreateGlDevice) : DeviceMaker([] {
            return std::unique_ptr<Device>();
        }));
    });
    EXPECT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
    EXPECT_EQ(TheDevice() ? TheDevice()->KindName() : "", expectedKind);
    FrameKeeper screen;
    InstallPreviewScreen(&screen);
    ViewPreviewClick();
    Scene().CamRot = {0, -0.5f, 0};
    RedrawView();
    LeavePreview();
    InstallPreviewScreen(nullptr);
    ReleaseDirectX();
    ResetGraphics();
    return screen.frame;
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

class DeviceKindsAgreeTest : public testing::Test {
protected:
    DeviceKindsAgreeTest() {
        ResetScene();
        ResetWorkspace();
        SetAppFolder(folder.Path());
        EnsureAppFolders();
        InstallPreviewHooks();
        BuildScene();
    }
    ~DeviceKindsAgreeTest() override { ResetPreview(); }

    TempFolder folder;
    ScriptedPrompts prompts;  // no box may come up
};

TEST_F(DeviceKindsAgreeTest, RenderedPreviewIsTheSamePictureWithBothKinds) {
    const QImage gl = RenderScene(true, "Hardware");
    const QImage cpu = RenderScene(false, "Software");
    KeepPictures(gl, cpu);
    TurnIntoPolygonIds();
    const QImage ids = RenderScene(false, "Software");
    ASSERT_FALSE(gl.isNull());
    ASSERT_EQ(gl.size(), cpu.size());
    ASSERT_EQ(ids.size(), cpu.size());

    const int total = gl.width() * gl.height();
    int compared = 0, close = 0, worst = 0, white = 0;
    std::map<QRgb, std::pair<int, int>> perPolygon;  // id colour → compared, close
    for (int y = 0; y < gl.height(); ++y)
        for (int x = 0; x < gl.width(); ++x) {
            white += gl.pixel(x, y) == 0xFFFFFFFFu;
            if (NearOutline(ids, x, y)) continue;
            int difference = ChannelDifference(gl.pixel(x, y), cpu.pixel(x, y));
            ++compared;
            close += difference <= 8;
            auto& [polygonCompared, polygonClose] = perPolygon[ids.pixel(x, y)];
            ++polygonCompared;
            polygonClose += difference <= 8;
            worst = std::max(worst, difference);
        }
    // The scene fills a good part of the picture, and most pixels take part in the comparison.
    EXPECT_GT(white, total / 10);
    EXPECT_LT(white, total * 6 / 10);
    EXPECT_GT(compared, total * 8 / 10);
    EXPECT_GE(close * 100, compared * 99)
        << close << " of " << compared << " pixels within 8/255; worst " << worst;
    for (const auto& [id, counts] : perPolygon) {
        if (counts.first < 200) continue;
        EXPECT_GE(counts.second * 100, counts.first * 95)
            << "polygon id colour " << std::hex << id << std::dec << ": " << counts.second << " of "
            << counts.first << " pixels within 8/255";
    }
}

}  // namespace
