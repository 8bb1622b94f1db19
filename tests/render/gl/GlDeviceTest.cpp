// The OpenGL kind of the 3D device, drawn under a virtual X server and read back pixel by pixel.
// With identity transforms a position is its own clip-space point (w = 1): x and y from −1 to 1
// cover the target, screen y pointing down, and lighting happens with the eye at the origin.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include "render/DeviceSetup.h"
#include "render/Lighting.h"
#include "render/gl/GlDevice.h"

namespace {

constexpr uint32_t White = 0xFFFFFFFF;

struct Rgb {
    float r, g, b;
};

Vertex At(float x, float y, float z, Vec3 normal = {}, float u = 0, float v = 0) {
    return {x, y, z, normal.x, normal.y, normal.z, u, v};
}

Material Emissive(float r, float g, float b) {
    Material m;
    m.emissive = {r, g, b, 0};
    m.diffuse.a = 1;
    return m;
}

class GlDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        device = CreateGlDevice();
        ASSERT_NE(device, nullptr) << "no OpenGL context could be made";
        Prepare(64, 64);
    }

    // A target of w × h with identity transforms, nothing culled, the z-buffer on, no texture,
    // no global ambient, cleared to white.
    void Prepare(int w, int h) {
        ASSERT_TRUE(device->CreateTarget(w, h));
        width = w;
        height = h;
        device->SetViewport({0, 0, w, h, 0, 1});
        for (auto kind : {TransformKind::World, TransformKind::View, TransformKind::Projection})
            device->SetTransform(kind, Matrix4{});
        device->SetRenderState(RenderState::ZEnable, 1);
        device->SetRenderState(RenderState::CullMode, 1);
        device->SetRenderState(RenderState::Ambient, 0);
        device->SetTexture(nullptr);
        device->Clear(White, 1);
    }

    void Draw(std::vector<Vertex> vertices) {
        device->BeginScene();
        device->DrawTriangleList(vertices.data(), int(vertices.size()));
        device->EndScene();
    }

    // Two triangles covering the target at depth z, texture coordinates 0..1 across it.
    void DrawFullQuad(float z) {
        Vertex tl = At(-1, 1, z, {}, 0, 0), tr = At(1, 1, z, {}, 1, 0);
        Vertex br = At(1, -1, z, {}, 1, 1), bl = At(-1, -1, z, {}, 0, 1);
        Draw({tl, tr, br, br, bl, tl});
    }

    uint32_t Pixel(int x, int y) { return device->Frame().pixel(x, y); }

    std::unique_ptr<Device> device;
    int width = 0, height = 0;
};

TEST_F(GlDeviceTest, KindIsHardware) { EXPECT_EQ(device->KindName(), "Hardware"); }

// The sizes a target may have come from the driver's limits for the colour texture, the depth
// renderbuffer and the viewport; the render sizes offered at start are asked of them.
TEST_F(GlDeviceTest, TargetSizesFollowTheOpenGlLimits) {
    QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
    GLint texture = 0, renderbuffer = 0, viewport[2] = {0, 0};
    gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    gl->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbuffer);
    gl->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    const int maxWidth = std::min({texture, renderbuffer, viewport[0]});
    const int maxHeight = std::min({texture, renderbuffer, viewport[1]});
    EXPECT_TRUE(device->CanCreateTarget(maxWidth, maxHeight));
    EXPECT_TRUE(device->CanCreateTarget(1, 1));
    EXPECT_FALSE(device->CanCreateTarget(maxWidth + 1, 1));
    EXPECT_FALSE(device->CanCreateTarget(1, maxHeight + 1));
    EXPECT_FALSE(device->CanCreateTarget(0, 1));
    EXPECT_FALSE(device->CanCreateTarget(1, -1));

    auto driver = MakePlatformDriver(CreateGlDevice);
    EXPECT_EQ(driver->EnumDisplayModes(), StandardDisplayModes());
    auto made = driver->CreateDevice(HalDeviceGuid, 640, 480);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->PrepareDrawing());
}

