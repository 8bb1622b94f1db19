// The stream the model's reader program hands back: a model goes through it whole, and a stream
// that is damaged or out of bounds is refused before anything is built from it.
#include "interchange/ModelStream.h"
#include "interchange/TextureStream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {
// Every corner gets the same normal (0, 0, 1), so corners differ only in position and texture
// coordinates, which default to zero for the untextured triangle.
Vertex V(float x, float y, float z, float tu = 0, float tv = 0) {
    Vertex v;
    v.x = x, v.y = y, v.z = z, v.nx = 0, v.ny = 0, v.nz = 1, v.tu = tu, v.tv = tv;
    return v;
}

// A textured quad and an untextured triangle, with two materials and an embedded texture.
ExtractedModel SmallModel() {
    ExtractedModel m;
    ModelPoly quad;
    // The corners run around the unit square with texture coordinates equal to their x and y, so a
    // swapped corner or coordinate shows up in the bitwise comparison after the round trip.
    quad.corner[0] = V(0, 0, 0, 0, 0), quad.corner[1] = V(1, 0, 0, 1, 0);
    quad.corner[2] = V(1, 1, 0, 1, 1), quad.corner[3] = V(0, 1, 0, 0, 1);
    quad.material = 0;
    ModelPoly tri;
    tri.corner[0] = V(2, 0, 0), tri.corner[1] = V(3, 0, 0), tri.corner[2] = V(3, 1, 0);
    // A triangle still has four corner slots and the round trip compares all four bit for bit, so
    // the unused fourth slot is given the first corner's values rather than left as built.
    tri.corner[3] = tri.corner[0];
    tri.triangle = true;
    // Material numbers index m.materials: 0 is wood and 1 is plain, both inside the two-entry
    // table; the refusal cases push them to 2 to step outside it.
    tri.material = 1;
    m.polys = {quad, tri};
    ModelMaterial wood;
    wood.name = "wood";
    wood.material.diffuse = {0.8f, 0.5f, 0.2f, 0.25f};
    wood.material.power = 20;
    // Texture 0 is the first entry of m.textures, the embedded one, so wood's texture goes through
    // the embedded path.
    wood.texture = 0;
    ModelMaterial plain;
    plain.name = "plain";
    plain.twoSided = true;
    m.materials = {wood, plain};
    // The embedded texture's bytes are built with an explicit length of 7, so they are taken by
    // count; the second texture is named only and carries no bytes, and the round trip checks that
    // each keeps its embedded flag.
    m.textures = {{"*0", true, std::string("\x89PNG...", 7)}, {"bark.png", false, {}}};
    ModelLight spot;
    spot.kind = ModelLightKind::Spot;
    spot.position = {1, 2, 3};
    spot.direction = {0, -1, 0};
    spot.color = {2, 1, 0.5f};
    spot.innerCone = 0.4f, spot.outerCone = 1.2f;
    // The second light is left as ModelLight builds it; the round trip expects its kind back as
    // Point, and the spot's quadratic comes back as 1 though it is never set here.
    m.lights = {spot, ModelLight{}};
    m.declaredUp = DeclaredUp::Z;
    return m;
}

