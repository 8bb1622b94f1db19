/*
 * Reads and writes the texture and material library files in the files' notation. A file is a
 * 16-bit count followed by that many entries. Reading keeps at most the table's size, records how
 * many more the count declared, and refuses the whole file when any kept entry fails. Writing cuts
 * the list to the table's size the same way, writes the count, then writes each entry as a quoted
 * name line followed by its numbers. The file forms read through NotationReader::OfFile, and the
 * Parse forms read from text in memory.
 */
#include "appearance/LibraryFiles.h"

#include <algorithm>
#include <cassert>
#include <utility>

#include "scene/AppFolder.h"
#include "scene/PackedColor.h"
#include "scene/SceneFiles.h"

namespace {
// The declared count, or false when it is missing, not a number or negative.
bool ReadCount(NotationReader& in, int16_t& count) { return in.ReadInt16(count) && count >= 0; }

// Reads the name, then red, green and blue as floats packed into one colour. A failure partway
// leaves the entry half filled, and the caller then discards it along with the file.
bool ReadTexture(NotationReader& in, LibTexture& texture) {
    float r = 0, g = 0, b = 0;
    if (!in.ReadString(texture.name)) return false;
    if (!(in.ReadFloat(r) && in.ReadFloat(g) && in.ReadFloat(b))) return false;
    texture.color = PackTextureColor(r, g, b);
    return true;
}

// Alpha comes first, then red, green and blue; WriteColor keeps the same order so that a written
// colour reads back.
bool ReadColor(NotationReader& in, Color4& c) {
    return in.ReadFloat(c.a) && in.ReadFloat(c.r) && in.ReadFloat(c.g) && in.ReadFloat(c.b);
}

void WriteColor(NotationWriter& out, const Color4& c) {
    out.WriteFloat(c.a);
    out.WriteFloat(c.r);
    out.WriteFloat(c.g);
    out.WriteFloat(c.b);
}

// A name between double quotes. A name read from a file reads back as itself even with a double
// quote inside (the reader ends a name only at a quote followed by a separator), so it is written
// back unchanged; names a person enters are refused where they are typed unless they
// NotationCanCarry.
void AppendName(std::string& text, const std::string& name) {
    // The name goes raw between quotes and its line ends with CRLF, so it must hold no line break.
    assert(name.find_first_of("\r\n") == std::string::npos);
    text += '"';
    text += name;
    text += "\"\r\n";
}

void WriteMaterialValues(NotationWriter& out, const Material& material) {
    WriteColor(out, material.ambient);
    WriteColor(out, material.diffuse);
    WriteColor(out, material.emissive);
    out.WriteFloat(material.power);
    WriteColor(out, material.specular);
}

// Caps the list at the capacity, so the count written always matches the entries that follow it.
template <typename Entry>
size_t Capped(const std::vector<Entry>& entries, int16_t capacity) {
    return std::min(entries.size(), static_cast<size_t>(capacity));
}
}  // namespace

namespace {
std::optional<TextureLibraryFile> ReadTextures(NotationReader& in) {
    int16_t count = 0;
    if (!ReadCount(in, count)) return std::nullopt;
    TextureLibraryFile file;
    // Entries past the table's size are never read: if the table took 100, a count of 130 reads
    // 100 entries and sets leftOut to 30. Whatever follows those entries in the text is ignored.
    const int16_t kept = std::min(count, MaxLibTextures);
    file.leftOut = count - kept;
    file.textures.resize(static_cast<size_t>(kept));
    // One short or malformed entry refuses the whole file, not just that entry.
    for (LibTexture& texture : file.textures)
        if (!ReadTexture(in, texture)) return std::nullopt;
    return file;
}

std::optional<MaterialLibraryFile> ReadMaterials(NotationReader& in) {
    int16_t count = 0;
    if (!ReadCount(in, count)) return std::nullopt;
    MaterialLibraryFile file;
    const int16_t kept = std::min(count, MaxLibMaterials);
    file.leftOut = count - kept;
    file.materials.resize(static_cast<size_t>(kept));
    for (LibMaterial& entry : file.materials)
        if (!ReadMaterial(in, entry.name, entry.material)) return std::nullopt;
    return file;
}

// A library read from its file piece by piece, only as far as its entries go; nothing when the
// file cannot be read that far.
template <typename Read>
auto ReadLibraryFile(const std::string& path, Read read)
    -> decltype(read(std::declval<NotationReader&>())) {
    NotationReader in = NotationReader::OfFile(path);
    if (!in.Opened()) return std::nullopt;
    auto file = read(in);
    // Checks the reader's failed state as well, so a failure the reader recorded refuses the file
    // even when the entry reads returned a result.
    if (in.Failed()) return std::nullopt;
    return file;
}
}  // namespace