// What the device does once the application object is going: nothing, without crashing.
TEST_F(GlDeviceTest, ReleasedDeviceDrawsNothing) {
    static_cast<GlDevice*>(device.get())->ReleaseGl();
    device->SetMaterial(Emissive(1, 0, 0));
    EXPECT_FALSE(device->CreateTarget(8, 8));
    EXPECT_FALSE(device->PrepareDrawing());
    Draw({At(-1, -1, 0.5f), At(0, 1, 0.5f), At(1, -1, 0.5f)});
    device->Clear(White, 1);
    EXPECT_TRUE(device->Frame().isNull());
}

TEST_F(GlDeviceTest, ClearFillsTheWholeFrameOpaque) {
    struct Case {
        uint32_t color;
        uint32_t expected;
    };
    const Case cases[] = {{0xFFFFFFFF, 0xFFFFFFFF},
                          {0x00FF8040, 0xFFFF8040},  // the target keeps no alpha
                          {0xFF000000, 0xFF000000}};
    for (const Case& c : cases) {
        device->Clear(c.color, 1);
        QImage frame = device->Frame();
        ASSERT_EQ(frame.size(), QSize(64, 64));
        EXPECT_EQ(frame.format(), QImage::Format_ARGB32);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(frame.pixel(x, y), c.expected)
                    << std::hex << c.color << " at " << x << "," << y;
    }
}

TEST_F(GlDeviceTest, FrameKeepsTheTopRowAtTheTop) {
    device->SetMaterial(Emissive(1, 0, 0));
    // The upper half of the target only: y from 0 to 1 is the top of the screen.
    Draw({At(-1, 1, 0.5f), At(1, 1, 0.5f), At(1, 0, 0.5f), At(1, 0, 0.5f), At(-1, 0, 0.5f),
          At(-1, 1, 0.5f)});
    EXPECT_EQ(Pixel(32, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(32, 58), White);
}

TEST_F(GlDeviceTest, CullModesByWindingOnTheScreen) {
    // Bottom left, top, bottom right: clockwise as seen on the screen.
    const Vertex a = At(-0.5f, -0.5f, 0.5f), b = At(0, 0.5f, 0.5f), c = At(0.5f, -0.5f, 0.5f);
    struct Case {
        uint32_t cullMode;
        bool clockwise;
        bool drawn;
    };
    const Case cases[] = {{1, true, true},  {1, false, true}, {2, true, false},
                          {2, false, true}, {3, true, true},  {3, false, false}};
    device->SetMaterial(Emissive(0, 0, 1));
    for (const Case& k : cases) {
        device->Clear(White, 1);
        device->SetRenderState(RenderState::CullMode, k.cullMode);
        if (k.clockwise)
            Draw({a, b, c});
        else
            Draw({a, c, b});
        EXPECT_EQ(Pixel(32, 34), k.drawn ? 0xFF0000FFu : White)
            << "cull mode " << k.cullMode << (k.clockwise ? " clockwise" : " counter-clockwise");
    }
}

TEST_F(GlDeviceTest, ZBufferKeepsTheNearerTriangle) {
    struct Case {
        bool zEnable;
        uint32_t expected;  // the far triangle is drawn last
    };
    for (Case k : {Case{true, 0xFFFF0000u}, Case{false, 0xFF00FF00u}}) {
        device->Clear(White, 1);
        device->SetRenderState(RenderState::ZEnable, k.zEnable);
        device->SetMaterial(Emissive(1, 0, 0));
        Draw({At(-1, -1, 0.2f), At(0, 1, 0.2f), At(1, -1, 0.2f)});
        device->SetMaterial(Emissive(0, 1, 0));
        Draw({At(-1, -1, 0.7f), At(0, 1, 0.7f), At(1, -1, 0.7f)});
        EXPECT_EQ(Pixel(32, 40), k.expected) << "z-buffer " << k.zEnable;
    }
}

TEST_F(GlDeviceTest, ViewportPlacesTheDrawingFromTheTopLeft) {
    device->SetViewport({8, 4, 16, 16, 0, 1});
    device->SetMaterial(Emissive(1, 0, 0));
    Draw({At(-1, 1, 0.5f), At(1, 1, 0.5f), At(1, -1, 0.5f), At(1, -1, 0.5f), At(-1, -1, 0.5f),
          At(-1, 1, 0.5f)});
    QImage frame = device->Frame();
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 8 && x < 24 && y >= 4 && y < 20;
            ASSERT_EQ(frame.pixel(x, y), inside ? 0xFFFF0000u : White) << x << "," << y;
        }
}