// memcmp compares raw bytes, so a float that changes only in its bits (0 against -0, say) counts
// as different: the stream must carry each vertex exactly, not just to an equal value.
bool SameBits(const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(ModelStreamTest, AModelGoesThroughTheStreamWhole) {
    const ExtractedModel sent = SmallModel();
    ExtractedModel got;
    std::string reason;
    // ASSERT stops the test on a failed decode, before the size checks and indexing below, and
    // prints the decoder's reason.
    ASSERT_TRUE(DecodeModel(EncodeModel(sent), got, reason)) << reason;
    ASSERT_EQ(got.polys.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(got.polys[i].triangle, sent.polys[i].triangle);
        EXPECT_EQ(got.polys[i].material, sent.polys[i].material);
        for (int k = 0; k < 4; ++k)
            EXPECT_TRUE(SameBits(got.polys[i].corner[k], sent.polys[i].corner[k])) << i << k;
    }
    ASSERT_EQ(got.materials.size(), 2u);
    EXPECT_EQ(got.materials[0].name, "wood");
    EXPECT_EQ(got.materials[0].material.diffuse, sent.materials[0].material.diffuse);
    EXPECT_EQ(got.materials[0].material.power, 20);
    EXPECT_EQ(got.materials[0].texture, 0);
    EXPECT_TRUE(got.materials[1].twoSided);
    ASSERT_EQ(got.textures.size(), 2u);
    EXPECT_TRUE(got.textures[0].embedded);
    EXPECT_EQ(got.textures[0].bytes, sent.textures[0].bytes);
    EXPECT_FALSE(got.textures[1].embedded);
    EXPECT_EQ(got.textures[1].name, "bark.png");
    ASSERT_EQ(got.lights.size(), 2u);
    const ModelLight& spot = got.lights[0];
    EXPECT_EQ(spot.kind, ModelLightKind::Spot);
    // The Vec3 braces sit inside parentheses because the macro would otherwise split its arguments
    // at their commas.
    EXPECT_EQ(spot.position, (Vec3{1, 2, 3}));
    EXPECT_EQ(spot.direction, (Vec3{0, -1, 0}));
    EXPECT_EQ(spot.color, (Vec3{2, 1, 0.5f}));
    EXPECT_EQ(spot.quadratic, 1);
    EXPECT_EQ(spot.innerCone, 0.4f);
    EXPECT_EQ(spot.outerCone, 1.2f);
    EXPECT_EQ(got.lights[1].kind, ModelLightKind::Point);
    EXPECT_EQ(got.declaredUp, DeclaredUp::Z);
}

// The stream's layout where a case patches it: the header's counts and the declared up axis, then
// (without textures and materials) the first polygon's material and its number of corners.
constexpr size_t PolyCountAt = 12;
constexpr size_t LightCountAt = 16;
constexpr size_t UpAxisAt = 20;
// These offsets hold only for a stream laid out as plain below, which has no textures or
// materials, so every Patched case starts from plain.
constexpr size_t CornerCountAt = 25;

// Overwrites size bytes at offset at with the raw bytes of value in the machine's own byte order;
// at plus size must lie inside stream, and the changed copy is returned so one base stream serves
// many cases.
std::string Patched(std::string stream, size_t at, const void* value, size_t size) {
    std::memcpy(stream.data() + at, value, size);
    return stream;
}

TEST(ModelStreamTest, ADamagedOrOutOfBoundsStreamIsRefused) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case starts from the valid SmallModel and changes one field before encoding, so the
    // refusal can come only from that field.
    const auto changed = [](const std::function<void(ExtractedModel&)>& change) {
        ExtractedModel m = SmallModel();
        change(m);
        return EncodeModel(m);
    };
    ExtractedModel bare;
    bare.polys = SmallModel().polys;
    // With the material table left empty, both polygons get -1 instead of 0 and 1, which would
    // point outside it.
    bare.polys[0].material = bare.polys[1].material = -1;
    const std::string plain = EncodeModel(bare);
    // A polygon count far beyond what the bytes of plain hold; the stream is refused, and the
    // check that got stays empty shows no polygons were built for it.
    const uint32_t manyPolys = 4'000'000;
    // Five corners is one more than the four slots of ModelPoly::corner; these values are patched
    // in as single bytes.
    const uint8_t fiveCorners = 5, unknownAxis = 3;
    const uint32_t tooManyLights = 1001;
    struct Case {
        const char* what;
        std::string stream;
    };
    const Case cases[] = {
        {"a coordinate that is no number", changed([&](auto& m) { m.polys[1].corner[2].y = nan; })},
        {"an infinite normal", changed([](auto& m) {
             // An infinite normal is refused just as a NaN coordinate is, so the check covers
             // normals as well as positions.
             m.polys[0].corner[1].nx = std::numeric_limits<float>::infinity();
         })},
        {"a material outside the table", changed([](auto& m) { m.polys[1].material = 2; })},
        {"a texture outside the table", changed([](auto& m) { m.materials[0].texture = 2; })},
        {"a colour above 1", changed([](auto& m) { m.materials[1].material.specular.g = 1.5f; })},
        {"a negative power", changed([](auto& m) { m.materials[0].material.power = -1; })},
        {"bytes after the end", plain + "x"},
        {"more polygons than the bytes hold",
         Patched(plain, PolyCountAt, &manyPolys, sizeof manyPolys)},
        {"a polygon of five corners",
         Patched(plain, CornerCountAt, &fiveCorners, sizeof fiveCorners)},
        {"another kind of stream", "NRM1" + plain.substr(4)},
        {"a light of no known kind",
         changed([](auto& m) { m.lights[1].kind = ModelLightKind(4); })},
        {"a light at no number", changed([&](auto& m) { m.lights[0].position.z = nan; })},
        {"a negative light colour", changed([](auto& m) { m.lights[0].color.y = -0.1f; })},
        {"a light that never weakens to a number",
         changed([](auto& m) { m.lights[1].constant = m.lights[1].quadratic = 0; })},
        {"a negative weakening", changed([](auto& m) { m.lights[0].linear = -1; })},
        {"a spot's inner cone wider than its outer",
         changed([](auto& m) { m.lights[0].innerCone = 1.3f; })},
        {"a cone wider than half a turn", changed([](auto& m) { m.lights[0].outerCone = 3.2f; })},
        {"a spot without a direction", changed([](auto& m) {
             // A zero direction is refused for a spot, which needs one to point its cone.
             m.lights[0].direction = {0, 0, 0};
         })},
        {"more lights than the scene takes",
         Patched(plain, LightCountAt, &tooManyLights, sizeof tooManyLights)},
        {"an up axis of no kind", Patched(plain, UpAxisAt, &unknownAxis, sizeof unknownAxis)},
    };
    for (const Case& c : cases) {
        ExtractedModel got;
        std::string reason;
        // Every kind of damage gives one and the same reason.
        EXPECT_FALSE(DecodeModel(c.stream, got, reason)) << c.what;
        EXPECT_EQ(reason, "The model's reader gave damaged data.") << c.what;
        // On refusal got keeps no polygons or materials, so a refused stream leaves no partial
        // model behind.
        EXPECT_TRUE(got.polys.empty() && got.materials.empty()) << c.what;
    }
    // Cut off anywhere, the stream is refused.
    const std::string whole = EncodeModel(SmallModel());
    // Every proper prefix, from zero bytes up to one short of the whole, is tried, so there is no
    // cut point at which a shortened stream passes.
    for (size_t size = 0; size < whole.size(); ++size) {
        ExtractedModel got;
        std::string reason;
        EXPECT_FALSE(DecodeModel(std::string_view(whole).substr(0, size), got, reason)) << size;
    }
    ExtractedModel empty, got;
    std::string reason;
    // A model with no faces encodes but is refused on decoding, with its own reason rather than
    // the damaged-data one.
    EXPECT_FALSE(DecodeModel(EncodeModel(empty), got, reason));
    EXPECT_EQ(reason, "The model holds no faces.");
}

