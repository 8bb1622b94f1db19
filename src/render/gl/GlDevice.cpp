/*
 * Draws the scene with OpenGL 3.0 or later into an offscreen framebuffer and reads it back as a
 * QImage. Triangles are not drawn when given: DrawTriangleList stores each vertex with the current
 * material, texture layer and colour key, and groups the indices into batches sharing one
 * CallState and one texture page. Flush uploads vertices, indices and, when changed, the enabled
 * lights as a float texture, then draws batch by batch, setting only the state that changed.
 * Whatever alters what queued triangles would see flushes first: lights, texture pages, clears,
 * frame reads and the end of a scene. GL objects are given back by the destructor or earlier, when
 * the application object goes.
 */
#include "render/gl/GlDevice.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <set>

#include <QGuiApplication>
#include <QOpenGLExtraFunctions>

#include "render/DxMatrices.h"
#include "render/Lighting.h"
#include "render/gl/GlShaders.h"

namespace {

using gl_shaders::VectorsPerLight;

// One 8-bit channel of a packed colour as 0 to 1. Example: shift 16 of 0xFF336699 gives 0x33 / 255
// = 0.2, its red.
float Channel(uint32_t packed, int shift) { return ((packed >> shift) & 0xFF) / 255.0f; }

using Matrix3 = std::array<std::array<float, 3>, 3>;

Matrix3 Upper3x3(const Matrix4& m) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) r[i][j] = m.m[i][j];
    return r;
}

// The inverse, or nothing for a singular matrix.
std::optional<Matrix3> Inverse(const Matrix3& a) {
    Matrix3 cofactor;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // The cyclic indices give each cofactor with its sign already in it, so no (−1)^(i+j)
            // factor is needed.
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            cofactor[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    // The determinant expanded along the first row; the inverse below is the transposed cofactors
    // divided by it.
    float det = a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
    // A nearly singular matrix counts as singular rather than producing huge values.
    if (std::fabs(det) < 1e-12f) return std::nullopt;
    Matrix3 inverse;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) inverse[i][j] = cofactor[j][i] / det;
    return inverse;
}

// GLSL multiplies column vectors; a matrix handed over row by row as its columns makes that
// product equal the row-vector product v · m.
QMatrix3x3 ForShader(const Matrix3& m) {
    float values[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) values[j * 3 + i] = m[i][j];
    return QMatrix3x3(values);
}

// The same row-for-column hand-over for 4 × 4 matrices, through QMatrix4x4's (row, column)
// operator.
QMatrix4x4 ForShader(const Matrix4& m) {
    QMatrix4x4 q;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) q(j, i) = m.m[i][j];
    return q;
}

// Normals turn with the world transform's upper 3 × 3, as the software kind does.
QMatrix3x3 NormalMatrix(const Matrix4& world) { return ForShader(Upper3x3(world)); }

// The eye in world space: the point the view transform takes to the origin.
QVector3D EyePosition(const Matrix4& view) {
    auto inverse = Inverse(Upper3x3(view));
    // A view without an inverse puts the eye at the origin.
    if (!inverse) return {};
    // 0 = eye · R + t, so eye = −t · R⁻¹.
    float eye[3];
    // Row vector −t times the inverse, one column j at a time; t is the translation in the view
    // matrix's fourth row.
    for (int j = 0; j < 3; ++j)
        eye[j] = -(view.m[3][0] * (*inverse)[0][j] + view.m[3][1] * (*inverse)[1][j] +
                   view.m[3][2] * (*inverse)[2][j]);
    return {eye[0], eye[1], eye[2]};
}

bool SameMatrix(const Matrix4& a, const Matrix4& b) {
    // Compared byte by byte, so a matrix set again to the same values costs no uniform upload.
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

QVector4D Packed(const Vec3& v, float w) { return QVector4D(v.x, v.y, v.z, w); }
QVector4D Packed(const Color4& c, float w) { return QVector4D(c.r, c.g, c.b, w); }

Vec3 Normalized(const Vec3& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    // A zero vector stays zero instead of being divided by 0.
    return len > 0 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{};
}

// The devices alive, so that their OpenGL objects can be given back while the application
// object still exists: a device kept in a static table would outlive it. The set itself is never
// destroyed, since such devices end after every other static.
std::set<GlDevice*>& LiveDevices() {
    static auto* devices = new std::set<GlDevice*>;
    return *devices;
}

void ReleaseLiveDevices() {
    // Registered with qAddPostRoutine by the first device, so it runs while the application object
    // is destroyed; a device destroyed later finds gl_ already null.
    for (GlDevice* device : LiveDevices()) device->ReleaseGl();
}

}  // namespace

