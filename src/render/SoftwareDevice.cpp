#include "render/SoftwareDevice.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "render/DxMatrices.h"

namespace {

constexpr int BandShift = 4;              // bands of 16 rows are shared out between threads
constexpr size_t MinDrawsPerThread = 16;  // below this, one thread does all the work
constexpr int MaxClipVertices = 9;        // a triangle cut by six planes has at most nine corners

using ClipVertex = SoftwareDevice::ClipVertex;
using ScreenVertex = SoftwareDevice::ScreenVertex;
using TextureView = SoftwareDevice::TextureView;
constexpr int Attrs = SoftwareDevice::AttributeCount;

Vec3 TransformPoint(const Matrix4& m, float x, float y, float z) {
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0] + m.m[3][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1] + m.m[3][1],
            x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2] + m.m[3][2]};
}

Vec3 TransformDirection(const Matrix4& m, float x, float y, float z) {
    return {x * m.m[0][0] + y * m.m[1][0] + z * m.m[2][0],
            x * m.m[0][1] + y * m.m[1][1] + z * m.m[2][1],
            x * m.m[0][2] + y * m.m[1][2] + z * m.m[2][2]};
}

Color4 UnpackColor(uint32_t packed) {
    return {ColorGetRed(packed), ColorGetGreen(packed), ColorGetBlue(packed), 1};
}

bool IsPowerOfTwo(int n) { return n > 0 && (n & (n - 1)) == 0; }

// Signed distance of a clip-space vertex to one of the six planes of the view volume
// (0 ≤ z ≤ w, −w ≤ x ≤ w, −w ≤ y ≤ w); inside when ≥ 0.
float PlaneDistance(const ClipVertex& v, int plane) {
    switch (plane) {
        case 0:
            return v.z;  // near plane
        case 1:
            return v.w - v.z;  // far plane
        case 2:
            return v.w + v.x;
        case 3:
            return v.w - v.x;
        case 4:
            return v.w + v.y;
        default:
            return v.w - v.y;
    }
}

ClipVertex Lerp(const ClipVertex& a, const ClipVertex& b, float t) {
    ClipVertex r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.z = a.z + (b.z - a.z) * t;
    r.w = a.w + (b.w - a.w) * t;
    for (int i = 0; i < Attrs; ++i) r.attr[i] = a.attr[i] + (b.attr[i] - a.attr[i]) * t;
    return r;
}

// Sutherland–Hodgman against one plane: keeps the part of the polygon with distance ≥ 0.
int ClipAgainst(const ClipVertex* in, int count, ClipVertex* out, int plane) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const ClipVertex& a = in[i];
        const ClipVertex& b = in[(i + 1) % count];
        float da = PlaneDistance(a, plane), db = PlaneDistance(b, plane);
        if (da >= 0) out[n++] = a;
        // The edge crosses the plane: add the crossing point, where the distance is 0.
        if ((da >= 0) != (db >= 0)) out[n++] = Lerp(a, b, da / (da - db));
    }
    return n;
}

// Twice the signed area on the screen; with y pointing down, positive means clockwise.
float SignedArea(const ScreenVertex* v, int count) {
    float sum = 0;
    for (int i = 0; i < count; ++i) {
        const ScreenVertex& a = v[i];
        const ScreenVertex& b = v[(i + 1) % count];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum;
}

bool OnScreenPlane(const ScreenVertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.invW);
}

bool Culled(float area, uint32_t cullMode) {
    if (area == 0) return true;          // seen edge-on: nothing to draw
    if (cullMode == 2) return area > 0;  // clockwise culled
    if (cullMode == 3) return area < 0;  // counter-clockwise culled
    return false;
}

int Wrap(int i, int size, int mask) {
    if (mask >= 0) return i & mask;
    int r = i % size;
    return r < 0 ? r + size : r;
}

uint32_t Texel(const TextureView& t, int x, int y) {
    return t.texels[Wrap(y, t.height, t.maskY) * t.stride + Wrap(x, t.width, t.maskX)];
}