DeviceTexture Solid(int size, QColor colour) {
    DeviceTexture texture;
    texture.image = QImage(size, size, QImage::Format_ARGB32);
    texture.image.fill(colour);
    return texture;
}

// A bitmap two texels wide and one high: the colour key on the left, red on the right.
DeviceTexture KeyedTexture() {
    DeviceTexture texture;
    texture.image = QImage(2, 1, QImage::Format_ARGB32);
    texture.image.setPixel(0, 0, 0xFFFF00FF);
    texture.image.setPixel(1, 0, 0xFFFF0000);
    texture.colorKey = 0xFFFF00FF;
    texture.hasColorKey = true;
    return texture;
}

TEST_F(GlDeviceTest, ColourKeyLeavesWhatLiesBehind) {
    // The keyed texture is drawn in front first; behind it comes a green quad. Where the nearest
    // texel is the key nothing is written, not even depth, so the green shows through.
    DeviceTexture texture = KeyedTexture();
    struct Case {
        bool linear;
        int x;
        uint32_t expected;
    };
    // Across 64 pixels the texel boundary lies at x = 32. With linear filtering the pixel at x 32
    // (u · 2 − 0.5 = 0.5156) mixes 0.4844 of the key colour into the red and is still drawn.
    const Case cases[] = {{false, 10, 0xFF00FF00u}, {false, 31, 0xFF00FF00u},
                          {false, 32, 0xFFFF0000u}, {false, 50, 0xFFFF0000u},
                          {true, 31, 0xFF00FF00u},  {true, 32, 0xFFFF007Cu}};
    for (const Case& k : cases) {
        device->Clear(White, 1);
        device->SetTextureFilterLinear(k.linear);
        device->SetMaterial(Emissive(1, 1, 1));
        device->SetTexture(&texture);
        DrawFullQuad(0.2f);
        device->SetTexture(nullptr);
        device->SetMaterial(Emissive(0, 1, 0));
        DrawFullQuad(0.6f);
        QColor got = QColor::fromRgba(Pixel(k.x, 20));
        QColor want = QColor::fromRgba(k.expected);
        EXPECT_NEAR(got.red(), want.red(), 2) << (k.linear ? "linear x " : "point x ") << k.x;
        EXPECT_NEAR(got.green(), want.green(), 2) << (k.linear ? "linear x " : "point x ") << k.x;
        EXPECT_NEAR(got.blue(), want.blue(), 2) << (k.linear ? "linear x " : "point x ") << k.x;
    }
}

TEST_F(GlDeviceTest, TextureModulatesTheLitColourAndRepeats) {
    DeviceTexture texture;
    texture.image = QImage(1, 1, QImage::Format_ARGB32);
    texture.image.fill(QColor(200, 100, 50));
    device->SetTextureFilterLinear(true);
    device->SetMaterial(Emissive(0.5f, 1, 1));
    device->SetTexture(&texture);
    // Coordinates far outside 0..1 wrap around.
    Draw({At(-1, -1, 0.5f, {}, 5, 7), At(0, 1, 0.5f, {}, 5.5f, 6), At(1, -1, 0.5f, {}, 6, 7)});
    QColor got = QColor::fromRgba(Pixel(32, 40));
    EXPECT_NEAR(got.red(), 100, 1);
    EXPECT_NEAR(got.green(), 100, 1);
    EXPECT_NEAR(got.blue(), 50, 1);
}

// Blending runs with the factors source × 1 + destination × 0: the bitmap's alpha byte (often
// 0 in 32-bit files) and the material's diffuse alpha never make a polygon see-through.
TEST_F(GlDeviceTest, AlphaNeverMakesAPolygonSeeThrough) {
    struct Case {
        uint32_t alpha;
        float materialAlpha;
        bool blend;
    };
    const Case cases[] = {
        {0x00, 1, true}, {0x80, 1, true}, {0xFF, 0, true}, {0x00, 0, false}, {0x80, 1, false}};
    for (const Case& k : cases) {
        DeviceTexture texture;
        texture.image = QImage(1, 1, QImage::Format_ARGB32);
        texture.image.setPixel(0, 0, k.alpha << 24 | 0xC86432u);
        Material m = Emissive(1, 1, 1);
        m.diffuse.a = k.materialAlpha;
        device->SetRenderState(RenderState::AlphaBlendEnable, k.blend);
        device->SetMaterial(m);
        device->SetTexture(&texture);
        device->Clear(White, 1);
        DrawFullQuad(0.5f);
        EXPECT_EQ(Pixel(32, 32), 0xFFC86432u) << "alpha " << k.alpha << ", material alpha "
                                              << k.materialAlpha << (k.blend ? ", blended" : "");
    }
}

