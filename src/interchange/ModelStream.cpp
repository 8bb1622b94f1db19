/*
 * Turns an extracted model into a flat binary stream and back. The stream is a header (magic, four
 * counts, the declared up axis) followed by textures, materials, polygons and lights in that
 * order. Writer stores each field as its raw in-memory bytes and Reader reads them back, so
 * EncodeModel and the Take functions must keep exactly the same field order. Decoding bounds the
 * header counts against the bytes left before it allocates anything, then checks each record as it
 * reads it. DecodeModel hands back an empty model on any failure.
 */
#include "interchange/ModelStream.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "interchange/ModelRead.h"

namespace {
// Corners are copied as raw blocks of eight floats, so Vertex must have no padding and must be
// copyable byte for byte. TakeCorners relies on this.
static_assert(sizeof(Vertex) == 8 * sizeof(float) && std::is_trivially_copyable_v<Vertex>);

constexpr uint32_t Magic = 0x324D524E;  // "NRM2"
constexpr size_t MaxMaterials = 1 << 16;
constexpr size_t CornerBytes = sizeof(Vertex);
// The fewest bytes each record takes, so no count can ask for more room than the stream holds.
constexpr size_t SmallestTextureBytes = 2 * sizeof(uint32_t) + 1;
// The name's length prefix, a Material's size, the texture index and the two-sided byte, with the
// name counted as empty.
constexpr size_t SmallestMaterialBytes = sizeof(uint32_t) + sizeof(Material) + sizeof(int32_t) + 1;
// Material index, corner-count byte and three corners, since a triangle is the smallest polygon
// the stream allows.
constexpr size_t SmallestPolyBytes = sizeof(int32_t) + 1 + 3 * CornerBytes;
// One byte for the kind, then fourteen floats: position, direction and colour at three each, three
// weakening factors and two cone angles.
constexpr size_t SmallestLightBytes = 1 + 14 * sizeof(float);
// The upper bound TakeMaterial accepts for a material's power.
constexpr float MaxPower = 1000;
// Bounds of a light's colour (intensity folded in) and of its weakening factors: far above any
// real light, low enough that the scene's arithmetic stays finite.
constexpr float MaxLightColor = 1e9f;
constexpr float MaxLightFactor = 1e9f;
constexpr float PiF = 3.14159265f;

// Take moves the buffer out, so it is meant to be called once, when writing is finished.
class Writer {
public:
    explicit Writer(size_t expected) { bytes_.reserve(expected); }
    template <typename T>
    void Put(const T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    // Text is written as a 32-bit length followed by its bytes, with no terminator.
    // Reader::TakeText reads that layout back.
    void PutText(const std::string& text) {
        Put(static_cast<uint32_t>(text.size()));
        bytes_ += text;
    }
    std::string Take() { return std::move(bytes_); }

private:
    std::string bytes_;
};

// Reads from a view it does not own, so the stream must outlive the reader. Each read checks the
// remaining bytes first and returns false instead of reading past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    template <typename T>
    bool Take(T& value) {
        static_assert(std::is_trivially_copyable_v<T>);
        if (Left() < sizeof value) return false;
        std::memcpy(&value, bytes_.data() + pos_, sizeof value);
        pos_ += sizeof value;
        return true;
    }
    bool TakeText(std::string& text, size_t limit) {
        uint32_t size = 0;
        // Checking against Left() keeps the copy inside the view. A limit of 0 lets the caller
        // require empty text.
        if (!Take(size) || size > limit || size > Left()) return false;
        text.assign(bytes_.data() + pos_, size);
        pos_ += size;
        return true;
    }
    bool TakeCorners(Vertex* corners, size_t count) {
        // Callers pass a count of 3 or 4, so the product stays small.
        if (Left() < count * CornerBytes) return false;
        std::memcpy(static_cast<void*>(corners), bytes_.data() + pos_, count * CornerBytes);
        pos_ += count * CornerBytes;
        return true;
    }
    size_t Left() const { return bytes_.size() - pos_; }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

bool Finite(const Vertex& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.nx) &&
           std::isfinite(v.ny) && std::isfinite(v.nz) && std::isfinite(v.tu) && std::isfinite(v.tv);
}

bool In01(float v) { return v >= 0 && v <= 1; }  // false for NaN too
bool In01(const Color4& c) { return In01(c.r) && In01(c.g) && In01(c.b) && In01(c.a); }

bool TakeFlag(Reader& in, bool& flag) {
    uint8_t byte = 0;
    // Only 0 and 1 are accepted, so a stray byte cannot pass as true.
    if (!in.Take(byte) || byte > 1) return false;
    flag = byte != 0;
    return true;
}

bool TakeTexture(Reader& in, ModelTextureRef& texture) {
    // A texture that is not embedded must carry zero image bytes, because its limit is then 0.
    return in.TakeText(texture.name, MaxModelNameBytes) && TakeFlag(in, texture.embedded) &&
           in.TakeText(texture.bytes, texture.embedded ? MaxModelFileBytes : 0);
}

bool TakeMaterial(Reader& in, size_t textureCount, ModelMaterial& m) {
    Material& c = m.material;
    // The fields are read first and range-checked afterwards, and && stops at the first failure.
    // The texture index may be -1 or an index into the texture table, which has already been read.
    return in.TakeText(m.name, MaxModelNameBytes) && in.Take(c.diffuse) && in.Take(c.ambient) &&
           in.Take(c.specular) && in.Take(c.emissive) && in.Take(c.power) && In01(c.diffuse) &&
           In01(c.ambient) && In01(c.specular) && In01(c.emissive) && c.power >= 0 &&
           c.power <= MaxPower && in.Take(m.texture) && m.texture >= -1 &&
           m.texture < static_cast<int64_t>(textureCount) && TakeFlag(in, m.twoSided);
}

bool TakePoly(Reader& in, size_t materialCount, ModelPoly& p) {
    uint8_t corners = 0;
    // Material -1 is accepted; any other value must index the material table. Only as many corners
    // as declared are copied.
    if (!in.Take(p.material) || p.material < -1 ||
        p.material >= static_cast<int64_t>(materialCount) || !in.Take(corners) ||
        (corners != 3 && corners != 4) || !in.TakeCorners(p.corner, corners))
        return false;
    p.triangle = corners == 3;
    // The same poly object is reused across the loop in TakeModel. Repeating the first corner
    // keeps a triangle's unused fourth corner from holding data left over from the previous quad,
    // and lets the finiteness loop check all four corners.
    if (p.triangle) p.corner[3] = p.corner[0];
    for (const Vertex& v : p.corner)
        if (!Finite(v)) return false;
    return true;
}

bool InRange(float v, float low, float high) { return v >= low && v <= high; }  // NaN: false
bool InRange(const Vec3& v, float low, float high) {
    return InRange(v.x, low, high) && InRange(v.y, low, high) && InRange(v.z, low, high);
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Computed in double and allowed to differ from 1 by less than 0.001. For example, (0.6, 0.8, 0)
// gives a length of exactly 1.
bool UnitLength(const Vec3& v) {
    const double length = std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
    return std::abs(length - 1) < 1e-3;
}

// Point lights skip the direction length test. Each weakening factor may be 0 but their sum must
// be positive. Both cones lie within 0 to π, and the outer cone is never narrower than the inner
// one.
bool ValidLight(const ModelLight& l) {
    const bool knownKind = l.kind == ModelLightKind::Point || l.kind == ModelLightKind::Spot ||
                           l.kind == ModelLightKind::Directional;
    const bool weakening =
        InRange(l.constant, 0, MaxLightFactor) && InRange(l.linear, 0, MaxLightFactor) &&
        InRange(l.quadratic, 0, MaxLightFactor) && l.constant + l.linear + l.quadratic > 0;
    const bool cones = InRange(l.innerCone, 0, PiF) && InRange(l.outerCone, l.innerCone, PiF);
    return knownKind && Finite(l.position) && Finite(l.direction) &&
           (l.kind == ModelLightKind::Point || UnitLength(l.direction)) &&
           InRange(l.color, 0, MaxLightColor) && weakening && cones;
}

bool TakeLight(Reader& in, ModelLight& l) {
    // Every field is read before ValidLight judges the light as a whole.
    return in.Take(l.kind) && in.Take(l.position) && in.Take(l.direction) && in.Take(l.color) &&
           in.Take(l.constant) && in.Take(l.linear) && in.Take(l.quadratic) &&
           in.Take(l.innerCone) && in.Take(l.outerCone) && ValidLight(l);
}

bool TakeModel(Reader& in, ExtractedModel& model) {
    uint32_t magic = 0, textures = 0, materials = 0, polys = 0, lights = 0;
    uint8_t up = 0;
    // The counts are bounded first, then the smallest possible size of all records together must
    // fit in the bytes left, so a forged count fails before any resize. For example, 10 polygons
    // need at least 10 × (4 + 1 + 96) = 1010 bytes.
    if (!in.Take(magic) || magic != Magic || !in.Take(textures) || !in.Take(materials) ||
        !in.Take(polys) || !in.Take(lights) || !in.Take(up) || textures > MaxMaterials ||
        materials > MaxMaterials || polys > MaxModelFaces || lights > MaxModelLights ||
        up > uint8_t(DeclaredUp::Z) ||
        textures * SmallestTextureBytes + materials * SmallestMaterialBytes +
                polys * SmallestPolyBytes + lights * SmallestLightBytes >
            in.Left())
        return false;
    model.declaredUp = DeclaredUp(up);
    model.textures.resize(textures);
    for (ModelTextureRef& t : model.textures)
        if (!TakeTexture(in, t)) return false;
    model.materials.resize(materials);
    for (ModelMaterial& m : model.materials)
        if (!TakeMaterial(in, textures, m)) return false;
    model.polys.reserve(polys);
    // One poly is reused for every record: TakePoly sets its material, triangle flag and all four
    // corners each time.
    ModelPoly poly;
    for (uint32_t i = 0; i < polys; ++i) {
        if (!TakePoly(in, materials, poly)) return false;
        model.polys.push_back(poly);
    }
    model.lights.resize(lights);
    for (ModelLight& l : model.lights)
        if (!TakeLight(in, l)) return false;
    // Trailing bytes mean the stream does not match its header, so they fail the decode.
    return in.Left() == 0;
}
}  // namespace

std::string EncodeModel(const ExtractedModel& model) {
    // Only an estimate: the header plus every polygon at quad size. Texture, material and light
    // bytes may grow the buffer further.
    Writer out(16 + model.polys.size() * (SmallestPolyBytes + CornerBytes));
    out.Put(Magic);
    out.Put(static_cast<uint32_t>(model.textures.size()));
    out.Put(static_cast<uint32_t>(model.materials.size()));
    out.Put(static_cast<uint32_t>(model.polys.size()));
    out.Put(static_cast<uint32_t>(model.lights.size()));
    out.Put(static_cast<uint8_t>(model.declaredUp));
    for (const ModelTextureRef& t : model.textures) {
        out.PutText(t.name);
        out.Put(static_cast<uint8_t>(t.embedded));
        out.PutText(t.bytes);
    }
    for (const ModelMaterial& m : model.materials) {
        out.PutText(m.name);
        const Material& c = m.material;
        out.Put(c.diffuse), out.Put(c.ambient), out.Put(c.specular), out.Put(c.emissive);
        out.Put(c.power);
        out.Put(m.texture);
        out.Put(static_cast<uint8_t>(m.twoSided));
    }
    for (const ModelPoly& p : model.polys) {
        out.Put(p.material);
        const uint8_t corners = p.triangle ? 3 : 4;
        out.Put(corners);
        // Only the used corners are written; TakePoly rebuilds a triangle's copy of the first
        // corner on read.
        for (uint8_t k = 0; k < corners; ++k) out.Put(p.corner[k]);
    }
    for (const ModelLight& l : model.lights) {
        out.Put(l.kind), out.Put(l.position), out.Put(l.direction), out.Put(l.color);
        out.Put(l.constant), out.Put(l.linear), out.Put(l.quadratic);
        out.Put(l.innerCone), out.Put(l.outerCone);
    }
    return out.Take();
}

bool DecodeModel(std::string_view stream, ExtractedModel& model, std::string& reason) {
    Reader in(stream);
    // Cleared first so nothing from an earlier model survives a partial read, and cleared again on
    // failure so the caller never sees half a model.
    model = {};
    if (!TakeModel(in, model)) {
        model = {};
        reason = "The model's reader gave damaged data.";
        return false;
    }
    // A stream that decodes cleanly but holds no polygons is still refused, with its own reason.
    if (model.polys.empty()) {
        reason = NoFacesReason;
        return false;
    }
    return true;
}