std::unique_ptr<Device> CreateGlDevice() {
    // Offscreen surfaces and contexts need a QGuiApplication; without one, as after a failed Init,
    // there is no device.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    std::unique_ptr<GlDevice> device(new GlDevice);
    if (!device->Init()) return nullptr;
    return device;
}

GlDevice::GlDevice() {
    // The post routine is added once for all devices.
    static bool routineAdded = false;
    if (!routineAdded) qAddPostRoutine(ReleaseLiveDevices);
    routineAdded = true;
    LiveDevices().insert(this);
}

GlDevice::~GlDevice() {
    ReleaseGl();
    LiveDevices().erase(this);
}

void GlDevice::ReleaseGl() {
    // GL objects can be deleted only with the context current, which is why the target and program
    // wrappers are also reset inside. Without a current context only the Qt objects are dropped.
    if (gl_ && MakeCurrent()) {
        textures_.Release();
        gl_->glDeleteBuffers(1, &vertexBuffer_);
        gl_->glDeleteBuffers(1, &indexBuffer_);
        gl_->glDeleteVertexArrays(1, &vertexArray_);
        gl_->glDeleteTextures(1, &lightTable_);
        target_.reset();
        program_.reset();
        context_->doneCurrent();
    }
    // With gl_ null, a second call (the destructor after the post routine) skips the deletes.
    gl_ = nullptr;
    target_.reset();
    program_.reset();
    context_.reset();
    surface_.reset();
}

bool GlDevice::Init() {
    surface_ = std::make_unique<QOffscreenSurface>();
    context_ = std::make_unique<QOpenGLContext>();
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // Version 3.0 is asked for here and checked below, since a context may come back with another
    // version than asked.
    format.setVersion(3, 0);
    surface_->setFormat(format);
    surface_->create();
    if (!surface_->isValid()) return false;
    context_->setFormat(format);
    // OpenGL ES contexts are refused as well; any failure returns false and CreateGlDevice then
    // gives no device.
    if (!context_->create() || context_->isOpenGLES()) return false;
    if (context_->format().version() < qMakePair(3, 0)) return false;
    if (!MakeCurrent()) return false;
    gl_ = context_->extraFunctions();

    // The light table has a row per enabled light; the scene has at most 1000 lights.
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxLights_);
    ReadTargetLimits();
    // Nearest filtering reads each texel of the light table as stored, never mixed with a
    // neighbour.
    gl_->glGenTextures(1, &lightTable_);
    gl_->glBindTexture(GL_TEXTURE_2D, lightTable_);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    textures_.Init(gl_);
    gl_->glGenBuffers(1, &vertexBuffer_);
    gl_->glGenBuffers(1, &indexBuffer_);
    // A core profile needs a vertex array object; a compatibility one accepts it too.
    gl_->glGenVertexArrays(1, &vertexArray_);
    return true;
}

// A target is a colour texture and a depth renderbuffer drawn through one viewport.
void GlDevice::ReadTargetLimits() {
    GLint textureSize = 0, renderbufferSize = 0, viewportDims[2] = {0, 0};
    gl_->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &textureSize);
    gl_->glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &renderbufferSize);
    gl_->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewportDims);
    // A target is bounded by the smallest of the three limits, since both attachments and the
    // viewport must hold it. Example: 16384, 8192 and 16384 wide give 8192.
    maxTargetWidth_ = std::min({textureSize, renderbufferSize, viewportDims[0]});
    maxTargetHeight_ = std::min({textureSize, renderbufferSize, viewportDims[1]});
}

bool GlDevice::CanCreateTarget(int width, int height) const {
    return width > 0 && height > 0 && width <= maxTargetWidth_ && height <= maxTargetHeight_;
}

// The shaders are compiled when a frame first needs them rather than at start-up, where they
// would cost a noticeable part of the time until the main window shows.
bool GlDevice::PrepareDrawing() {
    // Tried only once: after a failed build program_ stays null, and every Flush drops its batches
    // undrawn.
    if (!programTried_ && MakeCurrent()) {
        programTried_ = true;
        if (!BuildProgram()) program_.reset();
    }
    return program_ != nullptr;
}

