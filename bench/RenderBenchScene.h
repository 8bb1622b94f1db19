#pragma once
// The generated scene both kinds of the 3D device are timed on: 10000 textured polygons (a floor
// of 3600 tiles and 1600 open boxes of four walls), four 64 × 64 textures (one with a colour
// key), four materials and eight lights, seen from the preview's start camera at 640 × 480 (or
// another size), or by a player walking between the boxes.
#include <cmath>
#include <vector>

#include <QImage>

#include "render/Device.h"
#include "render/DxMatrices.h"

struct BenchScene {
    std::vector<Vertex> vertices;  // six per polygon
    std::vector<int> texNr, matNr, visibility;
    std::vector<DeviceTexture> textures;
    std::vector<Material> materials;
    std::vector<Light> lights;
};

namespace bench_scene {

inline Vertex Corner(float x, float y, float z, Vec3 n, float u, float v) {
    Vertex r;
    r.x = x, r.y = y, r.z = z;
    r.nx = n.x, r.ny = n.y, r.nz = n.z;
    r.tu = u, r.tv = v;
    return r;
}

// Quad A B C D as triangles (A, B, C) and (C, D, A).
inline void AddQuad(BenchScene& s, const Vertex (&q)[4], int tex, int mat, int vis) {
    for (int i : {0, 1, 2, 2, 3, 0}) s.vertices.push_back(q[i]);
    s.texNr.push_back(tex);
    s.matNr.push_back(mat);
    s.visibility.push_back(vis);
}

inline DeviceTexture Checker(uint32_t a, uint32_t b, bool keyed) {
    DeviceTexture t;
    t.image = QImage(64, 64, QImage::Format_ARGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) t.image.setPixel(x, y, ((x / 8 + y / 8) % 2) ? a : b);
    t.hasColorKey = keyed;
    t.colorKey = b;
    return t;
}

}  // namespace bench_scene

inline BenchScene MakeBenchScene() {
    using namespace bench_scene;
    BenchScene s;
    // Floor: 60 × 60 tiles of 0.5 m from x −15..15, z −2..28, facing up.
    for (int i = 0; i < 60; ++i)
        for (int j = 0; j < 60; ++j) {
            float x0 = -15 + i * 0.5f, z0 = -2 + j * 0.5f, x1 = x0 + 0.5f, z1 = z0 + 0.5f;
            Vertex q[4] = {Corner(x0, 0, z0, {0, 1, 0}, 0, 1), Corner(x0, 0, z1, {0, 1, 0}, 0, 0),
                           Corner(x1, 0, z1, {0, 1, 0}, 1, 0), Corner(x1, 0, z0, {0, 1, 0}, 1, 1)};
            AddQuad(s, q, (i + j) % 2, 0, 3);
        }
    // 1600 boxes 0.3 m wide and 0.6 m high on a 40 × 40 grid, four walls each.
    for (int i = 0; i < 40; ++i)
        for (int j = 0; j < 40; ++j) {
            float x0 = -14 + i * 0.7f, z0 = 0 + j * 0.7f, x1 = x0 + 0.3f, z1 = z0 + 0.3f;
            float h = 0.6f;
            int tex = 2 + (i + j) % 2, mat = 1 + (i * 3 + j) % 3;
            Vertex south[4] = {
                Corner(x0, 0, z0, {0, 0, -1}, 0, 1), Corner(x0, h, z0, {0, 0, -1}, 0, 0),
                Corner(x1, h, z0, {0, 0, -1}, 1, 0), Corner(x1, 0, z0, {0, 0, -1}, 1, 1)};
            Vertex east[4] = {
                Corner(x1, 0, z0, {1, 0, 0}, 0, 1), Corner(x1, h, z0, {1, 0, 0}, 0, 0),
                Corner(x1, h, z1, {1, 0, 0}, 1, 0), Corner(x1, 0, z1, {1, 0, 0}, 1, 1)};
            Vertex north[4] = {
                Corner(x1, 0, z1, {0, 0, 1}, 0, 1), Corner(x1, h, z1, {0, 0, 1}, 0, 0),
                Corner(x0, h, z1, {0, 0, 1}, 1, 0), Corner(x0, 0, z1, {0, 0, 1}, 1, 1)};
            Vertex west[4] = {
                Corner(x0, 0, z1, {-1, 0, 0}, 0, 1), Corner(x0, h, z1, {-1, 0, 0}, 0, 0),
                Corner(x0, h, z0, {-1, 0, 0}, 1, 0), Corner(x0, 0, z0, {-1, 0, 0}, 1, 1)};
            AddQuad(s, south, tex, mat, 3);
            AddQuad(s, east, tex, mat, 3);
            AddQuad(s, north, tex, mat, 1);
            AddQuad(s, west, tex, mat, 3);
        }
    s.textures = {Checker(0xFF806040u, 0xFF404040u, false),
                  Checker(0xFF60A060u, 0xFF204020u, false), Checker(0xFFC0C0C0u, 0xFFFF00FFu, true),
                  Checker(0xFF4060C0u, 0xFF203060u, false)};
    for (int m = 0; m < 4; ++m) {
        Material mat;
        mat.ambient = mat.diffuse = {0.3f + 0.2f * m, 0.5f, 0.8f - 0.2f * m, 1};
        mat.specular = {0.5f, 0.5f, 0.5f, 0};
        mat.power = 8;
        s.materials.push_back(mat);
    }
    for (int l = 0; l < 8; ++l) {
        Light light;
        light.dltType = l % 2 ? 2 : 1;
        light.position = {-12 + l * 3.5f, 3, 2 + l * 3.0f};
        light.direction = {0, -1, 0.3f};
        light.diffuse = light.ambient = {0.9f, 0.8f - 0.05f * l, 0.6f, 0};
        light.ambient = {0.05f, 0.05f, 0.05f, 0};
        light.specular = {0.5f, 0.5f, 0.5f, 0};
        light.range = 12;
        light.attenuation0 = 0.5f;
        light.attenuation1 = 0.1f;
        light.theta = 1.0f;
        light.phi = 1.6f;
        light.falloff = 1;
        s.lights.push_back(light);
    }
    return s;
}

