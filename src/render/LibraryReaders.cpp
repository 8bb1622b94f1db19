/*
 * Reads the texture and material library records from a NotationReader, field by field in file
 * order. Each reader first takes a 16-bit count and then reads that many records, so a count below
 * 1 reads no records.
 */
#include "render/LibraryReaders.h"

#include <algorithm>

namespace {
void ReadMaterial(NotationReader& in, Material& m) {
    std::string name;
    // The name is read to keep the reader in step with the file, but the material does not keep
    // it.
    in.ReadString(name);
    for (Color4* c : {&m.ambient, &m.diffuse, &m.emissive}) {
        in.ReadFloat(c->a);
        in.ReadFloat(c->r);
        in.ReadFloat(c->g);
        in.ReadFloat(c->b);
    }
    in.ReadFloat(m.power);
    in.ReadFloat(m.specular.a);
    in.ReadFloat(m.specular.r);
    in.ReadFloat(m.specular.g);
    in.ReadFloat(m.specular.b);
}
}  // namespace

std::vector<TextureLibraryEntry> ReadTextureLibrary(NotationReader& in) {
    int16_t count = 0;
    in.ReadInt16(count);
    // Clamping before the cast keeps a negative count from becoming a huge size_t length.
    std::vector<TextureLibraryEntry> entries(static_cast<size_t>(std::max<int16_t>(count, 0)));
    for (TextureLibraryEntry& e : entries) {
        in.ReadString(e.name);
        in.ReadFloat(e.r);
        in.ReadFloat(e.g);
        in.ReadFloat(e.b);
    }
    return entries;
}

int16_t ReadMaterialLibrary(NotationReader& in, Material* slots, int16_t capacity) {
    int16_t count = 0;
    in.ReadInt16(count);
    count = std::clamp<int16_t>(count, 0, capacity);  // never past the table
    for (int16_t i = 0; i < count; ++i) ReadMaterial(in, slots[i]);
    return count;
}