// Where the first picture's width lies: after the head, the index, the flag and the name.
constexpr size_t WidthAt = 8 + 4 + 1 + 4 + 15;

// Fills every texel with one colour whose alpha is 40, in an ARGB format, so the comparison after
// decoding covers alpha too; the name is always the 15-character Crate_BaseColor, which WidthAt
// counts on.
DecodedTexture Picture(uint32_t index, int width, int height) {
    DecodedTexture t;
    t.index = index;
    t.name = "Crate_BaseColor";
    t.image = QImage(width, height, QImage::Format_ARGB32);
    t.image.fill(qRgba(10, 20, 30, 40));
    return t;
}

TEST(TextureStreamTest, PicturesAndReasonsGoThroughWholeAndDamagedStreamsAreRefused) {
    // A texture that could not be read travels as its index, its name and a reason, with no image.
    DecodedTexture missing;
    missing.index = 2;
    missing.name = "wall.png";
    missing.why = "there is no such file in the model's folder";
    const std::vector<DecodedTexture> textures = {Picture(0, 3, 2), missing};
    const std::string plain = EncodeTextures(textures);
    std::vector<DecodedTexture> got;
    std::string reason;
    // 3 is the number of the model's textures and 4 the largest side allowed: indexes 0 and 2 are
    // below 3, and the 3 by 2 picture stays within 4.
    ASSERT_TRUE(DecodeTextures(plain, 3, 4, got, reason)) << reason;
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "Crate_BaseColor");
    EXPECT_EQ(got[0].image, textures[0].image);
    // The reason-only entry comes back with a null image.
    EXPECT_TRUE(got[1].image.isNull());
    EXPECT_EQ(got[1].why, missing.why);

    struct Case {
        const char* what;
        std::string stream;
        size_t textureCount;
        int maxSide;
    };
    // Worked against the first decode: a count of 2 puts index 2 out of range, a largest side of 2
    // is below the width 3, and the zeroed width leaves a picture with no texels.
    const Case cases[] = {
        {"an index outside the model's textures", plain, 2, 4},
        {"a side over the largest asked for", plain, 3, 2},
        {"a texture given twice", EncodeTextures({Picture(1, 1, 1), Picture(1, 1, 1)}), 3, 4},
        {"a picture of no texels",
         EncodeTextures({Picture(0, 1, 1)}).replace(WidthAt, 4, std::string(4, '\0')), 3, 4},
        {"bytes after the end", plain + "x", 3, 4},
        {"another kind of stream", "XXXX" + plain.substr(4), 3, 4},
    };
    // got still holds the two entries of the first decode, so expecting it empty shows that a
    // refusal clears the vector rather than keeping old entries; reason is reused the same way.
    for (const Case& c : cases) {
        EXPECT_FALSE(DecodeTextures(c.stream, c.textureCount, c.maxSide, got, reason)) << c.what;
        EXPECT_EQ(reason, "The model's reader gave damaged data.") << c.what;
        EXPECT_TRUE(got.empty()) << c.what;
    }
    // As for the model stream, each shorter prefix of a valid stream is refused.
    for (size_t size = 0; size < plain.size(); ++size)
        EXPECT_FALSE(DecodeTextures(std::string_view(plain).substr(0, size), 3, 4, got, reason))
            << size;
}
}  // namespace