// The device set up as the preview sets it: a width × height target, the fixed states, the
// lights.
inline bool SetUpBenchDevice(Device& device, const BenchScene& s, int width = 640,
                             int height = 480) {
    if (!device.CreateTarget(width, height)) return false;
    device.SetViewport({0, 0, width, height, 0, 1});
    device.SetTextureFilterLinear(true);
    device.SetRenderState(RenderState::ZEnable, 1);
    device.SetRenderState(RenderState::AlphaBlendEnable, 1);
    device.SetRenderState(RenderState::SpecularEnable, 1);
    device.SetRenderState(RenderState::Ambient, CreateColorRGB(0.3f, 0.3f, 0.3f));
    device.SetTransform(TransformKind::Projection, ProjectionMatrix(0.01f, 1000, 1.570795f));
    device.SetTransform(TransformKind::View, ViewMatrix({0, 5, -5}, {0, 4.2f, -4}, {0, 1, 0}, 0));
    for (size_t i = 0; i < s.lights.size(); ++i) {
        device.SetLight(static_cast<int>(i), s.lights[i]);
        device.LightEnable(static_cast<int>(i), true);
    }
    return true;
}

// One frame as the preview draws it: state changes only when they differ, one draw per polygon.
inline void RenderBenchFrame(Device& device, const BenchScene& s) {
    device.Clear(CreateColorRGB(1, 1, 1), 1);
    device.BeginScene();
    int tex = -1, mat = -1, cull = 0;
    for (size_t p = 0; p < s.texNr.size(); ++p) {
        if (s.texNr[p] != tex) device.SetTexture(&s.textures[tex = s.texNr[p]]);
        if (s.matNr[p] != mat) device.SetMaterial(s.materials[mat = s.matNr[p]]);
        if (s.visibility[p] != cull)
            device.SetRenderState(RenderState::CullMode,
                                  static_cast<uint32_t>(cull = s.visibility[p]));
        device.DrawTriangleList(&s.vertices[p * 6], 6);
    }
    device.EndScene();
}

// The eye of a player walking at 1.4 m/s at eye height down the lane between two rows of boxes,
// looking a little down and swaying from side to side, at the given frame of 60 per second; the
// walk starts over every ten seconds.
inline Matrix4 WalkView(int frame) {
    constexpr float Speed = 1.4f, EyeHeight = 1.7f, FrameTime = 1 / 60.0f;
    float t = static_cast<float>(frame % 600) * FrameTime;
    Vec3 eye{0.5f, EyeHeight, -1 + Speed * t};
    float heading = 0.35f * std::sin(t * 1.3f);
    Vec3 target{eye.x + std::sin(heading), EyeHeight - 0.25f, eye.z + std::cos(heading)};
    return ViewMatrix(eye, target, {0, 1, 0}, 0);
}
