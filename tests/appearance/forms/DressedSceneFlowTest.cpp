// A scene dressed from start to end through the real dialogs, in the main window as the program
// connects it: two libraries built and saved, a floor added, a texture and a material given to
// it, a point light placed by clicking, and the rendered preview compared with the picture a
// device draws of the same scene when it is driven directly.
#include <algorithm>
#include <cstdlib>

#include "appearance/forms/AssignWiring.h"
#include "appearance/forms/LibraryWiring.h"
#include "appearance/forms/LightWiring.h"
#include "modelling/ObjectBuild.h"
#include "modelling/forms/ObjectsWiring.h"
#include "render/DeviceSetup.h"
#include "render/DxMatrices.h"
#include "render/SoftwareDevice.h"
#include "render/forms/RenderWiring.h"
#include "scene/PolyOps.h"
#include "scene/VectorMath.h"
#include "support/DressedScene.h"
#include "support/TempFolder.h"
#include "workspace/forms/MainFormFixture.h"

namespace {

// The preview's fixed camera and the device's fixed states, as the program's start-up sets them.
const Vec3 PreviewEye = {0, 5, -5};
constexpr float FieldOfView = 1.570795f;
constexpr float NearPlane = 0.01f, FarPlane = 1000;

class DressedSceneFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        before_ = AppFolder();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        ResetDialogs();
        MainFormFixture::SetUp();
        InstallPlatformGraphics();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
        ConnectRenderToMainForm(*form);
        ConnectObjectsToMainForm(*form);
        ConnectLightsToMainForm(*form);
        ConnectAssignToMainForm(*form);
        ConnectLibrariesToMainForm(*form);
        form->resize(1000, 700);
        form->show();
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        ResetPreview();
        ReleaseDirectX();
        ResetGraphics();
        ResetDialogs();
        SetAppFolder(before_);
    }
    static void ResetDialogs() {
        ResetTexLibrary();
        ResetMatLibrary();
        ResetAssign();
        ResetLightDialog();
        ResetObjectBuild();
    }

    TempFolder app;

private:
    std::string before_;
};

// The floor drawn by a device of the software kind made here and set up by hand as the program
// sets its device (viewport, linear filtering, z-buffer, blending, specular light, the white
// indirect light, the projection), seen from the preview's camera, with the light, the material
// and the bitmap given: what Render must show.
QImage ReferenceFrame(const Light& light, const Material& material, const std::string& bitmap,
                      uint32_t key) {
    const int width = Graphics().CurMode.width, height = Graphics().CurMode.height;
    SoftwareDevice device(1);
    EXPECT_TRUE(device.CreateTarget(width, height));
    device.SetViewport({0, 0, width, height, 0, 1});
    device.SetTextureFilterLinear(true);
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SpecularEnable, 1);
    device.SetRenderState(RenderState::Ambient, CreateColorRGB(1, 1, 1));
    device.SetTransform(TransformKind::Projection,
                        ProjectionMatrix(NearPlane, FarPlane, FieldOfView));
    device.SetTransform(TransformKind::View,
                        ViewMatrix(PreviewEye, VectorAdd(PreviewEye, {0, 0, 1}), {0, 1, 0}, 0));
    EXPECT_TRUE(device.SetLight(0, light));
    device.LightEnable(0, true);
    DeviceTexture texture;
    texture.image = QImage(QString::fromStdString(bitmap)).convertToFormat(QImage::Format_ARGB32);
    texture.colorKey = key;
    texture.hasColorKey = true;

    device.Clear(CreateColorRGB(1, 1, 1), 1);
    device.BeginScene();
    device.SetTexture(&texture);
    device.SetMaterial(material);
    for (int16_t i = 0; i < Scene().NumPolys; ++i) {
        const Poly& p = Scene().Polys[i];
        device.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(p.Visibility));
        for (const auto& triangle : p.Tri) device.DrawTriangleList(triangle, 3);
    }
    device.EndScene();
    QImage frame = device.Frame();
    device.ReleaseTexture(texture);
    return frame;
}

// The frame as the view shows it: stretched onto the view made 2 pixels smaller on every side,
// smoothly, on white.
QImage AsTheViewShowsIt(const QImage& frame, QSize view) {
    QImage shown(view, QImage::Format_ARGB32);
    shown.fill(Qt::white);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(2, 2, view.width() - 4, view.height() - 4), frame);
    return shown;
}

int ChannelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b))});
}

