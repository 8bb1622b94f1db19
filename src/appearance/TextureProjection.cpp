#include "appearance/TextureProjection.h"

#include <array>
#include <cmath>

#include "appearance/TextureAssign.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/PickRequests.h"

namespace {
void (*showAssignDialog)() = nullptr;

// The projection works in double precision; only the stored coordinates are singles.
struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 ToD3(const Vec3& v) { return {v.x, v.y, v.z}; }
D3 ToD3(const Vertex& v) { return {v.x, v.y, v.z}; }
D3 operator+(const D3& a, const D3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator-(const D3& a, const D3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator*(const D3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double Dot(const D3& a, const D3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
double Length(const D3& a) { return std::sqrt(Dot(a, a)); }
D3 Cross(const D3& a, const D3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
bool Finite(const D3& a) { return std::isfinite(a.x) && std::isfinite(a.y) && std::isfinite(a.z); }

// The two coordinates of a point in one of the planes x-y, x-z, y-z.
using Axes = std::array<double D3::*, 2>;
constexpr Axes Planes[3] = {{&D3::x, &D3::y}, {&D3::x, &D3::z}, {&D3::y, &D3::z}};

double Determinant(const Axes& p, const D3& dirAB, const D3& dirCE) {
    return dirAB.*p[0] * dirCE.*p[1] - dirAB.*p[1] * dirCE.*p[0];
}

D3 Intersect(const D3& a, const D3& b, const D3& c, const D3& e) {
    const D3 ab = b - a, ce = e - c;
    // The plane where the lines' shadows cross at the widest angle: solving in a plane where
    // they are nearly parallel would magnify every rounding error.
    const Axes* best = nullptr;
    double h = 0;
    for (const Axes& p : Planes) {
        const double candidate = Determinant(p, ab, ce);
        if (std::fabs(candidate) > std::fabs(h)) {
            h = candidate;
            best = &p;
        }
    }
    if (!best) return {};  // parallel
    const Axes& p = *best;
    const double dy = a.*p[1] - c.*p[1], dx = a.*p[0] - c.*p[0];
    const double l = (dy * ab.*p[0] - dx * ab.*p[1]) / h;
    const double m = (dy * ce.*p[0] - dx * ce.*p[1]) / h;
    const D3 x1 = a + ab * m, x2 = c + ce * l;
    if (!Finite(x1) || !Finite(x2)) return {};
    if (Length(x1 - x2) > LineMeetTolerance) return {};
    return (x1 + x2) * 0.5;
}

struct Sheet {
    D3 p0, p1, n, left;
    double width = 0, height = 0;
};

TexCoord Turned(double u, double v, int16_t turns) {
    double tu = u, tv = v;
    switch (turns) {
        case 1:
            tu = v, tv = 1 - u;
            break;
        case 2:
            tu = 1 - u, tv = 1 - v;
            break;
        case 3:
            tu = 1 - v, tv = u;
            break;
        default:
            break;
    }
    return {static_cast<float>(tu), static_cast<float>(tv)};
}

// The vertex is moved onto the sheet's plane; the line through it parallel to the left edge
// meets the line of the top edge at x: u is the distance along the top edge to x, v the distance
// from x to the vertex. Both are distances, so neither is ever negative.
TexCoord SheetCoord(const Sheet& s, const D3& vertex, int16_t turns, bool& finite) {
    const D3 q = vertex - s.n * Dot(s.n, vertex - s.p0);
    const D3 x = Intersect(s.p0, s.p1, q, q + s.left);
    const double u = Length(x - s.p0) / s.width;
    const double v = Length(q - x) / s.height;
    const TexCoord t = Turned(u, v, turns);
    finite = finite && std::isfinite(t.tu) && std::isfinite(t.tv);
    return t;
}

struct PolyCoords {
    int16_t poly;
    TexCoord t[2][3];
};
}  // namespace

Vec3 LineIntersection(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& e) {
    const D3 x = Intersect(ToD3(a), ToD3(b), ToD3(c), ToD3(e));
    return {static_cast<float>(x.x), static_cast<float>(x.y), static_cast<float>(x.z)};
}

// Every coordinate is computed before any is written, so a failure changes nothing.
bool ProjectTextureCoords(const std::vector<Vec3>& points, int16_t texNr, int16_t turns) {
    if (points.size() < 3) return false;
    Sheet sheet;
    sheet.p0 = ToD3(points[0]);
    sheet.p1 = ToD3(points[1]);
    const D3 p2 = ToD3(points[2]);
    const D3 normal = Cross(sheet.p1 - sheet.p0, p2 - sheet.p0);
    const double area = Length(normal);
    // Two corners at one place, or all three on one line, span no sheet.
    if (!(area > 0) || !std::isfinite(area)) return false;
    sheet.n = normal * (1 / area);
    sheet.left = sheet.p0 - p2;
    sheet.width = Length(sheet.p1 - sheet.p0);
    sheet.height = Length(sheet.left);

    SceneState& s = Scene();
    std::vector<PolyCoords> coords;
    coords.reserve(static_cast<size_t>(s.NumSelPolys > 0 ? s.NumSelPolys : 0));
    bool finite = true;
    for (int16_t i = 0; i < s.NumPolys && finite; ++i) {
        const Poly& p = s.Polys[i];
        if (p.Sel != 1) continue;
        PolyCoords& c = coords.emplace_back(PolyCoords{i, {}});
        for (int t = 0; t < 2; ++t)
            for (int v = 0; v < 3; ++v)
                c.t[t][v] = SheetCoord(sheet, ToD3(p.Tri[t][v]), turns, finite);
    }
    if (!finite) return false;
    for (const PolyCoords& c : coords) {
        Poly& p = s.Polys[c.poly];
        p.TexNr = texNr;
        p.TexRot = turns;
        for (int t = 0; t < 2; ++t)
            for (int v = 0; v < 3; ++v) {
                p.Tri[t][v].tu = c.t[t][v].tu;
                p.Tri[t][v].tv = c.t[t][v].tv;
            }
    }
    s.Saved = false;
    return true;
}

void ProjectTexture(const std::vector<Vec3>& points, int16_t texNr, int16_t turns) {
    const bool set = ProjectTextureCoords(points, texNr, turns);
    if (showAssignDialog) showAssignDialog();
    ThePrompts().Message(set ? TextureSetMessage : TextureNotSetMessage, MsgStyle::InfoOk);
}

namespace {
void TextureSheetPicked(const std::vector<Vec3>& points) {
    ProjectTexture(points, Assign().PickTexNr, Assign().PickTexRot);
}
}  // namespace

void InstallTextureSheetAction(void (*showDialog)()) {
    showAssignDialog = showDialog;
    InstallPickAction(PickActions::TextureSheet, &TextureSheetPicked);
}