// With no light at all, the material's ambient colour times the global ambient (the indirect
// light's intensity) is the whole colour, modulated by the texture.
TEST_F(GlDeviceTest, GlobalAmbientLightsTheMaterialsAmbientColour) {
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
        DeviceTexture texture = Solid(1, QColor::fromRgba(k.texel));
        Material m;
        m.ambient = {1, 0.5f, 0.25f, 0};
        device->SetMaterial(m);
        device->SetRenderState(RenderState::Ambient, k.ambient);
        device->SetTexture(k.texel ? &texture : nullptr);
        device->Clear(White, 1);
        DrawFullQuad(0.5f);
        QColor got = QColor::fromRgba(Pixel(32, 32));
        EXPECT_NEAR(got.red(), qRed(k.expected), 1) << std::hex << k.ambient << " " << k.texel;
        EXPECT_NEAR(got.green(), qGreen(k.expected), 1) << std::hex << k.ambient << " " << k.texel;
        EXPECT_NEAR(got.blue(), qBlue(k.expected), 1) << std::hex << k.ambient << " " << k.texel;
    }
}

// The colour a pixel centre gets from the three vertex colours (no perspective: w = 1).
Rgb Interpolated(const std::array<Vertex, 3>& tri, const std::array<Rgb, 3>& colours, float px,
                 float py, int width, int height) {
    auto sx = [&](const Vertex& v) { return (v.x + 1) / 2 * width; };
    auto sy = [&](const Vertex& v) { return (1 - v.y) / 2 * height; };
    float x0 = sx(tri[0]), y0 = sy(tri[0]), x1 = sx(tri[1]), y1 = sy(tri[1]);
    float x2 = sx(tri[2]), y2 = sy(tri[2]);
    float area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    float b1 = ((px - x0) * (y2 - y0) - (x2 - x0) * (py - y0)) / area;
    float b2 = ((x1 - x0) * (py - y0) - (px - x0) * (y1 - y0)) / area;
    float b0 = 1 - b1 - b2;
    return {b0 * colours[0].r + b1 * colours[1].r + b2 * colours[2].r,
            b0 * colours[0].g + b1 * colours[1].g + b2 * colours[2].g,
            b0 * colours[0].b + b1 * colours[1].b + b2 * colours[2].b};
}

void ExpectColour(uint32_t pixel, Rgb want, const std::string& where) {
    QColor got = QColor::fromRgba(pixel);
    EXPECT_NEAR(got.red(), want.r * 255, 2) << where;
    EXPECT_NEAR(got.green(), want.g * 255, 2) << where;
    EXPECT_NEAR(got.blue(), want.b * 255, 2) << where;
}

