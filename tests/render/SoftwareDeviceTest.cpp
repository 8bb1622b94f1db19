#include "render/SoftwareDevice.h"

#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "render/DxMatrices.h"

namespace {

constexpr int Size = 64;
constexpr uint32_t White = 0xFFFFFFFFu;

Vertex V(float x, float y, float z, float u = 0, float v = 0) {
    Vertex r;
    r.x = x, r.y = y, r.z = z;
    r.tu = u, r.tv = v;
    return r;
}

Material Emissive(float r, float g, float b) {
    Material m;
    m.emissive = {r, g, b, 0};
    return m;
}

// A device of Size × Size with identity transforms: clip coordinates are the positions.
struct Harness {
    SoftwareDevice device;
    explicit Harness(int threads = 2) : device(threads) {
        EXPECT_TRUE(device.CreateTarget(Size, Size));
        device.SetRenderState(RenderState::CullMode, 1);
        device.SetMaterial(Emissive(1, 0, 0));
        device.Clear(White, 1);
    }
    QImage Draw(const std::vector<Vertex>& vertices) {
        device.BeginScene();
        device.DrawTriangleList(vertices.data(), static_cast<int>(vertices.size()));
        device.EndScene();
        return device.Frame();
    }
};

uint32_t Pixel(const QImage& image, int x, int y) { return image.pixel(x, y); }

// Two triangles covering the square −1..1 (the whole target), texture 0..1 across.
std::vector<Vertex> FullQuad(float z = 0.5f) {
    return {V(-1, 1, z, 0, 0), V(1, 1, z, 1, 0),  V(-1, -1, z, 0, 1),
            V(1, 1, z, 1, 0),  V(1, -1, z, 1, 1), V(-1, -1, z, 0, 1)};
}

QImage TextureImage(int w, int h, std::vector<uint32_t> texels) {
    QImage img(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.setPixel(x, y, texels[y * w + x]);
    return img;
}

TEST(SoftwareDeviceTest, CullModesWithBothWindings) {
    // On the screen (y down): top-left, top-right, bottom-left runs clockwise.
    std::vector<Vertex> clockwise = {V(-0.5f, 0.5f, 0.5f), V(0.5f, 0.5f, 0.5f),
                                     V(-0.5f, -0.5f, 0.5f)};
    std::vector<Vertex> counterClockwise = {clockwise[0], clockwise[2], clockwise[1]};
    struct Case {
        uint32_t cullMode;
        bool clockwiseDrawn, counterClockwiseDrawn;
    } cases[] = {{1, true, true}, {2, false, true}, {3, true, false}};
    for (const Case& k : cases) {
        for (bool cw : {true, false}) {
            Harness h;
            h.device.SetRenderState(RenderState::CullMode, k.cullMode);
            QImage frame = h.Draw(cw ? clockwise : counterClockwise);
            bool drawn = Pixel(frame, 24, 24) == 0xFFFF0000u;
            EXPECT_EQ(drawn, cw ? k.clockwiseDrawn : k.counterClockwiseDrawn)
                << "cull mode " << k.cullMode << (cw ? " clockwise" : " counter-clockwise");
        }
    }
}

TEST(SoftwareDeviceTest, SharedEdgeIsDrawnOnceWithoutGaps) {
    Harness h;
    h.device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    QImage frame = h.Draw(FullQuad());
    for (int y = 0; y < Size; ++y)
        for (int x = 0; x < Size; ++x) ASSERT_EQ(Pixel(frame, x, y), 0xFFFF0000u) << x << "," << y;
}

TEST(SoftwareDeviceTest, DepthTestIsLessOrEqual) {
    struct Case {
        float firstZ, secondZ;
        uint32_t expected;
    } cases[] = {{0.3f, 0.6f, 0xFFFF0000u},   // the later, farther one is hidden
                 {0.6f, 0.3f, 0xFF00FF00u},   // the later, nearer one covers
                 {0.5f, 0.5f, 0xFF00FF00u}};  // equal depth: the later one wins
    for (const Case& k : cases) {
        Harness h;
        h.device.SetMaterial(Emissive(1, 0, 0));
        h.Draw(FullQuad(k.firstZ));
        h.device.SetMaterial(Emissive(0, 1, 0));
        QImage frame = h.Draw(FullQuad(k.secondZ));
        EXPECT_EQ(Pixel(frame, 32, 32), k.expected) << k.firstZ << " then " << k.secondZ;
    }
    // With the z-buffer off, the later one always covers.
    Harness h;
    h.device.SetRenderState(RenderState::ZEnable, 0);
    h.Draw(FullQuad(0.3f));
    h.device.SetMaterial(Emissive(0, 1, 0));
    EXPECT_EQ(Pixel(h.Draw(FullQuad(0.6f)), 32, 32), 0xFF00FF00u);
}

TEST(SoftwareDeviceTest, ColourKeyedTexelsAreNotDrawn) {
    const uint32_t key = CreateColorRGB(1, 0, 1);
    DeviceTexture tex;
    tex.image = TextureImage(2, 2, {key, 0xFF0000FFu, 0xFF00FF00u, 0xFF808080u});
    tex.colorKey = key;
    tex.hasColorKey = true;
    for (bool linear : {false, true}) {
        Harness h;
        h.device.SetMaterial(Emissive(1, 1, 1));
        h.device.SetTextureFilterLinear(linear);
        h.device.SetTexture(&tex);
        QImage frame = h.Draw(FullQuad());
        EXPECT_EQ(Pixel(frame, 8, 8), White) << "keyed quarter, linear " << linear;
        EXPECT_EQ(Pixel(frame, 24, 24), White) << "keyed quarter, linear " << linear;
        if (!linear) {
            EXPECT_EQ(Pixel(frame, 48, 8), 0xFF0000FFu);
            EXPECT_EQ(Pixel(frame, 8, 48), 0xFF00FF00u);
            EXPECT_EQ(Pixel(frame, 48, 48), 0xFF808080u);
        }
    }
    // Without a key the same texel is drawn.
    tex.hasColorKey = false;
    Harness h;
    h.device.SetMaterial(Emissive(1, 1, 1));
    h.device.SetTexture(&tex);
    EXPECT_EQ(Pixel(h.Draw(FullQuad()), 8, 8), key);
}

TEST(SoftwareDeviceTest, KeyedPixelsLeaveTheDepthBufferAlone) {
    const uint32_t key = CreateColorRGB(0, 0, 0);
    DeviceTexture tex;
    tex.image = TextureImage(1, 1, {key});
    tex.colorKey = key;
    tex.hasColorKey = true;
    Harness h;
    h.device.SetTexture(&tex);
    h.Draw(FullQuad(0.2f));  // nearer, but all keyed out
    h.device.SetTexture(nullptr);
    h.device.SetMaterial(Emissive(0, 0, 1));
    EXPECT_EQ(Pixel(h.Draw(FullQuad(0.7f)), 32, 32), 0xFF0000FFu);
}

TEST(SoftwareDeviceTest, LinearFilterMixesNeighbouringTexels) {
    DeviceTexture tex;
    tex.image = TextureImage(2, 1, {0xFF000000u, 0xFFFFFFFFu});
    Harness h;
    h.device.SetMaterial(Emissive(1, 1, 1));
    h.device.SetTextureFilterLinear(true);
    h.device.SetTexture(&tex);
    QImage frame = h.Draw(FullQuad());
    // At the middle the two texels mix half and half; at the texel centres they stand alone.
    int mid = qRed(Pixel(frame, 31, 32)) + qRed(Pixel(frame, 32, 32));
    EXPECT_NEAR(mid, 255, 10);
    EXPECT_LT(qRed(Pixel(frame, 16, 32)), 8);
    EXPECT_GT(qRed(Pixel(frame, 47, 32)), 247);
}

TEST(SoftwareDeviceTest, TextureModulatedByLitColourThenSpecularAdded) {
    DeviceTexture tex;
    tex.image = TextureImage(1, 1, {0xFF804000u});
    Harness h;
    h.device.SetRenderState(RenderState::SpecularEnable, 1);
    Light l;
    l.dltType = 3;
    l.direction = {0, 0, 1};
    l.specular = {0.25f, 0.25f, 0.25f, 0};
    ASSERT_TRUE(h.device.SetLight(0, l));
    h.device.LightEnable(0, true);
    Material m = Emissive(0.5f, 1, 1);
    m.specular = {1, 1, 1, 0};
    m.power = 0;
    h.device.SetMaterial(m);
    h.device.SetTexture(&tex);
    std::vector<Vertex> quad = FullQuad();
    for (Vertex& v : quad) v.nz = -1;  // facing the light
    QImage frame = h.Draw(quad);
    // red: 128/255 · 0.5 + 0.25, green: 64/255 · 1 + 0.25, blue: 0 + 0.25
    EXPECT_NEAR(qRed(Pixel(frame, 32, 32)), 128 * 0.5 + 63.75, 1.5);
    EXPECT_NEAR(qGreen(Pixel(frame, 32, 32)), 64 + 63.75, 1.5);
    EXPECT_NEAR(qBlue(Pixel(frame, 32, 32)), 63.75, 1.5);
}

// Blending runs with the factors source × 1 + destination × 0: the bitmap's alpha byte (often
// 0 in 32-bit files) and the material's diffuse alpha never make a polygon see-through.
TEST(SoftwareDeviceTest, AlphaNeverMakesAPolygonSeeThrough) {
    struct Case {
        uint32_t alpha;
        bool blend;
    };
    const Case cases[] = {{0x00, true}, {0x80, true}, {0xFF, true}, {0x00, false}, {0x80, false}};
    for (const Case& k : cases) {
        DeviceTexture tex;
        tex.image = TextureImage(1, 1, {k.alpha << 24 | 0xC86432u});
        Harness h;
        h.device.SetRenderState(RenderState::AlphaBlendEnable, k.blend);
        h.device.SetMaterial(Emissive(1, 1, 1));
        h.device.SetTexture(&tex);
        EXPECT_EQ(Pixel(h.Draw(FullQuad()), 32, 32), 0xFFC86432u)
            << "alpha " << k.alpha << (k.blend ? " blended" : "");
    }
    Harness h;
    h.device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    Material m = Emissive(0, 0, 0);
    m.diffuse.a = 0;
    h.device.SetMaterial(m);
    EXPECT_EQ(Pixel(h.Draw(FullQuad()), 32, 32), 0xFF000000u);
}

// With no light at all, the material's ambient colour times the global ambient (the indirect
// light's intensity) is the whole colour, modulated by the texture.
TEST(SoftwareDeviceTest, GlobalAmbientLightsTheMaterialsAmbientColour) {
    struct Case {
        uint32_t ambient;
        uint32_t texel;  // 0: untextured
        uint32_t expected;
    };
    const Case cases[] = {{0xFF000000u, 0, 0xFF000000u},
                          {0xFF4080C0u, 0, 0xFF404030u},
                          {0xFFFFFFFFu, 0, 0xFFFF8040u},
                          {0xFF4080C0u, 0xFF808080u, 0xFF202018u}};
    for (const Case& k : cases) {
        DeviceTexture tex;
        tex.image = TextureImage(1, 1, {k.texel});
        Harness h;
        Material m;
        m.ambient = {1, 0.5f, 0.25f, 0};
        h.device.SetMaterial(m);
        h.device.SetRenderState(RenderState::Ambient, k.ambient);
        h.device.SetTexture(k.texel ? &tex : nullptr);
        QRgb got = Pixel(h.Draw(FullQuad()), 32, 32);
        EXPECT_NEAR(qRed(got), qRed(k.expected), 1) << std::hex << k.ambient << " " << k.texel;
        EXPECT_NEAR(qGreen(got), qGreen(k.expected), 1) << std::hex << k.ambient << " " << k.texel;
        EXPECT_NEAR(qBlue(got), qBlue(k.expected), 1) << std::hex << k.ambient << " " << k.texel;
    }
}

TEST(SoftwareDeviceTest, PerspectiveCorrectTextureAndNearPlaneClipping) {
    // A floor at y = −1 from z = 1 to z = 3 under an eye at the origin looking along +z,
    // with the top texel row red (v < 0.5, the near half) and the bottom row blue.
    DeviceTexture tex;
    tex.image = TextureImage(1, 2, {0xFFFF0000u, 0xFF0000FFu});
    Harness h;
    h.device.SetTransform(TransformKind::Projection, ProjectionMatrix(0.01f, 1000, 1.570795f));
    h.device.SetMaterial(Emissive(1, 1, 1));
    h.device.SetTexture(&tex);
    std::vector<Vertex> floor = {V(-1, -1, 1, 0, 0), V(1, -1, 1, 1, 0), V(1, -1, 3, 1, 1),
                                 V(-1, -1, 1, 0, 0), V(1, -1, 3, 1, 1), V(-1, -1, 3, 0, 1)};
    QImage frame = h.Draw(floor);
    // z = 2 (v = 0.5) lies on screen row 48; an affine mapping would put it at row 53.
    EXPECT_EQ(Pixel(frame, 32, 50), 0xFFFF0000u);
    EXPECT_EQ(Pixel(frame, 32, 46), 0xFF0000FFu);
    EXPECT_EQ(Pixel(frame, 32, 40), White);  // beyond the far edge at row 42.7

    // The same floor reaching behind the eye is cut at the near plane and still drawn.
    Harness behind;
    behind.device.SetTransform(TransformKind::Projection, ProjectionMatrix(0.01f, 1000, 1.570795f));
    behind.device.SetMaterial(Emissive(0, 1, 0));
    std::vector<Vertex> through = {V(-1, -1, -2), V(1, -1, -2), V(1, -1, 3),
                                   V(-1, -1, -2), V(1, -1, 3),  V(-1, -1, 3)};
    QImage cut = behind.Draw(through);
    EXPECT_EQ(Pixel(cut, 32, 63), 0xFF00FF00u);
    EXPECT_EQ(Pixel(cut, 32, 10), White);
    // Entirely behind the eye: nothing.
    Harness none;
    none.device.SetTransform(TransformKind::Projection, ProjectionMatrix(0.01f, 1000, 1.570795f));
    std::vector<Vertex> back = {V(-1, -1, -1), V(1, -1, -1), V(0, 1, -2)};
    QImage empty = none.Draw(back);
    for (int y = 0; y < Size; y += 4)
        for (int x = 0; x < Size; x += 4) ASSERT_EQ(Pixel(empty, x, y), White);
}

TEST(SoftwareDeviceTest, UntexturedPolygonIsDrawnLit) {
    Harness h;
    Light l;
    l.dltType = 3;
    l.direction = {0, 0, 1};
    l.diffuse = {0.5f, 0.5f, 0.5f, 0};
    ASSERT_TRUE(h.device.SetLight(3, l));
    h.device.LightEnable(3, true);
    Material m;
    m.diffuse = {1, 1, 1, 1};
    h.device.SetMaterial(m);
    h.device.SetTexture(nullptr);
    std::vector<Vertex> quad = FullQuad();
    for (Vertex& v : quad) v.nz = -1;
    EXPECT_NEAR(qRed(Pixel(h.Draw(quad), 32, 32)), 128, 1);
}

// A slot enabled without ever being set holds a white light shining along +z.
TEST(SoftwareDeviceTest, SlotEnabledWithoutBeingSetShinesWhiteAlongZ) {
    for (float nz : {-1.0f, 1.0f}) {
        Harness h;
        h.device.LightEnable(5, false);  // a later slot touched first must not leave slot 2 empty
        h.device.LightEnable(2, true);
        Material m;
        m.diffuse = {0.5f, 0.5f, 0.5f, 1};
        h.device.SetMaterial(m);
        std::vector<Vertex> quad = FullQuad();
        for (Vertex& v : quad) v.nz = nz;
        const QRgb lit = Pixel(h.Draw(quad), 32, 32);
        const int expected = nz < 0 ? 128 : 0;  // facing the light, or turned away from it
        EXPECT_NEAR(qRed(lit), expected, 1) << "normal z " << nz;
        EXPECT_NEAR(qGreen(lit), expected, 1) << "normal z " << nz;
        EXPECT_NEAR(qBlue(lit), expected, 1) << "normal z " << nz;
    }
}

TEST(SoftwareDeviceTest, RefusedLightKeepsTheSlotAsItWas) {
    Harness h;
    Light good;
    good.dltType = 3;
    good.direction = {0, 0, 1};
    good.ambient = {1, 1, 1, 0};
    ASSERT_TRUE(h.device.SetLight(0, good));
    Light bad = good;
    bad.dltType = 1;
    bad.range = -5;
    EXPECT_FALSE(h.device.SetLight(0, bad));
    EXPECT_FALSE(h.device.SetLight(1, bad));
    h.device.LightEnable(0, true);
    Material m;
    m.ambient = {0, 1, 0, 0};
    h.device.SetMaterial(m);
    EXPECT_EQ(Pixel(h.Draw(FullQuad()), 32, 32), 0xFF00FF00u);
}

TEST(SoftwareDeviceTest, OneThreadAndTwoThreadsDrawTheSamePicture) {
    std::vector<Vertex> many;
    for (int i = 0; i < 400; ++i) {
        float x = (i % 20) / 10.0f - 1, y = (i / 20) / 10.0f - 1, z = (i % 7) / 10.0f;
        many.push_back(V(x, y, z, 0, 0));
        many.push_back(V(x + 0.3f, y + 0.05f, z, 1, 0));
        many.push_back(V(x, y + 0.3f, 0.9f - z, 0, 1));
    }
    DeviceTexture tex;
    tex.image = TextureImage(2, 2, {0xFF112233u, 0xFF445566u, 0xFF778899u, 0xFFAABBCCu});
    QImage frames[2];
    for (int threads : {1, 2}) {
        Harness h(threads);
        h.device.SetTextureFilterLinear(true);
        h.device.SetMaterial(Emissive(1, 1, 1));
        h.device.SetTexture(&tex);
        h.device.BeginScene();
        for (size_t i = 0; i < many.size(); i += 3) {  // one draw per triangle, as the preview
            h.device.SetRenderState(RenderState::CullMode, 1 + i % 3);
            h.device.DrawTriangleList(&many[i], 3);
        }
        h.device.EndScene();
        frames[threads - 1] = h.device.Frame();
    }
    EXPECT_EQ(frames[0], frames[1]);
    EXPECT_NE(frames[0].pixel(32, 32), White);
}

// Corners that cannot be put on the screen: not numbers, infinite, or on the eye's plane of a
// projection whose near plane is 0 (w = 0 there, also for corners made by clipping). Such a
// triangle is left out (what the clipping keeps of a cut one may be drawn); what else the frame
// holds is drawn.
TEST(SoftwareDeviceTest, TrianglesWithCornersOffEveryScreenAreLeftOut) {
    const float nan = std::nanf(""), inf = INFINITY;
    const Matrix4 eyePlaneNear = ProjectionMatrix(0, 1000, 1.570795f);
    struct Case {
        const char* what;
        std::vector<Vertex> triangle;
        bool nearPlaneAtTheEye, leftOut;
    } cases[] = {
        {"NaN corner",
         {V(nan, 0.5f, 0.5f), V(0.5f, 0.5f, 0.5f), V(-0.5f, -0.5f, 0.5f)},
         false,
         true},
        {"infinite corner",
         {V(-0.5f, inf, 0.5f), V(0.5f, 0.5f, 0.5f), V(0, -0.5f, 0.5f)},
         false,
         true},
        {"infinite depth",
         {V(-0.5f, 0.5f, -inf), V(0.5f, 0.5f, 0.5f), V(0, -0.5f, 0.5f)},
         false,
         true},
        {"corner at the eye", {V(0, 0, 0), V(1, -1, 2), V(-1, -1, 2)}, true, true},
        {"cut at the eye", {V(0, 0, -1), V(0, 0, 1), V(1, 0.5f, 1)}, true, false},
        {"cut on the eye's plane", {V(-1, -1, -1), V(1, -1, 1), V(0, 1, 1)}, true, false},
    };
    for (const Case& c : cases) {
        Harness h;
        if (c.nearPlaneAtTheEye) h.device.SetTransform(TransformKind::Projection, eyePlaneNear);
        QImage frame = h.Draw(c.triangle);
        for (int y = 0; y < Size && c.leftOut; y += 2)
            for (int x = 0; x < Size; x += 2) ASSERT_EQ(Pixel(frame, x, y), White) << c.what;
        // The same frame goes on with what can be drawn.
        h.device.BeginScene();
        h.device.DrawTriangleList(c.triangle.data(), 3);
        h.device.SetTransform(TransformKind::Projection, Matrix4{});
        h.device.DrawTriangleList(FullQuad().data(), 6);
        h.device.EndScene();
        EXPECT_EQ(Pixel(h.device.Frame(), 32, 32), 0xFFFF0000u) << c.what;
    }
}

// Texture coordinates far beyond any int, infinite or not a number read a texel that exists:
// whole texture sizes away from texel 0 (the wrap), or texel 0 itself. A material colour that is
// not a number draws black.
TEST(SoftwareDeviceTest, FarOffTextureCoordinatesAndBrokenColoursStillDrawAPixel) {
    DeviceTexture tex;
    tex.image = TextureImage(2, 2, {0xFF00FF00u, 0xFF0000FFu, 0xFF0000FFu, 0xFF0000FFu});
    tex.colorKey = 0xFFFF00FFu;
    tex.hasColorKey = true;
    const float coordinates[] = {1e30f, -1e30f, 3e38f, INFINITY, -INFINITY, std::nanf("")};
    for (bool linear : {false, true}) {
        for (float t : coordinates) {
            Harness h;
            h.device.SetMaterial(Emissive(1, 1, 1));
            h.device.SetTextureFilterLinear(linear);
            h.device.SetTexture(&tex);
            std::vector<Vertex> quad = FullQuad();
            for (Vertex& v : quad) v.tu = v.tv = t;
            EXPECT_EQ(Pixel(h.Draw(quad), 32, 32), 0xFF00FF00u) << t << " linear " << linear;
        }
    }
    Harness h;
    h.device.SetMaterial(Emissive(std::nanf(""), 1, 0));
    EXPECT_EQ(Pixel(h.Draw(FullQuad()), 32, 32), 0xFF00FF00u);
}

TEST(SoftwareDeviceTest, TargetSizes) {
    SoftwareDevice d;
    EXPECT_FALSE(d.CreateTarget(0, 480));
    EXPECT_FALSE(d.CreateTarget(SoftwareDevice::MaxTargetSize + 1, 16));
    ASSERT_TRUE(d.CreateTarget(320, 240));
    d.Clear(CreateColorRGB(1, 1, 1), 1);
    QImage frame = d.Frame();
    EXPECT_EQ(frame.size(), QSize(320, 240));
    EXPECT_EQ(frame.format(), QImage::Format_ARGB32);
    EXPECT_EQ(frame.pixel(319, 239), White);
}

}  // namespace

namespace {

// The device draws on into its own copy while a frame handed out is still held.
// A target is black with its depth far until the first clear, also when made anew after drawing
// (its memory is only taken when it is first drawn or shown).
TEST(SoftwareDeviceTest, ANewTargetIsBlackAndFarUntilCleared) {
    Harness h;
    ASSERT_EQ(Pixel(h.Draw(FullQuad(0.2f)), 5, 5), 0xFFFF0000u);
    ASSERT_TRUE(h.device.CreateTarget(Size, Size / 2));
    QImage fresh = h.device.Frame();
    EXPECT_EQ(fresh.size(), QSize(Size, Size / 2));
    EXPECT_EQ(Pixel(fresh, 5, 5), 0xFF000000u);
    ASSERT_TRUE(h.device.CreateTarget(Size, Size));
    EXPECT_EQ(Pixel(h.Draw(FullQuad(0.99f)), 5, 5), 0xFFFF0000u);
}

TEST(SoftwareDeviceTest, FrameHandedOutStaysAsItWas) {
    Harness h;
    QImage red = h.Draw(FullQuad());
    h.device.Clear(White, 1);
    h.device.SetMaterial(Emissive(0, 1, 0));
    QImage green = h.Draw(FullQuad());
    EXPECT_EQ(Pixel(red, 5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(green, 5, 5), 0xFF00FF00u);
    h.device.Clear(White, 1);
    EXPECT_EQ(Pixel(green, 5, 5), 0xFF00FF00u);
    EXPECT_EQ(Pixel(h.device.Frame(), 5, 5), White);
}

}  // namespace

namespace {
SoftwareDevice::ClipVertex Corner(float x, float y, float z, float w) {
    SoftwareDevice::ClipVertex c{x, y, z, w, {}};
    for (int i = 0; i < SoftwareDevice::AttributeCount; ++i) c.attr[i] = static_cast<float>(i);
    return c;
}
}  // namespace

// Slivers lying along two sides of the view volume at once: with rounding, their corners fall on
// alternate sides of a plane, so one plane adds more than one corner. The first grows to ten
// corners on the way, more than a triangle cut by six planes has in exact numbers.
TEST(SoftwareDeviceTest, NearDegenerateTrianglesClipWithinTheBuffers) {
    using Triangle = std::array<SoftwareDevice::ClipVertex, 3>;
    const Triangle slivers[] = {
        {Corner(0x1.1dd7c6p-1f, 0x1.1dd7c6p-1f, 0x1.1a148p-19f, 0x1.1dd7c4p-1f),
         Corner(0x1.f73f12p+1f, 0x1.f73f1ep+1f, 0x1.f73f42p+1f, 0x1.f73f1cp+1f),
         Corner(0x1.c5d552p+0f, 0x1.c5d52ap+0f, -0x1.24391ap+1f, 0x1.c5d54p+0f)},
        {Corner(0x1.f7ea04p+1f, 0x1.f7e9fcp+1f, 0x1.374904p+1f, 0x1.f7e9fap+1f),
         Corner(0x1.6b7e16p-1f, 0x1.6b7f4ap-1f, -0x1.8c39aep-22f, 0x1.6b7f48p-1f),
         Corner(0x1.50b1f8p+1f, 0x1.50b218p+1f, 0x1.50b22p+1f, 0x1.50b216p+1f)},
    };
    static_assert(SoftwareDevice::MaxClipCorners == 28);
    for (const Triangle& sliver : slivers) {
        SoftwareDevice::ClippedCorners clipped;
        const int n = SoftwareDevice::ClipToViewVolume(sliver.data(), clipped);
        EXPECT_GE(n, 3);
        ASSERT_LE(n, SoftwareDevice::MaxClipCorners);
        // What is left lies in the view volume, up to rounding.
        for (int i = 0; i < n; ++i) {
            const auto& c = clipped[i];
            const float slack = 1e-5f * std::fabs(c.w);
            EXPECT_GE(c.z, -slack);
            EXPECT_LE(c.z, c.w + slack);
            EXPECT_LE(std::fabs(c.x), c.w + slack);
            EXPECT_LE(std::fabs(c.y), c.w + slack);
        }
    }
    // The first sliver drawn as a preview would draw it: no pixel of the target is touched
    // beyond it, and nothing breaks.
    Harness h;
    h.device.SetRenderState(RenderState::CullMode, 0);
    const Triangle& first = slivers[0];
    std::vector<Vertex> drawn;
    for (const auto& c : first) drawn.push_back(V(c.x / c.w, c.y / c.w, c.z / c.w));
    h.Draw(drawn);
}
