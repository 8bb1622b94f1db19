// Makes the picture of the rendered preview for the README: the main window showing a small
// scene (a textured floor, a box with two materials, a fence whose texture has a transparency
// colour, a point and a spot light) drawn by the 3D device of the platform.
// Usage: PreviewPicture <output png>; run it under a (virtual) display with OpenGL.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/Camera.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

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

bool WriteText(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toLatin1()) == text.size();
}

// The texture and material libraries of the scene, in the program's text notation.
bool WriteLibraries(const QDir& app) {
    app.mkpath("Textures");
    app.mkpath("Materials");
    if (!Checker(32, 8, QColor(200, 190, 170), QColor(90, 80, 70))
             .save(app.filePath("Textures/Floor.bmp")) ||
        !Checker(16, 4, QColor(180, 120, 60), QColor(140, 90, 40))
             .save(app.filePath("Textures/Wood.bmp")) ||
        !Fence().save(app.filePath("Textures/Fence.bmp")))
        return false;
    const QString textures =
        "3\r\n\"Floor.bmp\"\r\n0\r\n0\r\n0\r\n\"Wood.bmp\"\r\n0\r\n0\r\n0\r\n"
        "\"Fence.bmp\"\r\n1\r\n0\r\n1\r\n";
    // Each material: name; ambient, diffuse, emissive (alpha first); power; specular.
    const QString materials =
        "4\r\n"
        "\"Floor\"\r\n0\r\n.001\r\n.001\r\n.001\r\n1\r\n.003\r\n.003\r\n.003\r\n"
        "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
        "\"Box sides\"\r\n0\r\n.004\r\n.002\r\n.002\r\n1\r\n.5\r\n.5\r\n.5\r\n"
        "0\r\n.2\r\n.2\r\n.3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
        "\"Box top\"\r\n0\r\n.001\r\n.001\r\n.001\r\n1\r\n.003\r\n.004\r\n.003\r\n"
        "0\r\n.05\r\n.05\r\n.05\r\n1\r\n0\r\n.004\r\n.004\r\n.004\r\n"
        "\"Fence\"\r\n0\r\n.002\r\n.002\r\n.002\r\n1\r\n0\r\n0\r\n0\r\n"
        "0\r\n.3\r\n.3\r\n.3\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    return WriteText(app.filePath("Textures/Scene.tex"), textures) &&
           WriteText(app.filePath("Materials/Scene.mat"), materials);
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

void BuildScene(const QDir& app) {
    SceneState& s = Scene();
    s.TexFilePath = app.filePath("Textures/Scene.tex").toStdString();
    s.MatFilePath = app.filePath("Materials/Scene.mat").toStdString();
    const Vec3 up{0, 1, 0}, none{};
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            float x0 = -9 + i * 3.0f, z0 = -6 + j * 3.0f, x1 = x0 + 3, z1 = z0 + 3;
            AddQuad({{x0, 0, z0}, {x0, 0, z1}, {x1, 0, z1}, {x1, 0, z0}}, up, 1, 1, 0, 0, 3);
        }
    const float x0 = -2.5f, x1 = 0.5f, y1 = 3, z0 = 6, z1 = 9;
    AddQuad({{x0, 0, z0}, {x0, y1, z0}, {x1, y1, z0}, {x1, 0, z0}}, none, 1, 1, 1, 1, 3);
    AddQuad({{x1, 0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, 0, z1}}, none, 1, 1, 1, 1, 3);
    AddQuad({{x1, 0, z1}, {x1, y1, z1}, {x0, y1, z1}, {x0, 0, z1}}, none, 1, 1, 1, 1, 3);
    AddQuad({{x0, 0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, 0, z0}}, none, 1, 1, 1, 1, 3);
    AddQuad({{x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}}, up, 1, 1, 1, 2, 3);
    AddQuad({{1, 0, 3}, {1, 2.5f, 3}, {5, 2.5f, 3}, {5, 0, 3}}, none, 3, 2, 2, 3, 1);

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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: PreviewPicture <output png>\n");
        return 2;
    }
    QTemporaryDir folder;
    if (!folder.isValid() || !WriteLibraries(QDir(folder.path()))) {
        std::fprintf(stderr, "cannot write the scene's libraries\n");
        return 1;
    }
    SetAppFolder(folder.path().toStdString());
    QtPrompts prompts;
    InstallPrompts(&prompts);
    InstallPlatformGraphics();
    if (!InitDirectX() || !CreateSurfaces(true) || !InitDevice(true)) return 1;
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectRenderToMainForm(form);
    StartUpEditControls();
    form.resize(1280, 860);
    form.show();
    QApplication::processEvents();
    BuildScene(QDir(folder.path()));
    ViewDGClick();  // the wireframe first, as a user would have it, which counts the scene
    ViewPreviewClick();
    Scene().CamRot = {0, -0.5f, 0};  // the camera turned down a little, as its buttons do
    UpdateMenus();
    RedrawView();
    QApplication::processEvents();
    const bool saved = form.grab().save(QString::fromLocal8Bit(argv[1]));
    std::printf("3D device: %s\n", TheDevice() ? TheDevice()->KindName().c_str() : "none");
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