TEST_F(GlDeviceTest, LitTriangleMatchesHandValuesAtItsVertices) {
    Prepare(200, 200);
    device->SetRenderState(RenderState::Ambient, 0xFF808080);  // G = 128 / 255 = 0.50196
    device->SetRenderState(RenderState::SpecularEnable, 1);
    Material m;
    m.emissive = {0.1f, 0, 0, 0};
    m.ambient = {0, 0.004f, 0, 0};
    m.diffuse = {0.004f, 0.004f, 0.004f, 1};
    m.specular = {0, 0, 0.01f, 0};
    m.power = 2;
    device->SetMaterial(m);

    Light sun;  // shines into the screen: towards the light is (0, 0, −1)
    sun.dltType = 3;
    sun.direction = {0, 0, 2};
    sun.diffuse = {100, 50, 25, 0};
    sun.range = 100;
    Light lamp;  // between the eye and the triangle; only its ambient and specular colours
    lamp.dltType = 1;
    lamp.position = {0, 0, -1};
    lamp.range = 10;
    lamp.attenuation1 = 1;  // Att = 1 / d
    lamp.ambient = {0, 100, 0, 0};
    lamp.specular = {0, 0, 100, 0};
    device->SetLight(0, sun);
    device->SetLight(1, lamp);
    device->LightEnable(0, true);
    device->LightEnable(1, true);

    const std::array<Vertex, 3> tri = {At(-0.9f, -0.9f, 0.5f, {0, 0, -1}),
                                       At(0, 0.9f, 0.5f, {0, 0.6f, -0.8f}),
                                       At(0.9f, -0.9f, 0.5f, {0, 0, 1})};
    // Every vertex: Me + Ma·G = (0.1, 0.002, 0).
    // A: sun N·L = 1 → Md·Ld = (0.4, 0.2, 0.1); lamp d = √3.87 = 1.9672 → Ma·La / d = 0.2033 g;
    //    L̂ = (0.9, 0.9, −1.5) / 1.9672, V̂ = (0.9, 0.9, −0.5) / 1.3675, N·Ĥ = 0.5817,
    //    specular 0.01 · 100 · 0.5817² / 1.9672 = 0.1720 b.
    // B: sun N·L = 0.8 → (0.32, 0.16, 0.08); lamp d = √3.06 = 1.7493 → 0.2287 g;
    //    N·Ĥ = 0.1249, specular 0.01 · 100 · 0.1249² / 1.7493 = 0.0089 b.
    // C: faces away from both: sun nothing, lamp ambient 0.2033 g, no specular.
    const std::array<Rgb, 3> lit = {Rgb{0.5f, 0.4053f, 0.1f + 0.1720f},
                                    Rgb{0.42f, 0.3907f, 0.08f + 0.0089f}, Rgb{0.1f, 0.2053f, 0.0f}};
    Draw({tri[0], tri[1], tri[2]});
    QImage frame = device->Frame();
    // Pixels a tenth of the way from each vertex to the centre, and the centre itself.
    const float cx = 100, cy = (190 + 10 + 190) / 3.0f;
    for (int i = 0; i < 4; ++i) {
        float vx = i < 3 ? (tri[i].x + 1) * 100 : cx, vy = i < 3 ? (1 - tri[i].y) * 100 : cy;
        int px = int(vx + 0.1f * (cx - vx)), py = int(vy + 0.1f * (cy - vy));
        Rgb want = Interpolated(tri, lit, px + 0.5f, py + 0.5f, 200, 200);
        ExpectColour(frame.pixel(px, py), want, "near vertex " + std::to_string(i));
    }
}

// A spot light on the axis, 1.5 in front of a triangle whose corners lie on a circle around the
// axis: all three corners get the same light, so the whole triangle has one colour.
TEST_F(GlDeviceTest, SpotConeAndRange) {
    device->SetRenderState(RenderState::Ambient, 0);
    Material m;
    m.emissive = {0, 0.2f, 0, 0};
    m.ambient = {0.004f, 0, 0, 0};
    m.diffuse.a = 1;
    device->SetMaterial(m);
    struct Case {
        float radius;
        float range;
        float red;  // 200 · 0.004 · Spot
    };
    // theta 60°, phi 90°: cos 30° = 0.8660, cos 45° = 0.7071; falloff 2.
    const Case cases[] = {
        {0.5f, 10, 0.8f},            // cos α = 1.5 / 1.5811 = 0.9487: inside the inner cone
        {1.2f, 10, 0.8f * 0.2154f},  // cos α = 1.5 / 1.9209 = 0.7809: (0.0738 / 0.1589)² = 0.2154
        {1.8f, 10, 0},               // cos α = 1.5 / 2.3431 = 0.6402: outside the outer cone
        {0.5f, 1.5f, 0},             // d = 1.5811 beyond the range
    };
    for (const Case& k : cases) {
        Light spot;
        spot.dltType = 2;
        spot.position = {0, 0, -1};
        spot.direction = {0, 0, 1};
        spot.range = k.range;
        spot.attenuation0 = 1;
        spot.theta = 60 * 3.14159265f / 180;
        spot.phi = 90 * 3.14159265f / 180;
        spot.falloff = 2;
        spot.ambient = {200, 200, 200, 0};
        device->SetLight(0, spot);
        device->LightEnable(0, true);
        device->Clear(White, 1);
        const float r = k.radius, s = 0.8660254f;
        Draw({At(r, 0, 0.5f), At(-r / 2, -r * s, 0.5f), At(-r / 2, r * s, 0.5f)});
        ExpectColour(Pixel(32, 32), {k.red, 0.2f, 0}, "radius " + std::to_string(r));
    }
}