bool GlDevice::BuildProgram() {
    program_ = std::make_unique<QOpenGLShaderProgram>();
    const QByteArray header = "#version 130\n";
    if (!program_->addShaderFromSourceCode(QOpenGLShader::Vertex, header + gl_shaders::Vertex) ||
        !program_->addShaderFromSourceCode(QOpenGLShader::Fragment, header + gl_shaders::Fragment))
        return false;
    // Locations are bound before linking so that location i matches row i of the attribute table
    // in Flush.
    for (int i = 0; i < gl_shaders::AttributeCount; ++i)
        program_->bindAttributeLocation(gl_shaders::AttributeNames[i], i);
    if (!program_->link()) return false;
    auto at = [&](const char* name) { return program_->uniformLocation(name); };
    uniforms_ = {at("uWorld"),         at("uViewProjection"), at("uNormalMatrix"), at("uEye"),
                 at("uGlobalAmbient"), at("uSpecularEnable"), at("uLinear"),       at("uTextures"),
                 at("uLightCount"),    at("uLightTable")};
    return true;
}

bool GlDevice::MakeCurrent() {
    if (!context_) return false;
    // A context already current skips makeCurrent.
    if (QOpenGLContext::currentContext() == context_.get()) return true;
    return context_->makeCurrent(surface_.get());
}

bool GlDevice::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0 || !MakeCurrent()) return false;
    // Triangles still queued belong to the old target and are dropped with it.
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    target_.reset();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setInternalTextureFormat(GL_RGBA8);
    auto target = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
    if (!target->isValid()) return false;
    target_ = std::move(target);
    // The viewport starts out covering the whole target, depth 0 to 1. callStateChanged_ makes the
    // next triangles open a batch with it.
    callState_.viewport = {0, 0, width, height, 0, 1};
    callStateChanged_ = true;
    Clear(0xFF000000u, 1);  // a new target starts black, its depth at the far plane
    return true;
}

void GlDevice::SetViewport(const Viewport& vp) {
    callState_.viewport = vp;
    callStateChanged_ = true;
}

void GlDevice::SetTransform(TransformKind kind, const Matrix4& m) {
    switch (kind) {
        case TransformKind::World:
            callState_.world = m;
            break;
        case TransformKind::View:
            callState_.view = m;
            break;
        case TransformKind::Projection:
            callState_.projection = m;
            break;
    }
    callStateChanged_ = true;
}

void GlDevice::SetRenderState(int state, uint32_t value) {
    switch (state) {
        case RenderState::ZEnable:
            callState_.zEnable = value != 0;
            break;
        case RenderState::AlphaBlendEnable:
            // On or off, blending with the device's default factors (source × 1 + destination
            // × 0) writes the source as it is: the texture's alpha never shows.
            return;
        case RenderState::SpecularEnable:
            callState_.specular = value != 0;
            break;
        case RenderState::Ambient:
            callState_.ambient = value;
            break;
        case RenderState::CullMode:
            // The cull mode travels per vertex, in the fourth float after the specular colour, so
            // it opens no new batch.
            vertexState_.matSpecularCull[3] = float(value);
            return;
        default:
            return;
    }
    // Only states kept in callState_ get here; the next triangles then open a new batch.
    callStateChanged_ = true;
}

void GlDevice::SetTextureFilterLinear(bool linear) {
    callState_.linearFilter = linear;
    callStateChanged_ = true;
}

bool GlDevice::SetLight(int index, const Light& light) {
    if (index < 0 || !LightIsValid(light)) return false;
    // A whole Flush uses one light table, so triangles queued under the old lights are drawn
    // first.
    Flush();
    lights_[index] = light;
    lightsDirty_ = true;
    return true;
}

void GlDevice::LightEnable(int index, bool on) {
    if (index < 0) return;
    Flush();
    // Enabling an index never given a light stores DefaultSlotLight for it, so the upload has a
    // light to pack.
    if (!lights_.count(index)) lights_[index] = DefaultSlotLight();
    lightOn_[index] = on;
    lightsDirty_ = true;
}

void GlDevice::SetMaterial(const Material& m) {
    // The material goes into vertexState_, which is copied into each vertex stored afterwards, so
    // a change of material needs neither flush nor batch. The fourth floats carry the power, the
    // cull mode and the texture layer.
    VertexState& v = vertexState_;
    const float diffuse[4] = {m.diffuse.r, m.diffuse.g, m.diffuse.b, m.diffuse.a};
    std::copy_n(diffuse, 4, v.matDiffuse);
    const float ambient[4] = {m.ambient.r, m.ambient.g, m.ambient.b, m.power};
    std::copy_n(ambient, 4, v.matAmbientPower);
    const float specular[3] = {m.specular.r, m.specular.g, m.specular.b};
    std::copy_n(specular, 3, v.matSpecularCull);
    const float emissive[3] = {m.emissive.r, m.emissive.g, m.emissive.b};
    std::copy_n(emissive, 3, v.matEmissiveLayer);
}