// Mixes two packed colours, f from 0 (all a) to 256 (all b), two channels per multiply.
uint32_t MixPacked(uint32_t a, uint32_t b, uint32_t f) {
    uint32_t rb = ((a & 0xFF00FF) * (256 - f) + (b & 0xFF00FF) * f) >> 8 & 0xFF00FF;
    uint32_t ag = (((a >> 8) & 0xFF00FF) * (256 - f) + ((b >> 8) & 0xFF00FF) * f) & 0xFF00FF00;
    return rb | ag;
}

// A texel position far outside the texture, brought back by whole texture sizes first (which
// keeps where it falls, as the wrap does), so that it fits an int; one that is not a number, or
// infinite, reads texel 0.
float WrappedTexelPosition(float f, int size) {
    constexpr float Far = 1 << 24;  // beyond this every float is whole
    if (!std::isfinite(f)) return 0;
    return std::fabs(f) < Far ? f : std::fmod(f, static_cast<float>(size));
}

// Texel centres sit at (i + 0.5) / size, so texel i is read unmixed at u = (i + 0.5) / size.
uint32_t SampleLinear(const TextureView& t, float u, float v) {
    float fx = WrappedTexelPosition(u * t.width - 0.5f, t.width);
    float fy = WrappedTexelPosition(v * t.height - 0.5f, t.height);
    float x0f = std::floor(fx), y0f = std::floor(fy);
    int x0 = static_cast<int>(x0f), y0 = static_cast<int>(y0f);
    auto fu = static_cast<uint32_t>((fx - x0f) * 256.0f);  // 8-bit weights of the right texel
    auto fv = static_cast<uint32_t>((fy - y0f) * 256.0f);  // and of the lower row
    uint32_t top = MixPacked(Texel(t, x0, y0), Texel(t, x0 + 1, y0), fu);
    uint32_t bottom = MixPacked(Texel(t, x0, y0 + 1), Texel(t, x0 + 1, y0 + 1), fu);
    return MixPacked(top, bottom, fv);
}

uint32_t SampleNearest(const TextureView& t, float u, float v) {
    return Texel(t, static_cast<int>(std::floor(WrappedTexelPosition(u * t.width, t.width))),
                 static_cast<int>(std::floor(WrappedTexelPosition(v * t.height, t.height))));
}

bool KeyedOut(const TextureView& t, float u, float v) {
    return t.hasKey && ((SampleNearest(t, u, v) ^ t.key) & 0xFFFFFF) == 0;
}

uint32_t ToByte(float v) {
    if (std::isnan(v)) return 0;  // a colour that overflowed on the way
    return static_cast<uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// The pixel's colour from the texel and the two interpolated colours (see render/Lighting.h).
// The texel's alpha plays no part: blending runs with the factors source × 1 + destination × 0.
uint32_t ShadePixel(const SoftwareDevice::DrawState& s, const float* attr) {
    float r = attr[2], g = attr[3], b = attr[4];
    if (s.textured) {
        uint32_t texel = s.linear ? SampleLinear(s.texture, attr[0], attr[1])
                                  : SampleNearest(s.texture, attr[0], attr[1]);
        constexpr float k = 1 / 255.0f;
        r *= ((texel >> 16) & 0xFF) * k;
        g *= ((texel >> 8) & 0xFF) * k;
        b *= (texel & 0xFF) * k;
    }
    r += attr[6], g += attr[7], b += attr[8];
    return 0xFF000000u | ToByte(r) << 16 | ToByte(g) << 8 | ToByte(b);
}

// A value that changes linearly over the screen: value(x, y) = at0 + dx·(x − x0) + dy·(y − y0).
struct Plane {
    float dx, dy;
};

Plane MakePlane(const ScreenVertex* v, float a0, float a1, float a2, float invArea) {
    float e1x = v[1].x - v[0].x, e1y = v[1].y - v[0].y;
    float e2x = v[2].x - v[0].x, e2y = v[2].y - v[0].y;
    // Solving a(p) = a0 + dx·(p.x − x0) + dy·(p.y − y0) through the three corners.
    return {((a1 - a0) * e2y - (a2 - a0) * e1y) * invArea,
            ((a2 - a0) * e1x - (a1 - a0) * e2x) * invArea};
}

// One edge a → b of a triangle with positive area: E(p) ≥ 0 on the inner side.
struct Edge {
    float a, b, c;  // E(x, y) = a·x + b·y + c
    bool topLeft;   // pixel centres exactly on the edge belong to the triangle
};

Edge MakeEdge(const ScreenVertex& p, const ScreenVertex& q) {
    float dx = q.x - p.x, dy = q.y - p.y;
    // E = dx·(y − p.y) − dy·(x − p.x); a left edge goes up the screen (dy < 0), a top edge is
    // horizontal with the inside below it (dx > 0), in the screen's y-down frame.
    return {-dy, dx, dy * p.x - dx * p.y, dy < 0 || (dy == 0 && dx > 0)};
}

bool Inside(float e, bool topLeft) { return e > 0 || (e == 0 && topLeft); }

}  // namespace

