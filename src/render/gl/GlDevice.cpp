#include "render/gl/GlDevice.h"

#include <array>
#include <cmath>
#include <optional>

#include <QGuiApplication>
#include <QOpenGLExtraFunctions>

#include "render/Lighting.h"

namespace {

// Each enabled light goes to the shader as six vec4 in camera space:
// 0 position, type   1 direction (unit), range   2 diffuse, falloff
// 3 specular, cos(theta/2)   4 ambient, cos(phi/2)   5 attenuation 0, 1, 2, unused.
constexpr int VectorsPerLight = 6;

constexpr const char* VertexShader = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aTexCoord;

uniform mat4 uWorld;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec3 uEye;
uniform vec4 uMatDiffuse;
uniform vec3 uMatAmbient;
uniform vec3 uMatSpecular;
uniform vec3 uMatEmissive;
uniform float uMatPower;
uniform vec3 uGlobalAmbient;
uniform bool uSpecularEnable;
uniform int uLightCount;
uniform vec4 uLights[MAX_LIGHTS * 6];

out vec4 vDiffuse;
out vec3 vSpecular;
out vec2 vTexCoord;

// The zero vector stays zero instead of becoming undefined.
vec3 Normalized(vec3 v) {
    float len = length(v);
    return len > 0.0 ? v / len : vec3(0.0);
}

// x^e with x^0 = 1 for every x, 0^0 included (GLSL leaves pow(0, 0) undefined).
float PowerOf(float x, float e) { return e == 0.0 ? 1.0 : pow(x, e); }

// A zero or negative sum of the factors counts as a huge attenuation.
float Attenuation(vec3 factors, float d) {
    float sum = factors.x + factors.y * d + factors.z * d * d;
    return sum > 0.0 ? 1.0 / sum : 1e20;
}

// Full inside the inner cone, none outside the outer one, the falloff curve between.
float SpotFactor(vec3 towardLight, vec3 axis, float cosHalfTheta, float cosHalfPhi,
                 float falloff) {
    float cosAlpha = -dot(towardLight, axis);
    if (cosAlpha > cosHalfTheta) return 1.0;
    if (cosAlpha <= cosHalfPhi) return 0.0;
    return PowerOf((cosAlpha - cosHalfPhi) / (cosHalfTheta - cosHalfPhi), falloff);
}

void main() {
    vec4 worldPosition = uWorld * vec4(aPosition, 1.0);
    vec4 clip = uViewProjection * worldPosition;
    // The classic clip space holds z in 0..w, OpenGL's in -w..w.
    gl_Position = vec4(clip.x, clip.y, 2.0 * clip.z - clip.w, clip.w);
    vTexCoord = aTexCoord;

    vec3 position = worldPosition.xyz;
    vec3 normal = uNormalMatrix * aNormal;  // as stored, not normalised
    vec3 toEye = Normalized(uEye - position);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);
    for (int i = 0; i < uLightCount; ++i) {
        vec4 place = uLights[i * 6];        // position, type
        vec4 aim = uLights[i * 6 + 1];      // unit direction, range
        vec4 lightDiffuse = uLights[i * 6 + 2];   // falloff in w
        vec4 lightSpecular = uLights[i * 6 + 3];  // cos(theta / 2) in w
        vec4 lightAmbient = uLights[i * 6 + 4];   // cos(phi / 2) in w
        int type = int(place.w);

        vec3 towardLight = -aim.xyz;
        float share = 1.0;
        if (type != 3) {
            vec3 toLight = place.xyz - position;
            float d = length(toLight);
            if (d > aim.w) continue;
            towardLight = Normalized(toLight);
            share = Attenuation(uLights[i * 6 + 5].xyz, d);
            if (type == 2)
                share *= SpotFactor(towardLight, aim.xyz, lightSpecular.w, lightAmbient.w,
                                    lightDiffuse.w);
        }
        if (share == 0.0) continue;
        float nDotL = dot(normal, towardLight);
        diffuse += share * (uMatAmbient * lightAmbient.rgb +
                            uMatDiffuse.rgb * lightDiffuse.rgb * max(nDotL, 0.0));
        if (!uSpecularEnable || nDotL <= 0.0) continue;
        vec3 halfway = Normalized(towardLight + toEye);
        float highlight = PowerOf(max(dot(normal, halfway), 0.0), uMatPower);
        specular += share * uMatSpecular * lightSpecular.rgb * highlight;
    }
    vDiffuse = vec4(clamp(uMatEmissive + uMatAmbient * uGlobalAmbient + diffuse, 0.0, 1.0),
                    clamp(uMatDiffuse.a, 0.0, 1.0));
    vSpecular = clamp(specular, 0.0, 1.0);
}
)";