void GlDevice::SetTexture(const DeviceTexture* texture) {
    // A page changed under queued triangles would show them the new picture: draw them first.
    if (texture && textures_.NeedsUpload(*texture)) Flush();
    GlTexturePages::Place place;
    if (texture && MakeCurrent()) place = textures_.Find(*texture, frameNumber_);
    page_ = place.page;
    // The serial is kept so that ReleaseTexture and EndScene know which texture is bound now.
    textureSerial_ = place.page ? texture->serial : 0;
    vertexState_.matEmissiveLayer[3] = float(place.layer);
    const uint32_t key = place.page ? texture->colorKey : 0;
    // The key's fourth value gives the shader its case: 0 without a page, 2 with a colour key, 1
    // otherwise. The key's channels stay 0 to 255; example: key 0x00FF00 on a keyed texture
    // becomes (0, 255, 0, 2).
    const float keyed = !place.page ? 0 : texture->hasColorKey ? 2 : 1;
    const float colorKey[4] = {float((key >> 16) & 0xFF), float((key >> 8) & 0xFF),
                               float(key & 0xFF), keyed};
    std::copy_n(colorKey, 4, vertexState_.colorKey);
}

void GlDevice::ReleaseTexture(const DeviceTexture& texture) {
    Flush();  // queued triangles may still read its page
    if (!gl_ || !MakeCurrent()) return;
    textures_.Forget(texture.serial);
    // Had the current texture been forgotten, page_ would name a page that is gone; setting none
    // resets page, layer and key.
    if (textureSerial_ == texture.serial) SetTexture(nullptr);
}

void GlDevice::Clear(uint32_t color, float z) {
    Flush();
    if (!target_ || !MakeCurrent()) return;
    target_->bind();
    // With the scissor test off and depth writes on, the clear reaches the whole target, depth
    // included.
    gl_->glDisable(GL_SCISSOR_TEST);
    gl_->glDepthMask(GL_TRUE);
    // The colour's own alpha is not used: the target is cleared opaque.
    gl_->glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), 1.0f);
    gl_->glClearDepthf(z);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The frame number dates each texture's last use for ForgetUnused.
void GlDevice::BeginScene() { ++frameNumber_; }

void GlDevice::EndScene() {
    Flush();
    // Textures the scene stopped using are given back after a while.
    constexpr uint64_t KeepFrames = 16;
    // Textures unused for the last 16 frames are forgotten, except the one bound now.
    if (MakeCurrent()) textures_.ForgetUnused(frameNumber_, KeepFrames, textureSerial_);
}

void GlDevice::DrawTriangleList(const Vertex* vertices, int count) {
    if (!target_ || !vertices || count < 3) return;
    // A new batch starts when the state changed, when none is open, or when a textured call needs
    // another page than the last batch's. Untextured calls (page_ 0) join the open batch, and a
    // batch without a page takes the first page given to it.
    bool otherPage =
        page_ && !batches_.empty() && batches_.back().page && batches_.back().page != page_;
    if (callStateChanged_ || batches_.empty() || otherPage) {
        batches_.push_back({callState_, 0, int(indices_.size()), 0});
        callStateChanged_ = false;
    }
    Batch& batch = batches_.back();
    if (page_) batch.page = page_;
    // A trailing partial triangle is dropped: 8 vertices give 6.
    const int whole = count - count % 3;
    // A polygon's two triangles share two corners: each is lit once when stored once.
    constexpr int MaxShared = 12;
    const size_t firstOfCall = vertices_.size();
    for (int i = 0; i < whole; ++i) {
        size_t at = vertices_.size();
        // Sharing is looked for only in calls of at most 12 vertices and only among this call's
        // own vertices; larger calls store each vertex as given. Example: a quad sent as 6
        // vertices with two repeated corners stores 4.
        if (whole <= MaxShared)
            for (size_t j = firstOfCall; j < vertices_.size(); ++j)
                if (std::memcmp(&vertices_[j].vertex, &vertices[i], sizeof(Vertex)) == 0) {
                    at = j;
                    break;
                }
        // Each stored vertex carries vertexState_ as it is now, so later material or texture
        // changes leave it unchanged.
        if (at == vertices_.size()) vertices_.push_back({vertices[i], vertexState_});
        // Indices count from the start of vertices_, so all batches of a flush draw from one
        // vertex buffer.
        indices_.push_back(GLuint(at));
    }
    batch.count += whole;
}