SoftwareDevice::SoftwareDevice(int threads) : threads_(std::max(1, threads)) {}

bool SoftwareDevice::CanCreateTarget(int width, int height) const {
    return width > 0 && height > 0 && width <= MaxTargetSize && height <= MaxTargetSize;
}

bool SoftwareDevice::CreateTarget(int width, int height) {
    if (!CanCreateTarget(width, height)) return false;
    draws_.clear();
    recordedVertices_.clear();
    width_ = width;
    height_ = height;
    color_.assign(static_cast<size_t>(width) * height, 0xFF000000u);
    depth_.assign(static_cast<size_t>(width) * height, 1.0f);
    SetViewport({0, 0, width, height, 0, 1});
    return true;
}

void SoftwareDevice::SetViewport(const Viewport& vp) {
    viewport_ = vp;
    setupChanged_ = true;
}

void SoftwareDevice::SetTransform(TransformKind kind, const Matrix4& m) {
    switch (kind) {
        case TransformKind::World:
            world_ = m;
            break;
        case TransformKind::View:
            view_ = m;
            break;
        case TransformKind::Projection:
            projection_ = m;
            break;
    }
    setupChanged_ = true;
}

void SoftwareDevice::SetRenderState(int state, uint32_t value) {
    switch (state) {
        case RenderState::ZEnable:
            zEnable_ = value != 0;
            break;
        case RenderState::AlphaBlendEnable:
            // On or off, blending with the device's default factors (source × 1 + destination
            // × 0) writes the source as it is.
            break;
        case RenderState::SpecularEnable:
            specularOn_ = value != 0;
            setupChanged_ = true;
            break;
        case RenderState::CullMode:
            cullMode_ = value;
            break;
        case RenderState::Ambient:
            ambient_ = value;
            setupChanged_ = true;
            break;
        default:
            break;
    }
}

// Slots never set hold the device's default light, whichever slot is touched first.
void SoftwareDevice::GrowLightSlots(int index) {
    if (static_cast<size_t>(index) < lights_.size()) return;
    lights_.resize(index + 1, DefaultSlotLight());
    lightOn_.resize(index + 1, false);
}

bool SoftwareDevice::SetLight(int index, const Light& light) {
    if (index < 0 || !LightIsValid(light)) return false;
    GrowLightSlots(index);
    lights_[index] = light;
    setupChanged_ = true;
    return true;
}

void SoftwareDevice::LightEnable(int index, bool on) {
    if (index < 0) return;
    GrowLightSlots(index);
    lightOn_[index] = on;
    setupChanged_ = true;
}

void SoftwareDevice::SetTexture(const DeviceTexture* texture) {
    texture_ = texture;
    if (!texture) return;
    QImage::Format f = texture->image.format();
    if (f != QImage::Format_ARGB32 && f != QImage::Format_RGB32 &&
        !converted_.count(texture->serial))
        converted_[texture->serial] = texture->image.convertToFormat(QImage::Format_ARGB32);
}

