// The wide row kernel draws exactly the pixels of the plain one.
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>
#include <hwy/targets.h>

#include "../../bench/RenderBenchScene.h"
#include "render/SoftwareDevice.h"

namespace {

using RowKernel = SoftwareDevice::RowKernel;

// The first pixel where the two pictures differ, or "" when they are the same.
std::string FirstDifference(const QImage& plain, const QImage& wide) {
    if (plain.size() != wide.size()) return "sizes differ";
    for (int y = 0; y < plain.height(); ++y)
        for (int x = 0; x < plain.width(); ++x)
            if (plain.pixel(x, y) != wide.pixel(x, y))
                return std::to_string(x) + "," + std::to_string(y) + ": plain " +
                       std::to_string(plain.pixel(x, y)) + ", wide " +
                       std::to_string(wide.pixel(x, y));
    return "";
}

QImage BenchFrame(RowKernel kernel, int width, int height, int walkFrame, int threads) {
    BenchScene scene = MakeBenchScene();
    SoftwareDevice device(threads, kernel);
    EXPECT_TRUE(SetUpBenchDevice(device, scene, width, height));
    if (walkFrame >= 0) device.SetTransform(TransformKind::View, WalkView(walkFrame));
    RenderBenchFrame(device, scene);
    return device.Frame();
}

// The benchmark scene: textures with and without a colour key, spot lights, specular light,
// thousands of small triangles, from the preview's camera and from the walking eye.
TEST(SoftwareRowKernelsTest, BenchmarkSceneIsDrawnAlike) {
    struct Case {
        int width, height, walkFrame, threads;
    } cases[] = {{640, 480, -1, 2}, {1280, 720, -1, 1}, {1280, 720, 0, 2}, {1280, 720, 450, 2}};
    for (const Case& c : cases) {
        QImage plain = BenchFrame(RowKernel::Plain, c.width, c.height, c.walkFrame, c.threads);
        QImage wide = BenchFrame(RowKernel::Wide, c.width, c.height, c.walkFrame, c.threads);
        EXPECT_EQ(FirstDifference(plain, wide), "")
            << c.width << "x" << c.height << " walk frame " << c.walkFrame;
    }
}

QImage RandomTriangles(RowKernel kernel);

// What one random picture is drawn with.
struct RandomState {
    int texture;  // −1 for none
    bool linear, zEnable;
    uint32_t cullMode;
};

QImage Texture(int width, int height, uint32_t key, std::mt19937& random) {
    QImage image(width, height, QImage::Format_ARGB32);
    std::uniform_int_distribution<int> pick(0, 3);
    const uint32_t colors[] = {0xFF102030u, 0xFFE0C0A0u, 0xFF00FF00u, key};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.setPixel(x, y, colors[pick(random)]);
    return image;
}

// Random triangles on a target whose width is no multiple of any vector width: every state, the
// picture's edges, texture coordinates from small to far beyond any int (and not numbers),
// textures whose sizes are powers of two and others. The wide kernel is tried on each
// generation of vector units this processor has.
TEST(SoftwareRowKernelsTest, RandomTrianglesAreDrawnAlike) {
    std::vector<int64_t> targets = hwy::SupportedAndGeneratedTargets();
    EXPECT_FALSE(targets.empty());
    for (int64_t target : targets) {
        hwy::SetSupportedTargetsForTest(target);
        QImage plain = RandomTriangles(RowKernel::Plain), wide = RandomTriangles(RowKernel::Wide);
        EXPECT_EQ(FirstDifference(plain, wide), "") << hwy::TargetName(target);
    }
    hwy::SetSupportedTargetsForTest(0);  // every target again
}

QImage RandomTriangles(RowKernel kernel) {
    std::mt19937 random(17);
    std::vector<DeviceTexture> textures(3);
    const QSize sizes[] = {{8, 16}, {3, 5}, {64, 1}};
    for (size_t i = 0; i < textures.size(); ++i) {
        textures[i].colorKey = 0xFFFF00FFu;
        textures[i].hasColorKey = i != 2;
        textures[i].image = Texture(sizes[i].width(), sizes[i].height(), 0xFFFF00FFu, random);
    }
    std::uniform_real_distribution<float> position(-1.3f, 1.3f), depth(-0.1f, 1.1f),
        unit(0.0f, 1.0f);
    const float farCoordinates[] = {3.7f, -12.25f, 2e7f, -3e9f, 1e30f, INFINITY, std::nanf("")};
    std::uniform_int_distribution<int> pickFar(0, 6), pickTexture(-1, 2), pickCull(1, 3),
        pickBool(0, 1);
    std::vector<Vertex> vertices;
    std::vector<RandomState> states;
    for (int i = 0; i < 400; ++i) {
        states.push_back({pickTexture(random), pickBool(random) == 1, pickBool(random) == 1,
                          static_cast<uint32_t>(pickCull(random))});
        bool far = i % 10 == 0;
        for (int k = 0; k < 3; ++k) {
            Vertex v;
            v.x = position(random), v.y = position(random), v.z = depth(random);
            v.nz = -1;
            v.tu = far ? farCoordinates[pickFar(random)] : unit(random) * 4 - 2;
            v.tv = far ? farCoordinates[pickFar(random)] : unit(random) * 4 - 2;
            vertices.push_back(v);
        }
    }
    Light light;
    light.dltType = 1;
    light.position = {0, 0, -1};
    light.diffuse = {0.9f, 0.7f, 0.5f, 0};
    light.specular = {1, 1, 1, 0};
    light.range = 10;
    light.attenuation0 = 1;
    Material material;
    material.diffuse = material.ambient = {0.8f, 0.6f, 1, 1};
    material.specular = {0.7f, 0.7f, 0.7f, 0};
    material.power = 5;
    SoftwareDevice device(2, kernel);
    EXPECT_TRUE(device.CreateTarget(61, 37));
    device.SetRenderState(RenderState::SpecularEnable, 1);
    device.SetRenderState(RenderState::Ambient, CreateColorRGB(0.2f, 0.2f, 0.2f));
    device.SetLight(0, light);
    device.LightEnable(0, true);
    device.SetMaterial(material);
    device.Clear(0xFF808080u, 1);
    device.BeginScene();
    for (size_t i = 0; i < states.size(); ++i) {
        const RandomState& s = states[i];
        device.SetTexture(s.texture < 0 ? nullptr : &textures[s.texture]);
        device.SetTextureFilterLinear(s.linear);
        device.SetRenderState(RenderState::ZEnable, s.zEnable);
        device.SetRenderState(RenderState::CullMode, s.cullMode);
        device.DrawTriangleList(&vertices[i * 3], 3);
    }
    device.EndScene();
    return device.Frame();
}

}  // namespace