// Copies the data into the buffer, growing its storage only when it is too small, so that a
// frame of the usual size reuses the memory of the one before.
void GlDevice::FillBuffer(GLenum target, GLuint buffer, size_t& capacity, const void* data,
                          size_t size) {
    gl_->glBindBuffer(target, buffer);
    if (size > capacity) {
        // Grown to half as much again. Example: 1000 bytes into an empty buffer allocate 1500, and
        // a next frame of 1200 bytes reuses them.
        capacity = size + size / 2;
        gl_->glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    gl_->glBufferSubData(target, 0, GLsizeiptr(size), data);
}

void GlDevice::Flush() {
    if (batches_.empty()) return;
    if (target_ && PrepareDrawing() && MakeCurrent()) {
        target_->bind();
        program_->bind();
        // Lights are uploaded only when changed since they were last uploaded.
        if (lightsDirty_) UploadLights();

        gl_->glBindVertexArray(vertexArray_);
        FillBuffer(GL_ARRAY_BUFFER, vertexBuffer_, vertexCapacity_, vertices_.data(),
                   vertices_.size() * sizeof(GpuVertex));
        FillBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_, indexCapacity_, indices_.data(),
                   indices_.size() * sizeof(GLuint));
        const auto stride = GLsizei(sizeof(GpuVertex));
        const std::pair<int, size_t> attributes[gl_shaders::AttributeCount] = {
            {3, offsetof(GpuVertex, vertex.x)},
            {3, offsetof(GpuVertex, vertex.nx)},
            {2, offsetof(GpuVertex, vertex.tu)},
            {4, offsetof(GpuVertex, state.matDiffuse)},
            {4, offsetof(GpuVertex, state.matAmbientPower)},
            {4, offsetof(GpuVertex, state.matSpecularCull)},
            {4, offsetof(GpuVertex, state.matEmissiveLayer)},
            {4, offsetof(GpuVertex, state.colorKey)}};
        // Row i of the table must match the location bound for AttributeNames[i] in BuildProgram;
        // each attribute is a float vector read from the interleaved GpuVertex.
        for (GLuint i = 0; i < gl_shaders::AttributeCount; ++i) {
            gl_->glEnableVertexAttribArray(i);
            gl_->glVertexAttribPointer(i, attributes[i].first, GL_FLOAT, GL_FALSE, stride,
                                       reinterpret_cast<void*>(attributes[i].second));
        }
        // Culling happens per triangle in the shader, since the cull mode travels with it.
        gl_->glDisable(GL_CULL_FACE);
        gl_->glFrontFace(GL_CCW);
        // Texture unit 0 holds the batch's page array and unit 1 the light table.
        program_->setUniformValue(uniforms_.textures, 0);
        program_->setUniformValue(uniforms_.lights, 1);
        gl_->glActiveTexture(GL_TEXTURE1);
        gl_->glBindTexture(GL_TEXTURE_2D, lightTable_);
        gl_->glActiveTexture(GL_TEXTURE0);
        const CallState* previous = nullptr;
        for (const Batch& batch : batches_) {
            // ApplyState compares with the batch before and sets only what differs.
            ApplyState(batch.state, previous);
            gl_->glBindTexture(GL_TEXTURE_2D_ARRAY, batch.page);
            gl_->glDrawElements(GL_TRIANGLES, batch.count, GL_UNSIGNED_INT,
                                reinterpret_cast<void*>(batch.first * sizeof(GLuint)));
            previous = &batch.state;
        }
    }
    // Cleared even when nothing could be drawn, so triangles of a failed flush are never drawn
    // later.
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

// Sets what differs from the call before (everything for the first call).
void GlDevice::ApplyState(const CallState& s, const CallState* p) {
    if (!p || std::memcmp(&p->viewport, &s.viewport, sizeof s.viewport) != 0) {
        // Viewports count y from the top, OpenGL from the bottom. Example: a 480-high target and a
        // viewport at y 0 with height 100 give a GL y of 380.
        gl_->glViewport(s.viewport.x, target_->height() - s.viewport.y - s.viewport.height,
                        s.viewport.width, s.viewport.height);
        gl_->glDepthRangef(s.viewport.minZ, s.viewport.maxZ);
    }
    if (!p || p->zEnable != s.zEnable) {
        if (s.zEnable) {
            gl_->glEnable(GL_DEPTH_TEST);
            gl_->glDepthFunc(GL_LEQUAL);
        } else {
            gl_->glDisable(GL_DEPTH_TEST);
        }
    }
    // Blending is switched off with the first batch and stays off.
    if (!p) gl_->glDisable(GL_BLEND);
    if (!p || !SameMatrix(p->world, s.world)) {
        program_->setUniformValue(uniforms_.world, ForShader(s.world));
        program_->setUniformValue(uniforms_.normalMatrix, NormalMatrix(s.world));
    }
    if (!p || !SameMatrix(p->view, s.view) || !SameMatrix(p->projection, s.projection)) {
        // Combined on the CPU as view × projection in row-vector order, then handed over
        // transposed.
        program_->setUniformValue(uniforms_.viewProjection,
                                  ForShader(MultiplyMatrices(s.view, s.projection)));
        program_->setUniformValue(uniforms_.eye, EyePosition(s.view));
    }
    if (!p || p->ambient != s.ambient)
        program_->setUniformValue(
            uniforms_.globalAmbient,
            QVector3D(Channel(s.ambient, 16), Channel(s.ambient, 8), Channel(s.ambient, 0)));
    if (!p || p->specular != s.specular)
        program_->setUniformValue(uniforms_.specularEnable, s.specular);
    if (!p || p->linearFilter != s.linearFilter)
        program_->setUniformValue(uniforms_.linear, s.linearFilter);
}

// The enabled lights in index order into the light table (at least 1024 rows, more than a scene
// holds).
void GlDevice::UploadLights() {
    std::vector<QVector4D> packed;
    for (const auto& [index, light] : lights_) {
        // Stops once maxLights_ rows are filled, the tallest texture the table can have.
        if (int(packed.size()) / VectorsPerLight == maxLights_) break;
        auto on = lightOn_.find(index);
        // Lights stored but not enabled are left out, so the rows hold only enabled lights, in
        // index order.
        if (on == lightOn_.end() || !on->second) continue;
        packed.push_back(Packed(light.position, float(light.dltType)));
        packed.push_back(Packed(Normalized(light.direction), light.range));
        packed.push_back(Packed(light.diffuse, light.falloff));
        // The spot cone angles go over as cosines of half the theta and phi angles.
        packed.push_back(Packed(light.specular, std::cos(light.theta / 2)));
        packed.push_back(Packed(light.ambient, std::cos(light.phi / 2)));
        packed.push_back(QVector4D(light.attenuation0, light.attenuation1, light.attenuation2, 0));
    }
    const GLsizei count = GLsizei(packed.size() / VectorsPerLight);
    program_->setUniformValue(uniforms_.lightCount, count);
    if (count > 0) {
        gl_->glActiveTexture(GL_TEXTURE1);
        gl_->glBindTexture(GL_TEXTURE_2D, lightTable_);
        gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        // One light per row, VectorsPerLight texels wide, as RGBA32F so the values stay full
        // floats. The texture is specified anew each time, so its height follows the light count.
        gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, VectorsPerLight, count, 0, GL_RGBA,
                          GL_FLOAT, packed.data());
        gl_->glActiveTexture(GL_TEXTURE0);
    }
    lightsDirty_ = false;
}

QImage GlDevice::Frame() {
    Flush();
    if (!target_ || !MakeCurrent()) return {};
    target_->bind();
    const int width = target_->width(), height = target_->height();
    readBack_.resize(size_t(width) * height);
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // GL_BGRA bytes read into 32-bit words give the 0xAARRGGBB words of Format_ARGB32 on a
    // little-endian machine.
    gl_->glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, readBack_.data());
    QImage frame(width, height, QImage::Format_ARGB32);
    // Image row y is read from GL row height − 1 − y; with 480 rows, image row 0 comes from GL row
    // 479.
    for (int y = 0; y < height; ++y) {
        // OpenGL's rows run from the bottom up; the target keeps no alpha, the frame is opaque.
        const uint32_t* from = &readBack_[size_t(height - 1 - y) * width];
        auto* to = reinterpret_cast<uint32_t*>(frame.scanLine(y));
        for (int x = 0; x < width; ++x) to[x] = from[x] | 0xFF000000u;
    }
    return frame;
}