// Recorded draws point into the texture's picture: they are drawn before it goes.
void SoftwareDevice::ReleaseTexture(const DeviceTexture& texture) {
    Flush();
    converted_.erase(texture.serial);
    if (texture_ == &texture) texture_ = nullptr;
}

void SoftwareDevice::Clear(uint32_t color, float z) {
    Flush();
    std::fill(color_.begin(), color_.end(), color | 0xFF000000u);
    std::fill(depth_.begin(), depth_.end(), z);
}

QImage SoftwareDevice::Frame() {
    Flush();
    if (width_ == 0) return {};
    QImage frame(width_, height_, QImage::Format_ARGB32);
    for (int y = 0; y < height_; ++y)
        std::copy_n(&color_[static_cast<size_t>(y) * width_], width_,
                    reinterpret_cast<uint32_t*>(frame.scanLine(y)));
    return frame;
}

// The view transform only turns and moves: camera = world · R + t, so the eye (camera origin)
// is −t · Rᵀ.
Vec3 SoftwareDevice::EyePosition() const {
    const auto& m = view_.m;
    float tx = m[3][0], ty = m[3][1], tz = m[3][2];
    return {-(tx * m[0][0] + ty * m[0][1] + tz * m[0][2]),
            -(tx * m[1][0] + ty * m[1][1] + tz * m[1][2]),
            -(tx * m[2][0] + ty * m[2][1] + tz * m[2][2])};
}

int SoftwareDevice::CurrentSetup() {
    if (setupChanged_ || setups_.empty()) {
        VertexSetup setup;
        setup.world = world_;
        setup.worldViewProj = MultiplyMatrices(MultiplyMatrices(world_, view_), projection_);
        setup.viewport = viewport_;
        for (size_t i = 0; i < lights_.size(); ++i)
            if (lightOn_[i]) setup.lights.push_back(PrepareLight(lights_[i]));
        setup.eye = EyePosition();
        setup.ambient = UnpackColor(ambient_);
        setup.specularOn = specularOn_;
        setups_.push_back(std::move(setup));
        setupChanged_ = false;
    }
    return static_cast<int>(setups_.size()) - 1;
}

int SoftwareDevice::CurrentState() {
    DrawState s;
    s.linear = linearFilter_;
    s.zEnable = zEnable_;
    if (texture_ && !texture_->image.isNull()) {
        auto it = converted_.find(texture_->serial);
        const QImage& image = it != converted_.end() ? it->second : texture_->image;
        s.textured = true;
        s.texture.texels = reinterpret_cast<const uint32_t*>(image.constBits());
        s.texture.width = image.width();
        s.texture.height = image.height();
        s.texture.stride = static_cast<int>(image.bytesPerLine() / 4);
        s.texture.maskX = IsPowerOfTwo(image.width()) ? image.width() - 1 : -1;
        s.texture.maskY = IsPowerOfTwo(image.height()) ? image.height() - 1 : -1;
        s.texture.key = texture_->colorKey;
        s.texture.hasKey = texture_->hasColorKey;
    }
    const DrawState& last = states_.empty() ? DrawState{} : states_.back();
    bool same = !states_.empty() && last.texture.texels == s.texture.texels &&
                last.textured == s.textured && last.texture.key == s.texture.key &&
                last.texture.hasKey == s.texture.hasKey && last.linear == s.linear &&
                last.zEnable == s.zEnable;
    if (!same) states_.push_back(s);
    return static_cast<int>(states_.size()) - 1;
}

void SoftwareDevice::DrawTriangleList(const Vertex* vertices, int count) {
    if (width_ == 0 || !vertices || count < 3) return;
    RecordedDraw draw{recordedVertices_.size(), count,     CurrentSetup(),
                      CurrentState(),           material_, cullMode_};
    recordedVertices_.insert(recordedVertices_.end(), vertices, vertices + count);
    draws_.push_back(draw);
}