constexpr const char* FragmentShader = R"(
in vec4 vDiffuse;
in vec3 vSpecular;
in vec2 vTexCoord;

uniform sampler2D uTexture;
uniform bool uTextured;
uniform bool uHasColorKey;
uniform ivec3 uColorKey;

// The texel that point filtering would pick, the texture repeating in both directions.
ivec2 NearestTexel(vec2 uv, ivec2 size) {
    ivec2 t = ivec2(floor(uv * vec2(size)));
    return t - size * ivec2(floor(vec2(t) / vec2(size)));
}

void main() {
    if (!uTextured) {
        gl_FragColor = vec4(clamp(vDiffuse.rgb + vSpecular, 0.0, 1.0), 1.0);
        return;
    }
    if (uHasColorKey) {
        ivec2 size = textureSize(uTexture, 0);
        vec3 nearest = texelFetch(uTexture, NearestTexel(vTexCoord, size), 0).rgb;
        if (ivec3(floor(nearest * 255.0 + 0.5)) == uColorKey) discard;
    }
    vec4 texel = texture(uTexture, vTexCoord);
    gl_FragColor = vec4(clamp(texel.rgb * vDiffuse.rgb + vSpecular, 0.0, 1.0), texel.a);
}
)";

QByteArray WithHeader(const char* body, int maxLights) {
    return "#version 130\n#define MAX_LIGHTS " + QByteArray::number(maxLights) + "\n" + body;
}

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
            int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            cofactor[i][j] = a[i1][j1] * a[i2][j2] - a[i1][j2] * a[i2][j1];
        }
    float det = a[0][0] * cofactor[0][0] + a[0][1] * cofactor[0][1] + a[0][2] * cofactor[0][2];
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

QMatrix4x4 ForShader(const Matrix4& m) {
    QMatrix4x4 q;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) q(j, i) = m.m[i][j];
    return q;
}

// Normals follow the world transform through its inverse transposed (row vectors: n · (A⁻¹)ᵀ).
// A singular matrix leaves them as they are.
QMatrix3x3 NormalMatrix(const Matrix4& world) {
    auto inverse = Inverse(Upper3x3(world));
    if (!inverse) return ForShader(Matrix3{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}});
    Matrix3 transposed;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) transposed[i][j] = (*inverse)[j][i];
    return ForShader(transposed);
}

// The eye in world space: the point the view transform takes to the origin.
QVector3D EyePosition(const Matrix4& view) {
    auto inverse = Inverse(Upper3x3(view));
    if (!inverse) return {};
    // 0 = eye · R + t, so eye = −t · R⁻¹.
    float eye[3];
    for (int j = 0; j < 3; ++j)
        eye[j] = -(view.m[3][0] * (*inverse)[0][j] + view.m[3][1] * (*inverse)[1][j] +
                   view.m[3][2] * (*inverse)[2][j]);
    return {eye[0], eye[1], eye[2]};
}

Matrix4 Multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a.m[i][k] * b.m[k][j];
            r.m[i][j] = sum;
        }
    return r;
}

QVector4D Packed(const Vec3& v, float w) { return QVector4D(v.x, v.y, v.z, w); }
QVector4D Packed(const Color4& c, float w) { return QVector4D(c.r, c.g, c.b, w); }

Vec3 Normalized(const Vec3& v) {
    float len = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return len > 0 ? Vec3{v.x / len, v.y / len, v.z / len} : Vec3{};
}

}  // namespace

