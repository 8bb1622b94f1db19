// The OpenGL kind and the software kind draw the same preview picture of a small scene.
//
// The test writes the scene of support/PreviewFixtureScene.h (bitmaps and the texture and material
// libraries in a temporary program folder, the polygons and lights in the scene tables); the
// program's own Render command then draws it, once with each kind of device.
//
// The rule: pixels next to a polygon's outline are left out (a 3 × 3 block that is not all one
// polygon in a picture of polygon ids, drawn by the same command with one flat material per
// polygon); of the others, at least 99 % must differ by at most 8/255 in every channel, and so
// must at least 95 % of those of each polygon that covers 200 of them or more (so that a fault
// in one small polygon, such as the fence's holes, cannot hide in the whole), and no such
// polygon may be missing (mostly white) in either picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/gl/GlDevice.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "support/PreviewFixtureScene.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {

// The same polygons, each with its own flat colour and no light: where each polygon is.
void TurnIntoPolygonIds() {
    SceneState& s = Scene();
    ASSERT_TRUE(SaveTextureBitmap(CheckerBitmap(1, 1, Qt::white, Qt::white), "White.bmp"));
    s.TexFilePath = WriteTextureLibrary({"\"White.bmp\"", "0", "0", "0"});
    std::vector<LibraryMaterial> materials;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        const int id = i + 1;
        const Color4 colour{(id & 3) / 3.0f, ((id >> 2) & 3) / 3.0f, ((id >> 4) & 3) / 3.0f, 0};
        std::string name = "M";  // appended, not "M" + ...: GCC 12 warns falsely on that form
        name += std::to_string(i);
        materials.push_back({name, {}, {0, 0, 0, 1}, colour, 0, {}});
        s.Polys[i].TexNr = 0;
        s.Polys[i].MatNr = i;
    }
    s.MatFilePath = WriteMaterialLibrary(materials);
    for (int16_t i = 0; i < s.NumLights; ++i) s.LightOn[i] = false;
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
    TypePreviewFixtureIndirectLight();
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

// How far the two pictures are apart.
struct Differences {
    int total = 0;      // pixels in a picture
    int compared = 0;   // away from polygon outlines
    int close = 0;      // compared, within 8/255 in every channel
    int differing = 0;  // anywhere, by any amount
    int worst = 0;      // of the compared, the largest difference in a channel
};

// Setting NORRIK_PREVIEW_PICTURES to a folder keeps the two pictures there for a look, with the
// figures of their differences in preview-differences.txt.
void KeepPictures(const QImage& hardware, const QImage& software, const Differences& d) {
    const char* folder = std::getenv("NORRIK_PREVIEW_PICTURES");
    if (!folder) return;
    QDir dir(QString::fromLocal8Bit(folder));
    hardware.save(dir.filePath("preview-opengl.png"));
    software.save(dir.filePath("preview-software.png"));
    QFile figures(dir.filePath("preview-differences.txt"));
    if (!figures.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) return;
    QTextStream out(&figures);
    out << "The rendered preview of the test scene, OpenGL kind against software kind, "
        << hardware.width() << " x " << hardware.height() << " pixels:\n"
        << "  differing at all:                        " << d.differing << " of " << d.total << "\n"
        << "  compared (away from polygon outlines):   " << d.compared << "\n"
        << "  of those, within 8/255 in every channel: " << d.close << " ("
        << QString::number(100.0 * d.close / std::max(d.compared, 1), 'f', 2) << " %)\n"
        << "  largest difference among those:          " << d.worst << "/255\n";
}

class DeviceKindsAgreeTest : public testing::Test {
protected:
    DeviceKindsAgreeTest() {
        ResetScene();
        ResetWorkspace();
        SetAppFolder(folder.Path());
        EnsureAppFolders();
        InstallPreviewHooks();
        EXPECT_TRUE(WritePreviewFixtureLibraries());
        AddPreviewFixtureScene();
    }
    ~DeviceKindsAgreeTest() override { ResetPreview(); }

    TempFolder folder;
    ScriptedPrompts prompts;  // no box may come up
};

TEST_F(DeviceKindsAgreeTest, RenderedPreviewIsTheSamePictureWithBothKinds) {
    // The wall's bitmap is read with its alpha bytes of 0.
    const QImage bricks(QString::fromStdString(JoinPath(TexturesFolder(), "Bricks.bmp")));
    ASSERT_TRUE(bricks.hasAlphaChannel());
    ASSERT_EQ(qAlpha(bricks.pixel(0, 0)), 0);
    const QImage gl = RenderScene(true, "Hardware");
    const QImage cpu = RenderScene(false, "Software");
    TurnIntoPolygonIds();
    const QImage ids = RenderScene(false, "Software");
    ASSERT_FALSE(gl.isNull());
    ASSERT_EQ(gl.size(), cpu.size());
    ASSERT_EQ(ids.size(), cpu.size());

    Differences d;
    d.total = gl.width() * gl.height();
    int white = 0;
    std::map<QRgb, std::pair<int, int>> perPolygon;      // id colour → compared, close
    std::map<QRgb, std::pair<int, int>> whiteInPolygon;  // id colour → white in each picture
    for (int y = 0; y < gl.height(); ++y)
        for (int x = 0; x < gl.width(); ++x) {
            const QRgb id = ids.pixel(x, y), hardware = gl.pixel(x, y), software = cpu.pixel(x, y);
            white += hardware == 0xFFFFFFFFu;
            d.differing += hardware != software;
            if (NearOutline(ids, x, y)) continue;
            whiteInPolygon[id].first += hardware == 0xFFFFFFFFu;
            whiteInPolygon[id].second += software == 0xFFFFFFFFu;
            int difference = ChannelDifference(hardware, software);
            ++d.compared;
            d.close += difference <= 8;
            auto& [polygonCompared, polygonClose] = perPolygon[id];
            ++polygonCompared;
            polygonClose += difference <= 8;
            d.worst = std::max(d.worst, difference);
        }
    KeepPictures(gl, cpu, d);
    // The scene fills a good part of the picture, and most pixels take part in the comparison.
    EXPECT_GT(white, d.total / 10);
    EXPECT_LT(white, d.total * 6 / 10);
    EXPECT_GT(d.compared, d.total * 8 / 10);
    EXPECT_GE(d.close * 100, d.compared * 99)
        << d.close << " of " << d.compared << " pixels within 8/255; worst " << d.worst;
    for (const auto& [id, counts] : perPolygon) {
        if (counts.first < 200) continue;
        EXPECT_GE(counts.second * 100, counts.first * 95)
            << "polygon id colour " << std::hex << id << std::dec << ": " << counts.second << " of "
            << counts.first << " pixels within 8/255";
        if (id == 0xFFFFFFFFu) continue;  // where no polygon is
        // No polygon is missing from either picture (the fence's holes show what lies behind).
        EXPECT_LT(whiteInPolygon[id].first * 2, counts.first) << "OpenGL, " << std::hex << id;
        EXPECT_LT(whiteInPolygon[id].second * 2, counts.first) << "software, " << std::hex << id;
    }
}

}  // namespace