SoftwareDevice::ClipVertex SoftwareDevice::TransformVertex(const Vertex& v,
                                                           const VertexSetup& setup,
                                                           const Material& material) {
    ClipVertex c;
    const auto& m = setup.worldViewProj.m;
    c.x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
    c.y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
    c.z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2];
    c.w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
    Vec3 position = TransformPoint(setup.world, v.x, v.y, v.z);
    Vec3 normal = TransformDirection(setup.world, v.nx, v.ny, v.nz);
    LitColors lit = LightVertex(position, normal, setup.eye, material, setup.ambient, setup.lights,
                                setup.specularOn);
    float attr[Attrs] = {v.tu,           v.tv,           lit.diffuse.r,
                         lit.diffuse.g,  lit.diffuse.b,  lit.diffuse.a,
                         lit.specular.r, lit.specular.g, lit.specular.b};
    std::copy_n(attr, Attrs, c.attr);
    return c;
}

SoftwareDevice::ScreenVertex SoftwareDevice::ToScreen(const ClipVertex& c, const Viewport& vp) {
    ScreenVertex s;
    s.invW = 1 / c.w;
    float halfW = vp.width * 0.5f, halfH = vp.height * 0.5f;
    s.x = vp.x + (c.x * s.invW + 1) * halfW;  // clip x −1..1 → left..right
    s.y = vp.y + (1 - c.y * s.invW) * halfH;  // clip y 1..−1 → top..bottom
    s.z = vp.minZ + c.z * s.invW * (vp.maxZ - vp.minZ);
    for (int i = 0; i < Attrs; ++i) s.attrOverW[i] = c.attr[i] * s.invW;
    return s;
}

void SoftwareDevice::ClipAndQueue(const ClipVertex* corners, const RecordedDraw& draw,
                                  const Viewport& vp, std::vector<QueuedTriangle>& out) {
    ClipVertex bufA[MaxClipVertices], bufB[MaxClipVertices];
    std::copy_n(corners, 3, bufA);
    int n = 3;
    ClipVertex* in = bufA;
    ClipVertex* next = bufB;
    for (int plane = 0; plane < 6 && n >= 3; ++plane) {
        bool allInside = true;
        for (int i = 0; i < n; ++i) allInside = allInside && PlaneDistance(in[i], plane) >= 0;
        if (allInside) continue;
        n = ClipAgainst(in, n, next, plane);
        std::swap(in, next);
    }
    if (n < 3) return;
    ScreenVertex screen[MaxClipVertices];
    for (int i = 0; i < n; ++i) {
        // Clipping keeps 0 ≤ z ≤ w, but a corner made on the eye's plane can have w = 0, and huge
        // coordinates overflow: such a triangle has no place on the screen and is left out.
        if (!(in[i].w > 0)) return;
        screen[i] = ToScreen(in[i], vp);
        if (!OnScreenPlane(screen[i])) return;
    }
    if (Culled(SignedArea(screen, n), draw.cullMode)) return;
    for (int i = 1; i + 1 < n; ++i)  // the clipped polygon is convex: a fan covers it
        out.push_back({{screen[0], screen[i], screen[i + 1]}, draw.state});
}

void SoftwareDevice::RunVertexStage(size_t firstDraw, size_t endDraw,
                                    std::vector<QueuedTriangle>& out) const {
    out.clear();
    for (size_t d = firstDraw; d < endDraw; ++d) {
        const RecordedDraw& draw = draws_[d];
        const VertexSetup& setup = setups_[draw.setup];
        const Vertex* vertices = &recordedVertices_[draw.firstVertex];
        for (int i = 0; i + 2 < draw.vertexCount; i += 3) {
            ClipVertex corners[3];
            for (int k = 0; k < 3; ++k)
                corners[k] = TransformVertex(vertices[i + k], setup, draw.material);
            ClipAndQueue(corners, draw, setup.viewport, out);
        }
    }
}