std::unique_ptr<Device> CreateGlDevice() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    std::unique_ptr<GlDevice> device(new GlDevice);
    if (!device->Init()) return nullptr;
    return device;
}

GlDevice::~GlDevice() {
    if (!gl_ || !MakeCurrent()) return;
    for (auto& [key, texture] : textures_) gl_->glDeleteTextures(1, &texture.id);
    gl_->glDeleteBuffers(1, &vertexBuffer_);
    if (vertexArray_) context_.extraFunctions()->glDeleteVertexArrays(1, &vertexArray_);
    target_.reset();
    program_.removeAllShaders();
}

bool GlDevice::Init() {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setVersion(3, 0);
    format.setDepthBufferSize(24);
    surface_.setFormat(format);
    surface_.create();
    if (!surface_.isValid()) return false;
    context_.setFormat(format);
    if (!context_.create() || context_.isOpenGLES()) return false;
    if (context_.format().version() < qMakePair(3, 0)) return false;
    if (!MakeCurrent()) return false;
    gl_ = context_.functions();

    GLint components = 0;
    gl_->glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &components);
    const int vectors = components / 4;
    // Leave room for the matrices and the material; the scene holds at most 1000 lights.
    int maxLights = std::clamp((vectors - 32) / VectorsPerLight, 8, 1000);
    if (!BuildProgram(maxLights)) return false;

    gl_->glGenBuffers(1, &vertexBuffer_);
    // A core profile needs a vertex array object; a compatibility one accepts it too.
    context_.extraFunctions()->glGenVertexArrays(1, &vertexArray_);
    return true;
}

bool GlDevice::BuildProgram(int maxLights) {
    if (!program_.addShaderFromSourceCode(QOpenGLShader::Vertex,
                                          WithHeader(VertexShader, maxLights)) ||
        !program_.addShaderFromSourceCode(QOpenGLShader::Fragment,
                                          WithHeader(FragmentShader, maxLights)))
        return false;
    program_.bindAttributeLocation("aPosition", 0);
    program_.bindAttributeLocation("aNormal", 1);
    program_.bindAttributeLocation("aTexCoord", 2);
    if (!program_.link()) return false;
    maxLights_ = maxLights;
    return true;
}

bool GlDevice::MakeCurrent() {
    if (QOpenGLContext::currentContext() == &context_) return true;
    return context_.makeCurrent(&surface_);
}

bool GlDevice::CreateTarget(int width, int height) {
    if (width <= 0 || height <= 0 || !MakeCurrent()) return false;
    pending_.clear();
    target_.reset();
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    format.setInternalTextureFormat(GL_RGBA8);
    auto target = std::make_unique<QOpenGLFramebufferObject>(width, height, format);
    if (!target->isValid()) return false;
    target_ = std::move(target);
    stateDirty_ = true;
    return true;
}

void GlDevice::SetViewport(const Viewport& vp) {
    Flush();
    viewport_ = vp;
    stateDirty_ = true;
}

void GlDevice::SetTransform(TransformKind kind, const Matrix4& m) {
    Flush();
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
    stateDirty_ = true;
}

void GlDevice::SetRenderState(int state, uint32_t value) {
    Flush();
    switch (state) {
        case RenderState::ZEnable:
            zEnable_ = value != 0;
            break;
        case RenderState::SpecularEnable:
            specularEnable_ = value != 0;
            break;
        case RenderState::CullMode:
            cullMode_ = value;
            break;
        case RenderState::Ambient:
            ambient_ = value;
            break;
        case RenderState::AlphaBlendEnable:
            alphaBlend_ = value != 0;
            break;
        default:
            break;
    }
    stateDirty_ = true;
}

void GlDevice::SetTextureFilterLinear(bool linear) {
    Flush();
    linearFilter_ = linear;
    stateDirty_ = true;
}

bool GlDevice::SetLight(int index, const Light& light) {
    if (!LightIsValid(light)) return false;
    Flush();
    lights_[index] = light;
    lightsDirty_ = true;
    return true;
}

void GlDevice::LightEnable(int index, bool on) {
    Flush();
    lightOn_[index] = on;
    lightsDirty_ = true;
}