// The shader lights vertices exactly as the shared reference does: random lights, materials
// and normals (zero ones included), checked at the centre of a triangle against the reference's
// three vertex colours interpolated there.
TEST_F(GlDeviceTest, ShaderLightingFollowsTheReference) {
    std::mt19937 random(7);
    auto uniform = [&](float lo, float hi) {
        return std::uniform_real_distribution<float>(lo, hi)(random);
    };
    auto colour = [&](float hi) {
        return Color4{uniform(0, hi), uniform(0, hi), uniform(0, hi), 0};
    };
    auto vec = [&](float r) { return Vec3{uniform(-r, r), uniform(-r, r), uniform(-r, r)}; };
    for (int round = 0; round < 40; ++round) {
        Material m;
        m.diffuse = colour(0.004f);
        m.diffuse.a = 1;
        m.ambient = colour(0.003f);
        m.specular = colour(0.004f);
        m.emissive = colour(0.3f);
        m.power = round % 5 == 0 ? 0 : uniform(1, 20);
        const bool specular = round % 3 != 0;
        const uint32_t ambient = CreateColorRGB(uniform(0, 1), uniform(0, 1), uniform(0, 1));
        std::vector<PreparedLight> prepared;
        for (int i = 0; i < 3; ++i) {
            Light l;
            l.dltType = 1 + (round + i) % 3;
            l.position = vec(3);
            l.direction = vec(1);
            l.diffuse = colour(255);
            l.ambient = colour(60);
            l.specular = colour(255);
            l.range = uniform(1, 6);
            l.attenuation0 = uniform(0, 1);
            l.attenuation1 = uniform(0, 1);
            l.attenuation2 = uniform(0, 0.3f);
            l.theta = uniform(0.2f, 1.5f);
            l.phi = l.theta + uniform(0, 1.5f);
            l.falloff = uniform(0.5f, 3);
            ASSERT_TRUE(device->SetLight(i, l)) << "round " << round;
            device->LightEnable(i, true);
            prepared.push_back(PrepareLight(l));
        }
        device->SetMaterial(m);
        device->SetRenderState(RenderState::SpecularEnable, specular);
        device->SetRenderState(RenderState::Ambient, ambient);
        const Color4 g{((ambient >> 16) & 0xFF) / 255.0f, ((ambient >> 8) & 0xFF) / 255.0f,
                       (ambient & 0xFF) / 255.0f, 1};
        const std::array<Vertex, 3> tri = {
            At(-0.8f, -0.8f, uniform(0.2f, 0.8f), round % 4 ? vec(1) : Vec3{}),
            At(0, 0.8f, uniform(0.2f, 0.8f), round % 4 ? vec(1) : Vec3{}),
            At(0.8f, -0.8f, uniform(0.2f, 0.8f), round % 4 ? vec(1) : Vec3{})};
        std::array<Rgb, 3> lit;
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = tri[k];
            LitColors c = LightVertex({v.x, v.y, v.z}, {v.nx, v.ny, v.nz}, {0, 0, 0}, m, g,
                                      prepared, specular);
            lit[k] = {c.diffuse.r + c.specular.r, c.diffuse.g + c.specular.g,
                      c.diffuse.b + c.specular.b};
        }
        device->Clear(White, 1);
        Draw({tri[0], tri[1], tri[2]});
        Rgb want = Interpolated(tri, lit, 32.5f, 37.5f, 64, 64);
        want = {std::min(want.r, 1.0f), std::min(want.g, 1.0f), std::min(want.b, 1.0f)};
        ExpectColour(Pixel(32, 37), want, "round " + std::to_string(round));
    }
}

TEST_F(GlDeviceTest, DisabledLightAddsNothing) {
    Material m = Emissive(0, 0, 0.5f);
    m.ambient = {0.004f, 0, 0, 0};
    device->SetMaterial(m);
    Light sun;
    sun.dltType = 3;
    sun.direction = {0, 0, 1};
    sun.ambient = {255, 0, 0, 0};
    device->SetLight(0, sun);
    for (bool on : {true, false}) {
        device->LightEnable(0, on);
        device->Clear(White, 1);
        Draw({At(-1, -1, 0.5f), At(0, 1, 0.5f), At(1, -1, 0.5f)});
        ExpectColour(Pixel(32, 40), {on ? 1.0f : 0, 0, 0.5f}, on ? "on" : "off");
    }
}