// Runs job(t) for t = 0 .. count − 1, job(0) on the calling thread.
template <typename Job>
static void OnThreads(int count, Job job) {
    std::vector<std::thread> workers;
    for (int t = 1; t < count; ++t) workers.emplace_back(job, t);
    job(0);
    for (std::thread& w : workers) w.join();
}

void SoftwareDevice::Flush() {
    if (draws_.empty()) return;
    int threadCount = draws_.size() >= MinDrawsPerThread * threads_ ? threads_ : 1;
    queues_.resize(threadCount);
    size_t drawCount = draws_.size();
    OnThreads(threadCount, [&](int t) {
        RunVertexStage(drawCount * t / threadCount, drawCount * (t + 1) / threadCount, queues_[t]);
    });
    OnThreads(threadCount, [&](int t) { RasterizeBands(t, threadCount); });
    draws_.clear();
    recordedVertices_.clear();
    states_.clear();
    setups_.clear();
    setupChanged_ = true;
    queues_.clear();
}

void SoftwareDevice::RasterizeBands(int thread, int threadCount) {
    for (const std::vector<QueuedTriangle>& queue : queues_)
        for (const QueuedTriangle& tri : queue) RasterizeTriangle(tri, thread, threadCount);
}

// The first and last pixel of row centre cy that can lie inside all three edges (one pixel of
// slack on each side; the exact test is made per pixel).
static void RowSpan(const Edge* edges, float cy, int& first, int& last) {
    float lo = -1e30f, hi = 1e30f;
    for (int k = 0; k < 3; ++k) {
        const Edge& e = edges[k];
        float rest = e.b * cy + e.c;  // E = a·x + rest
        if (e.a > 0) {
            lo = std::max(lo, -rest / e.a);
        } else if (e.a < 0) {
            hi = std::min(hi, -rest / e.a);
        } else if (rest < 0) {  // a horizontal edge with the row outside it
            lo = 1, hi = 0;
        }
    }
    if (lo > hi) {
        first = 1, last = 0;
        return;
    }
    // Clamped first: a nearly flat edge can put the crossing far outside any int.
    first = static_cast<int>(std::clamp(std::floor(lo - 0.5f), -1e9f, 1e9f)) - 1;
    last = static_cast<int>(std::clamp(std::ceil(hi - 0.5f), -1e9f, 1e9f)) + 1;
}

namespace {

// Values interpolated over a triangle: z (linear on the screen), 1/w, and every attribute
// divided by w, each as its value at the first corner plus its change per pixel.
constexpr int Interpolated = 2 + Attrs;

}  // namespace

struct SoftwareDevice::TriangleSetup {
    ScreenVertex corner0;
    Edge edges[3];
    Plane planes[Interpolated];
    float at0[Interpolated];
    int x0, x1, y0, y1;  // the pixels of the bounding box inside the target
};