TEST_F(DressedSceneFlowTest, ADressedFloorIsRenderedAsTheDeviceDrawsIt) {
    ASSERT_EQ("Software", TheDevice()->KindName());  // no OpenGL under the offscreen platform
    ASSERT_TRUE(DressedScene::WriteBitmaps());
    DressedScene scene(*form, prompts);

    scene.BuildTextureLibrary();
    EXPECT_EQ("2\r\n\"Stones.bmp\"\r\n0\r\n0\r\n0\r\n\"Leaf.bmp\"\r\n1\r\n0\r\n1\r\n",
              TempFolder::Read(scene.TextureLibraryPath()));
    scene.BuildMaterialLibrary();
    EXPECT_EQ(
        "1\r\n\"Stone\"\r\n"
        "0\r\n0.6\r\n0.55\r\n0.5\r\n"  // ambient: alpha, red, green, blue
        "0\r\n0.6\r\n0.55\r\n0.5\r\n"  // diffuse
        "0\r\n0.1\r\n0.1\r\n0.1\r\n"   // emissive
        "10\r\n"                       // power
        "0\r\n1\r\n1\r\n1\r\n",        // specular
        TempFolder::Read(scene.MaterialLibraryPath()));

    scene.AddFloor();
    ASSERT_EQ(DressedScene::FloorPolygons, Scene().NumPolys);
    EXPECT_EQ(DressedScene::FloorPolygons, Scene().NumSelPolys);

    // The leaf, whose magenta is its transparency colour: the white behind shows through.
    scene.AssignTextureAndMaterial(1);
    EXPECT_EQ(scene.TextureLibraryPath(), Scene().TexFilePath);
    EXPECT_EQ(scene.MaterialLibraryPath(), Scene().MatFilePath);
    EXPECT_EQ(0, Scene().NumSelPolys);
    for (int16_t i = 0; i < Scene().NumPolys; ++i) {
        EXPECT_EQ(1, Scene().Polys[i].TexNr) << i;
        EXPECT_EQ(0, Scene().Polys[i].TexRot) << i;
        EXPECT_EQ(0, Scene().Polys[i].MatNr) << i;
    }

    scene.PlacePointLight(3, 2, "1");
    ASSERT_EQ(1, Scene().NumLights);
    const Light& light = Scene().Lights[0];
    EXPECT_EQ(1, light.dltType);
    EXPECT_TRUE(Scene().LightOn[0]);
    EXPECT_EQ(VectorAdd(CornerPos(3, 2), {0, 1, 0}), light.position);
    EXPECT_EQ((Color4{1, 1, 1, 0}), light.ambient);
    EXPECT_EQ(light.ambient, light.diffuse);

    scene.Render();
    ASSERT_EQ(2, Scene().ViewMode);
    const QImage shown = form->Anzeige()->grab().toImage();

    Material stone;
    stone.ambient = stone.diffuse = {0.6f, 0.55f, 0.5f, 0};
    stone.emissive = {0.1f, 0.1f, 0.1f, 0};
    stone.specular = {1, 1, 1, 0};
    stone.power = 10;
    const QImage frame = ReferenceFrame(light, stone, JoinPath(TexturesFolder(), "Leaf.bmp"),
                                        CreateColorRGB(1, 0, 1));
    ASSERT_EQ(Graphics().CurMode.width, frame.width());
    const QImage reference = AsTheViewShowsIt(frame, shown.size());

    int close = 0, leaf = 0, keyed = 0, worst = 0;
    for (int y = 0; y < reference.height(); ++y)
        for (int x = 0; x < reference.width(); ++x) {
            const QRgb want = reference.pixel(x, y), got = shown.pixel(x, y);
            const int difference = ChannelDifference(want, got);
            close += difference <= 8;
            worst = std::max(worst, difference);
            leaf += qGreen(got) > qRed(got) + 40;
            keyed += qRed(got) > 200 && qBlue(got) > 200 && qGreen(got) < 80;
        }
    const int total = reference.width() * reference.height();
    EXPECT_GE(close * 100, total * 99)
        << close << " of " << total << " within 8/255; worst " << worst;
    // The floor's leaves are drawn, and the magenta around them is not.
    EXPECT_GT(leaf, total / 50);
    EXPECT_EQ(0, keyed);
    EXPECT_EQ(0xFFFFFFFFu, shown.pixel(1, shown.height() / 2));  // the border around the frame
}

}  // namespace