// Eighty textures in one frame: more 1 × 1 textures than one array texture holds, and some
// 2 × 2 ones between them, with the material and the cull mode changing from cell to cell.
TEST_F(GlDeviceTest, ManyTexturesMaterialsAndCullModesInOneFrame) {
    Prepare(90, 90);
    device->Clear(0xFF000000u, 1);
    std::vector<DeviceTexture> textures;
    for (int i = 0; i < 80; ++i)
        textures.push_back(Solid(i % 8 == 7 ? 2 : 1, QColor(i * 3, 255 - i * 3, (i * 37) % 256)));
    struct Winding {
        bool counterClockwise;
        uint32_t cullMode;
        bool drawn;
    };
    const Winding windings[4] = {
        {false, 3, true}, {true, 2, true}, {true, 3, false}, {false, 1, true}};
    device->BeginScene();
    for (int i = 0; i < 81; ++i) {  // the last cell has no texture
        float x0 = -1 + (i % 9) * 2 / 9.0f, y0 = 1 - (i / 9) * 2 / 9.0f;
        float x1 = x0 + 2 / 9.0f, y1 = y0 - 2 / 9.0f;
        device->SetTexture(i < 80 ? &textures[i] : nullptr);
        device->SetMaterial(Emissive(1, i % 2 ? 0.5f : 1, 1));
        device->SetRenderState(RenderState::CullMode, windings[i % 4].cullMode);
        Vertex tl = At(x0, y0, 0.5f, {}, 0, 0), tr = At(x1, y0, 0.5f, {}, 1, 0);
        Vertex br = At(x1, y1, 0.5f, {}, 1, 1), bl = At(x0, y1, 0.5f, {}, 0, 1);
        const Vertex clockwise[6] = {tl, tr, br, br, bl, tl};
        const Vertex counter[6] = {tl, bl, br, br, tr, tl};
        device->DrawTriangleList(windings[i % 4].counterClockwise ? counter : clockwise, 6);
    }
    device->EndScene();
    QImage frame = device->Frame();
    for (int i = 0; i < 81; ++i) {
        QColor got = QColor::fromRgba(frame.pixel((i % 9) * 10 + 5, (i / 9) * 10 + 5));
        QColor want = i < 80 ? QColor::fromRgba(textures[i].image.pixel(0, 0)) : Qt::white;
        if (i % 2) want.setGreen(want.green() / 2);
        if (!windings[i % 4].drawn) want = Qt::black;
        EXPECT_NEAR(got.red(), want.red(), 1) << "cell " << i;
        EXPECT_NEAR(got.green(), want.green(), 1) << "cell " << i;
        EXPECT_NEAR(got.blue(), want.blue(), 1) << "cell " << i;
    }
}

TEST_F(GlDeviceTest, ChangedPictureOfATextureIsShownNextFrame) {
    DeviceTexture texture = Solid(1, Qt::red);
    device->SetMaterial(Emissive(1, 1, 1));
    struct Step {
        QImage picture;
        uint32_t expected;
    };
    QImage bigger(4, 4, QImage::Format_ARGB32);
    bigger.fill(Qt::blue);
    QImage green(1, 1, QImage::Format_ARGB32);
    green.fill(Qt::green);
    for (const Step& step :
         {Step{texture.image, 0xFFFF0000u}, Step{green, 0xFF00FF00u}, Step{bigger, 0xFF0000FFu}}) {
        texture.image = step.picture;
        device->Clear(White, 1);
        device->SetTexture(&texture);
        DrawFullQuad(0.5f);
        EXPECT_EQ(Pixel(32, 32), step.expected);
    }
}

