#pragma once
// The scene's plain records. Their layout is the one the 3D device takes directly, so polygons
// can be copied whole into a vertex list.
#include <cstdint>

struct Vec3 {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vec3&) const = default;
};

struct Vertex {
    float x = 0, y = 0, z = 0;
    float nx = 0, ny = 0, nz = 0;
    float tu = 0, tv = 0;
};

// A quadrilateral A B C D stored as triangle 0 = (A, B, C) and triangle 1 = (C, D, A).
struct Poly {
    int32_t Sel = 0;
    Vertex Tri[2][3];
    int16_t TexNr = -1;
    int16_t TexRot = -1;
    int16_t MatNr = -1;
    int32_t Visibility = 3;  // 3 front only, 2 back only, 1 both sides
};

struct Color4 {
    float r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Color4&) const = default;
};

// Light colours are kept on a 0..255 scale and the device takes them as they are (so they
// saturate: 1 is already full light).
struct Light {
    int32_t dltType = 1;  // 1 point, 2 spot, 3 directional
    Color4 diffuse, specular, ambient;
    Vec3 position, direction;
    float range = 0;
    float falloff = 0;
    float attenuation0 = 0, attenuation1 = 0, attenuation2 = 0;
    float theta = 0, phi = 0;
};

// Material colours are 0..1.
struct Material {
    Color4 diffuse, ambient, specular, emissive;
    float power = 0;
};

// One stored vertex: corners A, B, C are (0, 0..2), corner D is (1, 1).
struct PickedPoint {
    int16_t PolyNr = -1;
    int16_t TriNr = 0;
    int16_t VertNr = 0;
    bool operator==(const PickedPoint&) const = default;
};

// A stored vertex that follows a move step, and the share of the step it follows.
struct NearPoint {
    int16_t PolyNr = 0;
    int16_t TriNr = 0;
    int16_t VertNr = 0;
    float Weight = 1;
};

// Projected corners A, B, C, D of one polygon, in twips from the view's top-left corner.
struct ScreenQuad {
    float x[4] = {0, 0, 0, 0};
    float y[4] = {0, 0, 0, 0};
};