// Reads the same layout from text in memory; here the reader's failed state is not checked
// afterwards.
std::optional<TextureLibraryFile> ParseTextureLibrary(std::string text) {
    NotationReader in(std::move(text));
    return ReadTextures(in);
}

std::optional<MaterialLibraryFile> ParseMaterialLibrary(std::string text) {
    NotationReader in(std::move(text));
    return ReadMaterials(in);
}

std::optional<TextureLibraryFile> ReadTextureLibrary(const std::string& path) {
    return ReadLibraryFile(path, ReadTextures);
}

std::optional<MaterialLibraryFile> ReadMaterialLibrary(const std::string& path) {
    return ReadLibraryFile(path, ReadMaterials);
}

std::string TextureLibraryText(const std::vector<LibTexture>& textures) {
    const size_t count = Capped(textures, MaxLibTextures);
    NotationWriter head;
    head.WriteInt16(static_cast<int16_t>(count));
    std::string text = head.TakeText();
    // Each name is appended straight to the text, while its numbers go through a fresh writer, so
    // every entry is a name line followed by its numbers.
    for (size_t i = 0; i < count; ++i) {
        const LibTexture& texture = textures[i];
        AppendName(text, texture.name);
        NotationWriter out;
        out.WriteFloat(TextureColorRed(texture.color));
        out.WriteFloat(TextureColorGreen(texture.color));
        out.WriteFloat(TextureColorBlue(texture.color));
        text += out.Text();
    }
    return text;
}

std::string MaterialLibraryText(const std::vector<LibMaterial>& materials) {
    const size_t count = Capped(materials, MaxLibMaterials);
    NotationWriter head;
    head.WriteInt16(static_cast<int16_t>(count));
    std::string text = head.TakeText();
    for (size_t i = 0; i < count; ++i) {
        AppendName(text, materials[i].name);
        NotationWriter out;
        WriteMaterialValues(out, materials[i].material);
        text += out.Text();
    }
    return text;
}

bool WriteTextureLibrary(const std::string& path, const std::vector<LibTexture>& textures) {
    return ReplaceFile(path, TextureLibraryText(textures));
}

bool WriteMaterialLibrary(const std::string& path, const std::vector<LibMaterial>& materials) {
    return ReplaceFile(path, MaterialLibraryText(materials));
}

void WriteMaterial(NotationWriter& out, const std::string& name, const Material& material) {
    out.WriteString(name);
    WriteMaterialValues(out, material);
}

// Uses the same order as WriteMaterialValues: ambient, diffuse, emissive, power, specular. The
// chain stops at the first value that fails.
bool ReadMaterial(NotationReader& in, std::string& name, Material& material) {
    return in.ReadString(name) && ReadColor(in, material.ambient) &&
           ReadColor(in, material.diffuse) && ReadColor(in, material.emissive) &&
           in.ReadFloat(material.power) && ReadColor(in, material.specular);
}

std::string TextureBitmapPath(const std::string& name) {
    // A name that is not a plain file name gives an empty path instead of a search in the Textures
    // folder.
    if (!IsPlainFileName(name)) return {};
    return FindInFolder(TexturesFolder(), name);
}

float TextureColorRed(uint32_t color) { return ColorGetRed(color); }
float TextureColorGreen(uint32_t color) { return ColorGetGreen(color); }
float TextureColorBlue(uint32_t color) { return ColorGetBlue(color); }

uint32_t PackTextureColor(float red, float green, float blue) {
    return CreateColorRGB(red, green, blue);
}