void GlDevice::SetMaterial(const Material& material) {
    Flush();
    material_ = material;
    stateDirty_ = true;
}

void GlDevice::SetTexture(const DeviceTexture* texture) {
    Flush();
    textureId_ = texture && !texture->image.isNull() && MakeCurrent() ? TextureFor(*texture) : 0;
    hasColorKey_ = textureId_ && texture->hasColorKey;
    colorKey_ = texture ? texture->colorKey : 0;
    stateDirty_ = true;
}

GLuint GlDevice::TextureFor(const DeviceTexture& texture) {
    CachedTexture& cached = textures_[texture.image.cacheKey()];
    cached.lastUsedFrame = frameNumber_;
    if (cached.id) return cached.id;
    QImage image = texture.image.convertToFormat(QImage::Format_ARGB32);
    gl_->glGenTextures(1, &cached.id);
    gl_->glBindTexture(GL_TEXTURE_2D, cached.id);
    gl_->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Row 0 of the bitmap is its top, which texture coordinate v = 0 addresses: no flip.
    gl_->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width(), image.height(), 0, GL_BGRA,
                      GL_UNSIGNED_BYTE, image.constBits());
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    return cached.id;
}

// Textures the scene stopped using are given back after a while; a texture used again later is
// simply uploaded anew.
void GlDevice::ForgetUnusedTextures() {
    constexpr uint64_t KeepFrames = 16;
    for (auto it = textures_.begin(); it != textures_.end();) {
        bool stale = it->second.lastUsedFrame + KeepFrames < frameNumber_;
        if (stale && it->second.id != textureId_) {
            gl_->glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void GlDevice::Clear(uint32_t color, float z) {
    Flush();
    if (!target_ || !MakeCurrent()) return;
    target_->bind();
    gl_->glDisable(GL_SCISSOR_TEST);
    gl_->glDepthMask(GL_TRUE);
    gl_->glClearColor(Channel(color, 16), Channel(color, 8), Channel(color, 0), 1.0f);
    gl_->glClearDepthf(z);
    gl_->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlDevice::BeginScene() { ++frameNumber_; }

void GlDevice::EndScene() {
    Flush();
    if (MakeCurrent()) ForgetUnusedTextures();
}

void GlDevice::DrawTriangleList(const Vertex* vertices, int count) {
    if (!target_ || count < 3) return;
    pending_.insert(pending_.end(), vertices, vertices + count - count % 3);
}

void GlDevice::Flush() {
    if (pending_.empty()) return;
    if (!target_ || !MakeCurrent()) {
        pending_.clear();
        return;
    }
    target_->bind();
    program_.bind();
    if (stateDirty_) ApplyState();
    if (lightsDirty_) UploadLights();

    auto* extra = context_.extraFunctions();
    extra->glBindVertexArray(vertexArray_);
    gl_->glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    gl_->glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(pending_.size() * sizeof(Vertex)),
                      pending_.data(), GL_STREAM_DRAW);
    const auto stride = GLsizei(sizeof(Vertex));
    gl_->glEnableVertexAttribArray(0);
    gl_->glEnableVertexAttribArray(1);
    gl_->glEnableVertexAttribArray(2);
    gl_->glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offsetof(Vertex, x)));
    gl_->glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offsetof(Vertex, nx)));
    gl_->glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                               reinterpret_cast<void*>(offsetof(Vertex, tu)));
    gl_->glDrawArrays(GL_TRIANGLES, 0, GLsizei(pending_.size()));
    pending_.clear();
}

