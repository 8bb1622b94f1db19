#include "render/SoftwareDevice.h"

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cmath>
#include <cstring>
#include <thread>

#include "render/DxMatrices.h"
#include "render/SoftwareLighting.h"
#include "render/SoftwareTriangle.h"

namespace {

constexpr int BandRows = 16;              // the threads take the picture in bands of 16 rows
constexpr size_t MinDrawsPerThread = 16;  // below this, one thread does all the work
constexpr size_t DrawsPerRun = 256;       // the threads take the draws in runs of this many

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

}  // namespace

SoftwareDevice::SoftwareDevice(int threads, RowKernel rows)
    : threads_(std::max(1, threads)), rows_(rows) {}

SoftwareDevice::~SoftwareDevice() = default;

bool SoftwareDevice::CanCreateTarget(int width, int height) const {
    return width > 0 && height > 0 && width <= MaxTargetSize && height <= MaxTargetSize;
}

bool SoftwareDevice::CreateTarget(int width, int height) {
    if (!CanCreateTarget(width, height)) return false;
    draws_.clear();
    recordedVertices_.clear();
    width_ = width;
    height_ = height;
    // Black and far, but made only when first drawn or shown (see Flush): the start's device,
    // replaced by the OpenGL kind before it draws, never touches the memory.
    color_ = QImage();
    depth_ = {};
    pendingClear_ = PendingClear{0xFF000000u, 1.0f};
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

// The target is cleared band by band as the threads draw (see Flush).
void SoftwareDevice::Clear(uint32_t color, float z) {
    Flush();
    if (width_ > 0) pendingClear_ = PendingClear{color | 0xFF000000u, z};
}

// The frame shares the target's picture; drawing into the target again copies it first only
// while the caller still holds the frame.
QImage SoftwareDevice::Frame() {
    Flush();
    return color_;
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

SoftwareDevice::ClipVertex SoftwareDevice::TransformPosition(const Vertex& v,
                                                             const VertexSetup& setup) {
    ClipVertex c;
    const auto& m = setup.worldViewProj.m;
    c.x = v.x * m[0][0] + v.y * m[1][0] + v.z * m[2][0] + m[3][0];
    c.y = v.x * m[0][1] + v.y * m[1][1] + v.z * m[2][1] + m[3][1];
    c.z = v.x * m[0][2] + v.y * m[1][2] + v.z * m[2][2] + m[3][2];
    c.w = v.x * m[0][3] + v.y * m[1][3] + v.z * m[2][3] + m[3][3];
    return c;
}

void SoftwareDevice::SetAttributes(const Vertex& v, const LitColors& lit, ClipVertex& c) {
    float attr[Attrs] = {v.tu,           v.tv,           lit.diffuse.r,
                         lit.diffuse.g,  lit.diffuse.b,  lit.diffuse.a,
                         lit.specular.r, lit.specular.g, lit.specular.b};
    std::copy_n(attr, Attrs, c.attr);
}

SoftwareDevice::ScreenVertex SoftwareDevice::ScreenPosition(const ClipVertex& c,
                                                            const Viewport& vp) {
    ScreenVertex s;
    s.invW = 1 / c.w;
    float halfW = vp.width * 0.5f, halfH = vp.height * 0.5f;
    s.x = vp.x + (c.x * s.invW + 1) * halfW;  // clip x −1..1 → left..right
    s.y = vp.y + (1 - c.y * s.invW) * halfH;  // clip y 1..−1 → top..bottom
    s.z = vp.minZ + c.z * s.invW * (vp.maxZ - vp.minZ);
    return s;
}

SoftwareDevice::ScreenVertex SoftwareDevice::ToScreen(const ClipVertex& c, const Viewport& vp) {
    ScreenVertex s = ScreenPosition(c, vp);
    for (int i = 0; i < Attrs; ++i) s.attrOverW[i] = c.attr[i] * s.invW;
    return s;
}

// Whether ClipAndQueue would leave the triangle out, told from the positions alone: it lies
// wholly outside one plane of the view volume, or wholly inside and culled (or off every screen).
// Such a triangle needs no lighting.
bool SoftwareDevice::LeftOut(const ClipVertex* corners, const RecordedDraw& draw,
                             const Viewport& vp) {
    bool allInside = true;
    for (int plane = 0; plane < 6; ++plane) {
        int outside = 0;
        for (int k = 0; k < 3; ++k) outside += PlaneDistance(corners[k], plane) < 0;
        if (outside == 3) return true;
        allInside = allInside && outside == 0;
    }
    if (!allInside) return false;
    ScreenVertex screen[3];
    for (int k = 0; k < 3; ++k) {
        if (!(corners[k].w > 0)) return true;
        screen[k] = ScreenPosition(corners[k], vp);
        if (!OnScreenPlane(screen[k])) return true;
    }
    return Culled(SignedArea(screen, 3), draw.cullMode);
}

int SoftwareDevice::ClipToViewVolume(const ClipVertex* corners, ClippedCorners& out) {
    ClippedCorners other;
    std::copy_n(corners, 3, out.begin());
    int n = 3;
    ClipVertex* in = out.data();
    ClipVertex* next = other.data();
    for (int plane = 0; plane < 6 && n >= 3; ++plane) {
        bool allInside = true;
        for (int i = 0; i < n; ++i) allInside = allInside && PlaneDistance(in[i], plane) >= 0;
        if (allInside) continue;
        n = ClipAgainst(in, n, next, plane);
        std::swap(in, next);
    }
    if (in != out.data()) std::copy_n(in, std::max(n, 0), out.begin());
    return n;
}

void SoftwareDevice::ClipAndQueue(const ClipVertex* corners, const RecordedDraw& draw,
                                  const Viewport& vp, std::vector<QueuedTriangle>& out) {
    ClippedCorners clipped;
    const int n = ClipToViewVolume(corners, clipped);
    if (n < 3) return;
    const ClipVertex* in = clipped.data();
    ScreenVertex screen[MaxClipCorners];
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

namespace {

bool SameVertex(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void Prefetch(const SoftwareDevice::TriangleSetup* t) {
    constexpr size_t CacheLine = 64;
    const char* bytes = reinterpret_cast<const char*>(t);
    for (size_t at = 0; at < sizeof *t; at += CacheLine) __builtin_prefetch(bytes + at);
}

}  // namespace

// A quad comes as (A, B, C) and (C, D, A): a corner equal to one of the previous triangle's, bit
// for bit, is transformed and lit once. Corners are lit only for triangles that can be seen, and
// several at once.
void SoftwareDevice::RunVertexStage(size_t firstDraw, size_t endDraw, RunWork& work) const {
    work.triangles.clear();
    work.bins.resize(BandCount());
    for (std::vector<uint32_t>& bin : work.bins) bin.clear();
    for (size_t d = firstDraw; d < endDraw; ++d) {
        const RecordedDraw& draw = draws_[d];
        PlaceCorners(draw, work);
        LightCorners(draw, work);
        const int triangleCorners = draw.vertexCount / 3 * 3;
        for (int i = 0; i < triangleCorners; i += 3) {
            if (work.leftOut[i / 3]) continue;
            ClipVertex corners[3];
            for (int k = 0; k < 3; ++k) corners[k] = work.corners[work.shared[i + k]];
            work.clipped.clear();
            ClipAndQueue(corners, draw, setups_[draw.setup].viewport, work.clipped);
            for (const QueuedTriangle& tri : work.clipped) SetUpAndBin(tri, work);
        }
    }
}

// The clip-space position of every distinct corner of the draw, which triangles are left out, and
// which corners they need lit.
void SoftwareDevice::PlaceCorners(const RecordedDraw& draw, RunWork& work) const {
    const VertexSetup& setup = setups_[draw.setup];
    const Vertex* vertices = &recordedVertices_[draw.firstVertex];
    const int triangleCorners = draw.vertexCount / 3 * 3;
    work.corners.resize(triangleCorners);
    work.shared.resize(triangleCorners);
    work.needsLight.assign(triangleCorners, 0);
    work.leftOut.resize(triangleCorners / 3);
    for (int i = 0; i < triangleCorners; i += 3) {
        ClipVertex corners[3];
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = vertices[i + k];
            int m = 0;
            while (i > 0 && m < 3 && !SameVertex(vertices[i - 3 + m], v)) ++m;
            bool reused = i > 0 && m < 3;
            work.shared[i + k] = reused ? work.shared[i - 3 + m] : i + k;
            if (!reused) work.corners[i + k] = TransformPosition(v, setup);
            corners[k] = work.corners[work.shared[i + k]];
        }
        bool leftOut = LeftOut(corners, draw, setup.viewport);
        work.leftOut[i / 3] = leftOut;
        for (int k = 0; k < 3 && !leftOut; ++k) work.needsLight[work.shared[i + k]] = 1;
    }
}

// Lights the corners PlaceCorners marked, a batch at a time, and gives them their attributes.
void SoftwareDevice::LightCorners(const RecordedDraw& draw, RunWork& work) const {
    const VertexSetup& setup = setups_[draw.setup];
    const Vertex* vertices = &recordedVertices_[draw.firstVertex];
    software_lighting::Corners batch;
    int members[software_lighting::MaxCorners];
    auto lightBatch = [&] {
        LitColors lit[software_lighting::MaxCorners];
        software_lighting::LightCorners(batch, setup.eye, draw.material, setup.ambient,
                                        setup.lights, setup.specularOn, lit);
        for (int b = 0; b < batch.count; ++b)
            SetAttributes(vertices[members[b]], lit[b], work.corners[members[b]]);
        batch.count = 0;
    };
    for (size_t j = 0; j < work.needsLight.size(); ++j) {
        if (!work.needsLight[j]) continue;
        const Vertex& v = vertices[j];
        Vec3 position = TransformPoint(setup.world, v.x, v.y, v.z);
        Vec3 normal = TransformDirection(setup.world, v.nx, v.ny, v.nz);
        int b = batch.count++;
        batch.px[b] = position.x, batch.py[b] = position.y, batch.pz[b] = position.z;
        batch.nx[b] = normal.x, batch.ny[b] = normal.y, batch.nz[b] = normal.z;
        members[b] = static_cast<int>(j);
        if (batch.count == software_lighting::MaxCorners) lightBatch();
    }
    if (batch.count > 0) lightBatch();
}

int SoftwareDevice::BandCount() const { return (height_ + BandRows - 1) / BandRows; }

void SoftwareDevice::SetUpAndBin(const QueuedTriangle& tri, RunWork& work) const {
    TriangleSetup t;
    if (!software_raster::SetUpTriangle(tri, width_, height_, t)) return;
    auto index = static_cast<uint32_t>(work.triangles.size());
    for (int band = t.y0 / BandRows; band <= t.y1 / BandRows; ++band)
        work.bins[band].push_back(index);
    work.triangles.push_back(t);
}

// Runs job(t) for t = 0 .. count − 1, job(0) on the calling thread.
template <typename Job>
static void OnThreads(int count, Job job) {
    std::vector<std::thread> workers;
    for (int t = 1; t < count; ++t) workers.emplace_back(job, t);
    job(0);
    for (std::thread& w : workers) w.join();
}

// The threads transform, set up and bin the draws a run at a time (runs cost unequal time: some
// lie off the screen); then they take the bands one after another, and each band draws its
// triangles in the order they were drawn, so the picture is the same with any number of threads.
void SoftwareDevice::Flush() {
    if (width_ == 0 || (draws_.empty() && !pendingClear_)) return;
    if (color_.isNull()) {  // a new target, whose clear is pending
        color_ = QImage(width_, height_, QImage::Format_ARGB32);
        depth_.resize(static_cast<size_t>(width_) * height_);
    }
    colorBits_ = WritableColor();  // copies the picture if a frame handed out still shares it
    if (draws_.empty()) {
        if (pendingClear_) ClearRows(0, height_ - 1);
        pendingClear_.reset();
        return;
    }
    int threadCount = draws_.size() >= MinDrawsPerThread * threads_ ? threads_ : 1;
    size_t drawCount = draws_.size();
    runsInUse_ = (drawCount + DrawsPerRun - 1) / DrawsPerRun;
    if (work_.size() < runsInUse_) work_.resize(runsInUse_);
    std::atomic<size_t> nextRun{0};
    std::atomic<int> nextBand{0};
    std::barrier setUp(threadCount);
    OnThreads(threadCount, [&](int) {
        for (size_t run = nextRun++; run < runsInUse_; run = nextRun++)
            RunVertexStage(run * DrawsPerRun, std::min(drawCount, (run + 1) * DrawsPerRun),
                           work_[run]);
        setUp.arrive_and_wait();
        for (int band = nextBand++; band < BandCount(); band = nextBand++) DrawBand(band);
    });
    draws_.clear();
    recordedVertices_.clear();
    states_.clear();
    setups_.clear();
    setupChanged_ = true;
    pendingClear_.reset();
}

uint32_t* SoftwareDevice::WritableColor() { return reinterpret_cast<uint32_t*>(color_.bits()); }

void SoftwareDevice::ClearRows(int top, int bottom) {
    size_t first = static_cast<size_t>(top) * width_, count = (bottom - top + 1) * size_t(width_);
    std::fill_n(colorBits_ + first, count, pendingClear_->color);
    std::fill_n(depth_.data() + first, count, pendingClear_->z);
}

void SoftwareDevice::DrawBand(int band) {
    int top = band * BandRows, bottom = std::min(height_, top + BandRows) - 1;
    if (pendingClear_) ClearRows(top, bottom);
    software_raster::Target target{colorBits_, depth_.data(), width_, height_};
    for (size_t run = 0; run < runsInUse_; ++run) {
        const RunWork& work = work_[run];
        const std::vector<uint32_t>& bin = work.bins[band];
        for (size_t b = 0; b < bin.size(); ++b) {
            // The triangles lie far apart in memory: the next one is fetched while this draws.
            if (b + 1 < bin.size()) Prefetch(&work.triangles[bin[b + 1]]);
            const TriangleSetup& tri = work.triangles[bin[b]];
            const DrawState& s = states_[tri.state];
            int first = std::max(tri.y0, top), last = std::min(tri.y1, bottom);
            if (rows_ == RowKernel::Wide)
                software_raster::DrawRowsWide(tri, s, first, last, target);
            else
                software_raster::DrawRowsPlain(tri, s, first, last, target);
        }
    }
}