TEST_F(GlDeviceTest, PictureChangedWithinAFrameLeavesWhatWasDrawnBefore) {
    DeviceTexture texture = Solid(1, Qt::red);
    device->SetMaterial(Emissive(1, 1, 1));
    device->BeginScene();
    device->SetTexture(&texture);
    const Vertex left[3] = {At(-1, -1, 0.5f), At(-1, 1, 0.5f), At(0, 0, 0.5f)};
    device->DrawTriangleList(left, 3);
    texture.image = Solid(2, Qt::green).image;  // another size: the texture moves
    device->SetTexture(&texture);
    const Vertex right[3] = {At(1, 1, 0.5f), At(1, -1, 0.5f), At(0, 0, 0.5f)};
    device->DrawTriangleList(right, 3);
    device->EndScene();
    EXPECT_EQ(Pixel(5, 32), 0xFFFF0000u);
    EXPECT_EQ(Pixel(58, 32), 0xFF00FF00u);
}

// A texture left unused for a while gives its place to another; used again, it comes back.
TEST_F(GlDeviceTest, TextureUnusedForManyFramesComesBackWhenUsedAgain) {
    DeviceTexture red = Solid(1, Qt::red), green = Solid(1, Qt::green), blue = Solid(1, Qt::blue);
    device->SetMaterial(Emissive(1, 1, 1));
    auto frameWith = [&](const DeviceTexture& left, const DeviceTexture& right) {
        device->Clear(White, 1);
        device->BeginScene();
        device->SetTexture(&left);
        const Vertex l[3] = {At(-1, -1, 0.5f), At(-1, 1, 0.5f), At(0, 0, 0.5f)};
        device->DrawTriangleList(l, 3);
        device->SetTexture(&right);
        const Vertex r[3] = {At(1, 1, 0.5f), At(1, -1, 0.5f), At(0, 0, 0.5f)};
        device->DrawTriangleList(r, 3);
        device->EndScene();
        return std::pair(Pixel(5, 32), Pixel(58, 32));
    };
    EXPECT_EQ(frameWith(red, green), std::pair(0xFFFF0000u, 0xFF00FF00u));
    for (int i = 0; i < 40; ++i) frameWith(green, green);
    EXPECT_EQ(frameWith(blue, red), std::pair(0xFF0000FFu, 0xFFFF0000u));
}

TEST_F(GlDeviceTest, LightsChangedBetweenDrawsLightOnlyWhatFollows) {
    Material m = Emissive(0, 0, 0);
    m.ambient = {0.004f, 0, 0, 0};
    device->SetMaterial(m);
    Light sun;
    sun.dltType = 3;
    sun.direction = {0, 0, 1};
    sun.ambient = {255, 0, 0, 0};
    device->SetLight(0, sun);
    device->LightEnable(0, true);
    device->BeginScene();
    const Vertex left[3] = {At(-1, -1, 0.5f), At(-1, 1, 0.5f), At(0, 0, 0.5f)};
    const Vertex right[3] = {At(1, 1, 0.5f), At(1, -1, 0.5f), At(0, 0, 0.5f)};
    device->DrawTriangleList(left, 3);
    device->LightEnable(0, false);
    device->DrawTriangleList(right, 3);
    device->EndScene();
    EXPECT_EQ(Pixel(5, 32), 0xFFFF0000u);
    EXPECT_EQ(Pixel(58, 32), 0xFF000000u);
}

TEST_F(GlDeviceTest, EveryEnabledLightCountsAndRefusedRecordsKeepTheSlot) {
    Material m = Emissive(0, 0, 0);
    m.ambient = {0.0002f, 0, 0, 0};
    device->SetMaterial(m);
    // As many lights as a scene holds, each adding 0.0002 · 1 of ambient red: 0.2 in all.
    for (int i = 0; i < 1000; ++i) {
        Light sun;
        sun.dltType = 3;
        sun.direction = {0, -1, 0};
        sun.ambient = {1, 0, 0, 0};
        ASSERT_TRUE(device->SetLight(i, sun));
        device->LightEnable(i, true);
    }
    Light broken;
    broken.dltType = 2;  // a spot light without a direction
    broken.ambient = {0, 255, 0, 0};
    EXPECT_FALSE(device->SetLight(3, broken));
    EXPECT_FALSE(device->SetLight(-1, Light{}));
    Draw({At(-1, -1, 0.5f), At(0, 1, 0.5f), At(1, -1, 0.5f)});
    ExpectColour(Pixel(32, 40), {0.2f, 0, 0}, "a thousand lights");
}

}  // namespace