void GlDevice::ApplyState() {
    const int targetHeight = target_->height();
    gl_->glViewport(viewport_.x, targetHeight - viewport_.y - viewport_.height, viewport_.width,
                    viewport_.height);
    gl_->glDepthRangef(viewport_.minZ, viewport_.maxZ);
    if (zEnable_) {
        gl_->glEnable(GL_DEPTH_TEST);
        gl_->glDepthFunc(GL_LEQUAL);
    } else {
        gl_->glDisable(GL_DEPTH_TEST);
    }
    if (alphaBlend_) {
        gl_->glEnable(GL_BLEND);
        gl_->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        gl_->glDisable(GL_BLEND);
    }
    ApplyCulling();

    program_.setUniformValue("uWorld", ForShader(world_));
    program_.setUniformValue("uViewProjection", ForShader(Multiply(view_, projection_)));
    program_.setUniformValue("uNormalMatrix", NormalMatrix(world_));
    program_.setUniformValue("uEye", EyePosition(view_));
    program_.setUniformValue(
        "uGlobalAmbient",
        QVector3D(Channel(ambient_, 16), Channel(ambient_, 8), Channel(ambient_, 0)));
    program_.setUniformValue("uMatDiffuse", Packed(material_.diffuse, material_.diffuse.a));
    program_.setUniformValue("uMatAmbient", Packed(material_.ambient, 0).toVector3D());
    program_.setUniformValue("uMatSpecular", Packed(material_.specular, 0).toVector3D());
    program_.setUniformValue("uMatEmissive", Packed(material_.emissive, 0).toVector3D());
    program_.setUniformValue("uMatPower", material_.power);
    program_.setUniformValue("uSpecularEnable", specularEnable_);

    program_.setUniformValue("uTextured", textureId_ != 0);
    program_.setUniformValue("uHasColorKey", hasColorKey_);
    program_.setUniformValue("uTexture", 0);
    const GLint key[3] = {GLint((colorKey_ >> 16) & 0xFF), GLint((colorKey_ >> 8) & 0xFF),
                          GLint(colorKey_ & 0xFF)};
    context_.extraFunctions()->glUniform3iv(program_.uniformLocation("uColorKey"), 1, key);
    gl_->glActiveTexture(GL_TEXTURE0);
    gl_->glBindTexture(GL_TEXTURE_2D, textureId_);
    if (textureId_) {
        const GLint filter = linearFilter_ ? GL_LINEAR : GL_NEAREST;
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        gl_->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    }
    stateDirty_ = false;
}

// The classic cull modes name the winding as the triangle appears on the screen. The picture in
// the framebuffer is the same one (only its rows are stored bottom up), so a triangle that
// appears clockwise is clockwise for OpenGL too: a back face when counter-clockwise is front.
void GlDevice::ApplyCulling() {
    if (cullMode_ == 2 || cullMode_ == 3) {
        gl_->glEnable(GL_CULL_FACE);
        gl_->glFrontFace(GL_CCW);
        gl_->glCullFace(cullMode_ == 2 ? GL_BACK : GL_FRONT);
    } else {
        gl_->glDisable(GL_CULL_FACE);
    }
}

void GlDevice::UploadLights() {
    std::vector<QVector4D> packed;
    for (const auto& [index, light] : lights_) {
        if (int(packed.size()) / VectorsPerLight == maxLights_) break;
        auto on = lightOn_.find(index);
        if (on == lightOn_.end() || !on->second) continue;
        packed.push_back(Packed(light.position, float(light.dltType)));
        packed.push_back(Packed(Normalized(light.direction), light.range));
        packed.push_back(Packed(light.diffuse, light.falloff));
        packed.push_back(Packed(light.specular, std::cos(light.theta / 2)));
        packed.push_back(Packed(light.ambient, std::cos(light.phi / 2)));
        packed.push_back(QVector4D(light.attenuation0, light.attenuation1, light.attenuation2, 0));
    }
    program_.setUniformValue("uLightCount", GLint(packed.size() / VectorsPerLight));
    if (!packed.empty())
        program_.setUniformValueArray("uLights", packed.data(), int(packed.size()));
    lightsDirty_ = false;
}

QImage GlDevice::Frame() {
    Flush();
    if (!target_ || !MakeCurrent()) return {};
    target_->bind();
    QImage frame(target_->width(), target_->height(), QImage::Format_ARGB32);
    gl_->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_->glReadPixels(0, 0, frame.width(), frame.height(), GL_BGRA, GL_UNSIGNED_BYTE, frame.bits());
    // The render target has no alpha of its own: every pixel of the frame is opaque.
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x) row[x] |= 0xFF000000u;
    }
    // OpenGL's rows run from the bottom up.
    return frame.mirrored(false, true);
}