namespace {

// A whole pixel position held within one pixel outside a target of that size, so that a corner
// far off (or an area of infinite size) still converts to an int.
int PixelOf(float whole, int size) {
    if (std::isnan(whole)) return -1;
    return static_cast<int>(std::clamp(whole, -1.0f, static_cast<float>(size)));
}

// False when the triangle covers no pixel centre of a width × height target.
bool SetUpTriangle(const SoftwareDevice::QueuedTriangle& tri, int width, int height,
                   SoftwareDevice::TriangleSetup& t) {
    ScreenVertex v[3] = {tri.v[0], tri.v[1], tri.v[2]};
    float area = (v[1].x - v[0].x) * (v[2].y - v[0].y) - (v[2].x - v[0].x) * (v[1].y - v[0].y);
    if (area == 0) return false;
    if (area < 0) {  // make the winding clockwise on the screen, so inside means E ≥ 0
        std::swap(v[1], v[2]);
        area = -area;
    }
    // Pixel centres (x + 0.5, y + 0.5) inside the bounding box, clipped to the target.
    float minX = std::min({v[0].x, v[1].x, v[2].x}), maxX = std::max({v[0].x, v[1].x, v[2].x});
    float minY = std::min({v[0].y, v[1].y, v[2].y}), maxY = std::max({v[0].y, v[1].y, v[2].y});
    t.x0 = std::max(0, PixelOf(std::ceil(minX - 0.5f), width));
    t.x1 = std::min(width - 1, PixelOf(std::floor(maxX - 0.5f), width));
    t.y0 = std::max(0, PixelOf(std::ceil(minY - 0.5f), height));
    t.y1 = std::min(height - 1, PixelOf(std::floor(maxY - 0.5f), height));
    if (t.x0 > t.x1 || t.y0 > t.y1) return false;

    t.corner0 = v[0];
    t.edges[0] = MakeEdge(v[0], v[1]);
    t.edges[1] = MakeEdge(v[1], v[2]);
    t.edges[2] = MakeEdge(v[2], v[0]);
    float invArea = 1 / area;
    t.planes[0] = MakePlane(v, v[0].z, v[1].z, v[2].z, invArea);
    t.planes[1] = MakePlane(v, v[0].invW, v[1].invW, v[2].invW, invArea);
    t.at0[0] = v[0].z;
    t.at0[1] = v[0].invW;
    for (int i = 0; i < Attrs; ++i) {
        t.planes[2 + i] =
            MakePlane(v, v[0].attrOverW[i], v[1].attrOverW[i], v[2].attrOverW[i], invArea);
        t.at0[2 + i] = v[0].attrOverW[i];
    }
    return true;
}

}  // namespace

void SoftwareDevice::DrawRow(const TriangleSetup& t, const DrawState& s, int y) {
    float cy = y + 0.5f;
    int first, last;
    RowSpan(t.edges, cy, first, last);
    first = std::max(first, t.x0);
    last = std::min(last, t.x1);
    if (first > last) return;
    float cx = first + 0.5f;
    float e[3];
    for (int k = 0; k < 3; ++k) e[k] = t.edges[k].a * cx + t.edges[k].b * cy + t.edges[k].c;
    float val[Interpolated];
    for (int i = 0; i < Interpolated; ++i)
        val[i] =
            t.at0[i] + t.planes[i].dx * (cx - t.corner0.x) + t.planes[i].dy * (cy - t.corner0.y);
    size_t row = static_cast<size_t>(y) * width_;
    for (int x = first; x <= last; ++x) {
        if (Inside(e[0], t.edges[0].topLeft) && Inside(e[1], t.edges[1].topLeft) &&
            Inside(e[2], t.edges[2].topLeft)) {
            size_t idx = row + x;
            float z = val[0];
            if (!s.zEnable || z <= depth_[idx]) {  // less-or-equal passes
                float w = 1 / val[1];  // undo the division by w: perspective-correct values
                float attr[Attrs];
                for (int i = 0; i < Attrs; ++i) attr[i] = val[2 + i] * w;
                if (!(s.textured && KeyedOut(s.texture, attr[0], attr[1]))) {
                    color_[idx] = ShadePixel(s, attr);
                    if (s.zEnable) depth_[idx] = z;
                }
            }
        }
        for (int k = 0; k < 3; ++k) e[k] += t.edges[k].a;
        for (int i = 0; i < Interpolated; ++i) val[i] += t.planes[i].dx;
    }
}

void SoftwareDevice::RasterizeTriangle(const QueuedTriangle& tri, int thread, int threadCount) {
    TriangleSetup t;
    if (!SetUpTriangle(tri, width_, height_, t)) return;
    const DrawState& s = states_[tri.state];
    // Each thread draws only the rows of its own bands, so no two threads write one pixel.
    for (int y = t.y0; y <= t.y1; ++y) {
        if (((y >> BandShift) % threadCount) != thread) {
            y = (((y >> BandShift) + 1) << BandShift) - 1;  // skip to the end of this band
            continue;
        }
        DrawRow(t, s, y);
    }
}
