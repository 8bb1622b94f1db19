/*
 * Turns the gathered scene data into file contents (binary glTF, glTF with a separate .bin and PNG
 * images, or OBJ with its MTL and PNG images) and then writes them after asking the user.
 * BuildExport gathers the data and hands it to GltfBuilder or BuildObj, which return name and
 * bytes pairs with the chosen file first. WriteExport relies on that order: it checks the names
 * for a clash and for paths it must refuse, asks before each replacement, and only then passes
 * everything to WriteAllOrNothing. GltfBuilder fills one tinygltf model whose single buffer is
 * shared by every view, so each index of an image, texture, material, accessor or node is its push
 * order. Every position, normal and light direction goes through Depth, so triangles keep their
 * corner order.
 */
#include "interchange/ExportScene.h"

#include <tiny_gltf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <streambuf>

#include "interchange/ExportGather.h"
#include "interchange/ExportWrite.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"

namespace {
namespace fs = std::filesystem;

// The scene is left-handed (the 3D device's axes), glTF and OBJ right-handed: the depth mirrors.
// A mirror turns the scene's clockwise front into the counter-clockwise front of these formats,
// so corners keep their order.
float Depth(float z) { return -z; }

// A zero vector marks a corner stored without a normal; the writers then fall back to a face
// normal (glTF) or a zero normal (OBJ).
bool HasNormal(const Vertex& v) { return v.nx != 0 || v.ny != 0 || v.nz != 0; }

// Called only after HasNormal, so len is above zero; the result is in the mirrored axes like the
// positions.
std::array<float, 3> UnitNormal(const Vertex& v) {
    const float len = std::sqrt(v.nx * v.nx + v.ny * v.ny + v.nz * v.nz);
    return {v.nx / len, v.ny / len, Depth(v.nz) / len};
}

// The face normal of a written triangle, for corners that carry none beside corners that do.
std::array<float, 3> FaceNormal(const Vertex& a, const Vertex& b, const Vertex& c) {
    // The edges are taken after the mirror, so u × v follows the written corner order; a
    // degenerate triangle (zero or NaN length) gets straight up.
    const float ux = b.x - a.x, uy = b.y - a.y, uz = Depth(b.z) - Depth(a.z);
    const float vx = c.x - a.x, vy = c.y - a.y, vz = Depth(c.z) - Depth(a.z);
    float nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
    const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
    if (!(len > 0)) return {0, 1, 0};
    return {nx / len, ny / len, nz / len};
}

// NaN and infinities become 0 rather than passing through std::clamp.
float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }

// A file name as a relative URI: every byte but the unreserved letters, digits and "-._~"
// percent-encoded, so a name with "%", "#", "?" or spaces reads back as itself.
std::string UriOf(const std::string& name) {
    // Example: "a b#.png" becomes "a%20b%23.png", with the space 0x20 giving Hex[2] and Hex[0].
    static constexpr char Hex[] = "0123456789ABCDEF";
    std::string uri;
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            uri += c;
        } else {
            uri += '%';
            uri += Hex[byte >> 4];
            uri += Hex[byte & 0xF];
        }
    }
    return uri;
}

// Single use: Build moves model_ out, and data_ must outlive the builder because groups point into
// the scene's vertices.
class GltfBuilder {
public:
    explicit GltfBuilder(const ExportData& data) : data_(data) {
        model_.asset.version = "2.0";
        model_.asset.generator = "NorrikCAD";
        // One buffer and one scene are made up front; every view and node later refers to index 0.
        model_.buffers.emplace_back();
        model_.scenes.emplace_back();
        model_.defaultScene = 0;
    }

    tinygltf::Model Build(bool embedImages) {
        // Reserving the whole size first keeps data() stable in size terms and avoids regrowth
        // while views are appended.
        model_.buffers[0].data.reserve(BufferBytes(embedImages));
        AddImages(embedImages);
        tinygltf::Mesh mesh;
        for (const ExportGroup& g : data_.groups)
            if (!g.corners.empty()) mesh.primitives.push_back(Primitive(g));
        if (!mesh.primitives.empty()) {
            model_.meshes.push_back(std::move(mesh));
            tinygltf::Node node;
            node.mesh = 0;
            AddNode(std::move(node));
        }
        // Each light gets its own node after the mesh node, so node 0 is the mesh whenever there
        // are polygons.
        for (const Light& light : data_.lights) AddLight(light);
        return std::move(model_);
    }

private:
    // The buffer's size (every view rounded up to a multiple of 4), so it is made once.
    size_t BufferBytes(bool embedImages) const {
        size_t bytes = 0;
        if (embedImages)
            for (const ExportImage& img : data_.images) bytes += img.png.size() + 3;
        for (const ExportGroup& g : data_.groups) bytes += g.corners.size() * 8 * sizeof(float);
        return bytes;
    }

    // Room for `size` bytes at the end of the buffer (at a multiple of 4) as a new view: its
    // index, and where its bytes start.
    std::pair<int, size_t> NewView(size_t size, int target) {
        std::vector<unsigned char>& buffer = model_.buffers[0].data;
        // Rounds up to a multiple of 4 for float alignment: a buffer of 10 bytes puts the next
        // view at 12.
        const size_t offset = (buffer.size() + 3) / 4 * 4;
        buffer.resize(offset + size);
        tinygltf::BufferView view;
        view.buffer = 0;
        view.byteOffset = offset;
        view.byteLength = size;
        view.target = target;
        model_.bufferViews.push_back(view);
        return {static_cast<int>(model_.bufferViews.size() - 1), offset};
    }

    int AddView(const void* bytes, size_t size, int target) {
        const auto [view, offset] = NewView(size, target);
        std::memcpy(model_.buffers[0].data.data() + offset, bytes, size);
        return view;
    }

    // A float accessor over `count` elements of `components` each, written by fill(element,
    // values) straight into the buffer; with the bounds of each component when asked.
    template <typename Fill>
    int AddAccessor(size_t count, int type, size_t components, bool bounds, Fill fill) {
        // With 2 components only two of the three values are copied, and only those take part in
        // the bounds.
        const size_t stride = components * sizeof(float);
        const auto [view, offset] = NewView(count * stride, TINYGLTF_TARGET_ARRAY_BUFFER);
        unsigned char* at = model_.buffers[0].data.data() + offset;
        float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (size_t i = 0; i < count; ++i, at += stride) {
            float values[3];
            fill(i, values);
            std::memcpy(at, values, stride);
            // Bounds are asked for POSITION only, where glTF requires min and max.
            for (size_t c = 0; c < components && bounds; ++c) {
                low[c] = std::min(low[c], values[c]);
                high[c] = std::max(high[c], values[c]);
            }
        }
        tinygltf::Accessor a;
        a.bufferView = view;
        a.componentType = TINYGLTF_COMPONENT_TYPE_FLOAT;
        a.type = type;
        a.count = count;
        if (bounds) {
            a.minValues.assign(low, low + components);
            a.maxValues.assign(high, high + components);
        }
        model_.accessors.push_back(std::move(a));
        return static_cast<int>(model_.accessors.size() - 1);
    }

    void AddImages(bool embed) {
        for (const ExportImage& img : data_.images) {
            tinygltf::Image image;
            image.name = img.name;
            if (embed) {
                // Target 0 leaves the view without a vertex-buffer target, as image data has none.
                image.bufferView = AddView(img.png.data(), img.png.size(), 0);
                image.mimeType = "image/png";
            } else {
                image.uri = UriOf(img.name);
            }
            model_.images.push_back(std::move(image));
            tinygltf::Texture texture;
            // One texture per image in the same order, so an ExportGroup's image index is also its
            // texture index.
            texture.source = static_cast<int>(model_.images.size() - 1);
            model_.textures.push_back(texture);
        }
    }

    int MaterialFor(const ExportGroup& g) {
        tinygltf::Material m;
        Material source;  // an untextured polygon without material: white, opaque
        source.diffuse = {1, 1, 1, 0};
        if (g.material >= 0) {
            source = data_.materials[size_t(g.material)].material;
            m.name = data_.materials[size_t(g.material)].name;
        }
        // The diffuse alpha is read as transparency: a = 0.25 gives opacity 0.75 and, without a
        // texture, BLEND.
        const float opacity = 1 - Clamp01(source.diffuse.a);
        m.pbrMetallicRoughness.baseColorFactor = {Clamp01(source.diffuse.r),
                                                  Clamp01(source.diffuse.g),
                                                  Clamp01(source.diffuse.b), opacity};
        m.pbrMetallicRoughness.metallicFactor = 0;
        m.pbrMetallicRoughness.roughnessFactor = 1;
        m.emissiveFactor = {Clamp01(source.emissive.r), Clamp01(source.emissive.g),
                            Clamp01(source.emissive.b)};
        m.doubleSided = g.doubleSided;
        if (g.image >= 0) {
            m.pbrMetallicRoughness.baseColorTexture.index = g.image;
            // With a texture the alpha comes from the PNG, where texels of the transparency colour
            // carry alpha below the 0.5 cutoff.
            m.alphaMode = "MASK";  // the transparency colour's texels
            m.alphaCutoff = 0.5;
        } else {
            m.alphaMode = opacity < 1 ? "BLEND" : "OPAQUE";
        }
        model_.materials.push_back(std::move(m));
        return static_cast<int>(model_.materials.size() - 1);
    }

    tinygltf::Primitive Primitive(const ExportGroup& g) {
        const std::vector<const Vertex*>& corners = g.corners;
        const bool anyNormal = std::any_of(corners.begin(), corners.end(),
                                           [](const Vertex* v) { return HasNormal(*v); });
        tinygltf::Primitive p;
        p.mode = TINYGLTF_MODE_TRIANGLES;
        p.attributes["POSITION"] =
            AddAccessor(corners.size(), TINYGLTF_TYPE_VEC3, 3, true, [&](size_t i, float* out) {
                const Vertex& v = *corners[i];
                out[0] = v.x, out[1] = v.y, out[2] = Depth(v.z);
            });
        if (anyNormal)
            p.attributes["NORMAL"] = AddAccessor(
                corners.size(), TINYGLTF_TYPE_VEC3, 3, false, [&](size_t i, float* out) {
                    // t is the first corner of i's triangle: i = 7 gives t = 6, using corners 6, 7
                    // and 8; corners must form whole triangles.
                    const size_t t = i - i % 3;
                    const auto n = HasNormal(*corners[i])
                                       ? UnitNormal(*corners[i])
                                       : FaceNormal(*corners[t], *corners[t + 1], *corners[t + 2]);
                    std::copy(n.begin(), n.end(), out);
                });
        p.attributes["TEXCOORD_0"] = AddAccessor(
            corners.size(), TINYGLTF_TYPE_VEC2, 2, false,
            [&](size_t i, float* out) { out[0] = corners[i]->tu, out[1] = corners[i]->tv; });
        // Without material and seen from one side: glTF's default material, read back as none.
        if (g.material >= 0 || g.image >= 0 || g.doubleSided) p.material = MaterialFor(g);
        return p;
    }

    void AddNode(tinygltf::Node node) {
        model_.nodes.push_back(std::move(node));
        model_.scenes[0].nodes.push_back(static_cast<int>(model_.nodes.size() - 1));
    }

    // The rotation that turns the light's -z (where glTF lights shine) onto the direction.
    static std::vector<double> RotationTo(double dx, double dy, double dz) {
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        // Zero, NaN or infinite directions leave the rotation empty, so the node keeps the default
        // orientation.
        if (!(len > 0) || !std::isfinite(len)) return {};
        dx /= len, dy /= len, dz /= len;
        // From f = (0, 0, -1) to d: axis f × d = (dy, -dx, 0), cos = -dz.
        const double w = 1 - dz;
        // Here d is (0, 0, 1), opposite to -z, where the halfway formula breaks down.
        if (w < 1e-9) return {1, 0, 0, 0};  // d = (0, 0, 1): half a turn about x
        const double x = dy, y = -dx, z = 0;
        const double n = std::sqrt(x * x + y * y + z * z + w * w);
        // Normalising (f × d, 1 + f · d) gives the rotation from f to d: d = (1, 0, 0) yields (0,
        // -0.707, 0, 0.707), which turns -z onto +x.
        return {x / n, y / n, z / n, w / n};
    }

    void AddLight(const Light& light) {
        tinygltf::Light l;
        // The device saturates light colours: 1 and above are full light.
        l.color = {Clamp01(light.diffuse.r), Clamp01(light.diffuse.g), Clamp01(light.diffuse.b)};
        l.intensity = 1;
        // Type 2 is written as a spot and type 3 as directional; any other value becomes a point
        // light.
        if (light.dltType == 2) {
            l.type = "spot";
            // phi and theta are halved for glTF's half-angle cones: phi = 1.0 gives outer 0.5, and
            // theta = 1.2 gives 0.6, which is clamped to 0.4995 because inner must stay below
            // outer.
            const double outer = std::clamp<double>(light.phi / 2, 1e-4, M_PI / 2);
            l.spot.outerConeAngle = outer;
            l.spot.innerConeAngle = std::clamp<double>(light.theta / 2, 0, outer * 0.999);
        } else {
            l.type = light.dltType == 3 ? "directional" : "point";
        }
        // Ranges that are not finite or not positive are left unset, which glTF reads as
        // unlimited.
        if (l.type != "directional" && std::isfinite(light.range) && light.range > 0)
            l.range = light.range;
        model_.lights.push_back(l);
        tinygltf::Node node;
        if (l.type != "directional") {
            if (std::isfinite(light.position.x) && std::isfinite(light.position.y) &&
                std::isfinite(light.position.z))
                node.translation = {light.position.x, light.position.y, Depth(light.position.z)};
        }
        if (l.type != "point")
            node.rotation =
                RotationTo(light.direction.x, light.direction.y, Depth(light.direction.z));
        tinygltf::Value::Object ext;
        // The node links to its light by index through the KHR_lights_punctual extension object.
        ext["light"] = tinygltf::Value(static_cast<int>(model_.lights.size() - 1));
        node.extensions["KHR_lights_punctual"] = tinygltf::Value(ext);
        AddNode(std::move(node));
    }

    const ExportData& data_;
    tinygltf::Model model_;
};

// Images are written by the export itself, never by the library.
bool KeepImageUri(const std::string*, const std::string*, const tinygltf::Image*, bool,
                  std::string*, void*) {
    // Passed to the writer so that it writes no image files itself; the PNG bytes travel in the
    // buffer or as separate ExportFiles entries.
    return false;
}

// A stream buffer that appends to a string with room made at the start (a string stream grows by
// doubling, and copies its text once more when it is taken).
class TextSink : public std::streambuf {
public:
    explicit TextSink(size_t expected) { text_.reserve(expected); }
    std::string Take() { return std::move(text_); }

protected:
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        text_.append(s, static_cast<size_t>(n));
        // Returning n reports every character as taken, so the stream never sees a short write.
        return n;
    }
    int_type overflow(int_type c) override {
        // An eof argument only asks for a flush, which this sink does not need, so nothing is
        // appended.
        if (!traits_type::eq_int_type(c, traits_type::eof()))
            text_.push_back(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }

private:
    std::string text_;
};

// A reserve of 64 KiB for the JSON part, added to the buffer size for .glb.
constexpr size_t JsonRoom = size_t{1} << 16;

std::string GltfText(const tinygltf::Model& model, bool binary) {
    tinygltf::TinyGLTF writer;
    writer.SetImageWriter(&KeepImageUri, nullptr);
    TextSink sink(binary ? model.buffers[0].data.size() + JsonRoom : JsonRoom);
    std::ostream out(&sink);
    // For .glb the JSON is compact and the buffer embedded; for .gltf it is pretty-printed, and
    // the buffer comes out as a data URI that BuildGltf replaces. An empty result marks failure.
    if (!writer.WriteGltfSceneToStream(&model, out, !binary, binary)) return {};
    return sink.Take();
}

std::string BaseName(const std::string& fileName) { return fs::path(fileName).stem().string(); }

ExportFiles BuildGltf(const ExportData& data, bool binary, const std::string& fileName) {
    ExportFiles files;
    tinygltf::Model model = GltfBuilder(data).Build(binary);
    if (binary) {
        files.files.push_back({fileName, GltfText(model, true)});
        return files;
    }
    // The buffer goes into its own .bin file beside the .gltf.
    const std::vector<unsigned char> bin = model.buffers[0].data;
    std::string json = GltfText(model, false);
    const std::string binName = BaseName(fileName) + ".bin";
    // The one buffer's data URI becomes the .bin file's URI (percent-encoded: no JSON escaping).
    const size_t start = json.find("\"data:application/octet-stream;base64,");
    // Base64 holds no quote, so the next quote closes the URI; without the URI, end stays npos and
    // the export fails.
    const size_t end = start == std::string::npos ? start : json.find('"', start + 1);
    if (end == std::string::npos) {
        files.error = "The glTF text could not be made.";
        return files;
    }
    std::string text = json.substr(0, start);
    text += '"';
    // For example "my scene.gltf" gives "my%20scene.bin", which needs no JSON escaping.
    text += UriOf(binName);
    text += '"';
    text.append(json, end + 1);
    files.files.push_back({fileName, text});
    files.files.push_back({binName, std::string(bin.begin(), bin.end())});
    for (const ExportImage& img : data.images) files.files.push_back({img.name, img.png});
    return files;
}

std::string Number(float v) {
    std::ostringstream s;
    // The classic locale keeps '.' as the decimal point whatever the user's locale, and 9
    // significant digits are enough for a float to read back exactly.
    s.imbue(std::locale::classic());
    s.precision(9);
    s << v;
    return s.str();
}

std::string MtlText(const ExportData& data, const std::vector<std::string>& names) {
    std::string out;
    for (size_t g = 0; g < data.groups.size(); ++g) {
        const ExportGroup& group = data.groups[g];
        Material m;
        // Without a material the colours are white and opaque, matching the glTF default in
        // MaterialFor.
        m.diffuse = m.ambient = {1, 1, 1, 0};
        if (group.material >= 0) m = data.materials[size_t(group.material)].material;
        auto rgb = [](const Color4& c) {
            return Number(Clamp01(c.r)) + " " + Number(Clamp01(c.g)) + " " + Number(Clamp01(c.b));
        };
        out += "newmtl " + names[g] + "\n";
        out += "Ka " + rgb(m.ambient) + "\nKd " + rgb(m.diffuse) + "\nKs " + rgb(m.specular) +
               "\nKe " + rgb(m.emissive) + "\n";
        // A negative or non-finite power becomes 0.
        out += "Ns " + Number(std::isfinite(m.power) ? std::max(m.power, 0.f) : 0.f) + "\n";
        out += "d " + Number(1 - Clamp01(m.diffuse.a)) + "\nillum 2\n";
        // The image name is written as is, not percent-encoded.
        if (group.image >= 0) out += "map_Kd " + data.images[size_t(group.image)].name + "\n";
        out += "\n";
    }
    return out;
}

ExportFiles BuildObj(const ExportData& data, const std::string& fileName) {
    const std::string base = BaseName(fileName);
    std::vector<std::string> names;
    for (size_t g = 0; g < data.groups.size(); ++g) {
        const ExportGroup& group = data.groups[g];
        std::string name =
            group.material >= 0 ? "material" + std::to_string(group.material) : "plain";
        if (group.image >= 0) name += "_texture" + std::to_string(group.image);
        if (group.doubleSided) name += "_both_sides";
        names.push_back(name);
    }
    std::string obj = "# NorrikCAD\nmtllib " + base + ".mtl\no " + base + "\n";
    size_t written = 0;
    for (size_t g = 0; g < data.groups.size(); ++g) {
        const auto& corners = data.groups[g].corners;
        bool anyNormal = false;
        for (const Vertex* v : corners) anyNormal = anyNormal || HasNormal(*v);
        obj += "usemtl " + names[g] + "\n";
        for (const Vertex* corner : corners) {
            const Vertex& v = *corner;
            obj += "v " + Number(v.x) + " " + Number(v.y) + " " + Number(Depth(v.z)) + "\n";
            // OBJ's texture origin is the bottom left, so v is flipped: tv = 0.25 is written as
            // 0.75.
            obj += "vt " + Number(v.tu) + " " + Number(1 - v.tv) + "\n";
            if (anyNormal) {
                const auto n = HasNormal(v) ? UnitNormal(v) : std::array<float, 3>{0, 0, 0};
                obj += "vn " + Number(n[0]) + " " + Number(n[1]) + " " + Number(n[2]) + "\n";
            }
        }
        // Every corner has its own v, vt and vn lines, so one running index serves all three; a
        // trailing pair of corners without a third is not written as a face.
        for (size_t i = 0; i + 2 < corners.size(); i += 3) {
            obj += "f";
            for (size_t k = 1; k <= 3; ++k) {
                // OBJ indices start at 1 and run across groups: after a group of 6 corners, the
                // next group's first face is 7/7/7 8/8/8 9/9/9.
                const std::string n = std::to_string(written + i + k);
                obj += " " + n + "/" + n + (anyNormal ? "/" + n : "");
            }
            obj += "\n";
        }
        written += corners.size();
    }
    ExportFiles files;
    files.files.push_back({fileName, obj});
    files.files.push_back({base + ".mtl", MtlText(data, names)});
    for (const ExportImage& img : data.images) files.files.push_back({img.name, img.png});
    return files;
}
}  // namespace

ExportFiles BuildExport(ExportFormat format, ExportScope scope, const std::string& fileName) {
    const ExportData data = GatherExport(scope, BaseName(fileName));
    ExportFiles files = format == ExportFormat::Obj
                            ? BuildObj(data, fileName)
                            : BuildGltf(data, format == ExportFormat::Glb, fileName);
    // Only an empty chosen file counts as failure; the empty JSON from GltfText is the case this
    // catches.
    for (const auto& [name, bytes] : files.files)
        if (name == fileName && bytes.empty()) files.error = "The file could not be made.";
    files.leftOut = data.leftOut;
    return files;
}

namespace {
std::string Lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// A companion of the chosen file (its .bin, .mtl or an image) under the chosen file's own name,
// in any letter case (a file system may not tell them apart), would take its place.
std::string CompanionClash(const ExportFiles& files) {
    // front() is the chosen file, since BuildGltf and BuildObj push it first. Example: choosing
    // "Scene.BIN" for glTF makes the companion "Scene.bin", which clashes.
    const std::string chosen = Lower(files.files.front().first);
    for (size_t i = 1; i < files.files.size(); ++i)
        if (Lower(files.files[i].first) == chosen) return files.files[i].first;
    return {};
}

// Every path the export writes holds nothing or a file that may be replaced; else the message
// naming each path that may not be written.
std::string Refusals(const std::vector<std::string>& targets) {
    std::string refused;
    // All targets are checked first, so one message lists every refused path before anything is
    // asked.
    for (const std::string& target : targets)
        if (const std::string why = RefusalReason(ExportTargetAt(target)); !why.empty())
            refused += "\n" + target + ": " + why + ".";
    if (refused.empty()) return {};
    return "Nothing was exported: the export cannot write these files." + refused;
}

bool AskToReplace(const std::string& target) {
    std::string text = "The file " + target + " already exists.";
    // The warning relies on HoldsAScene reading the file's first lines as a scene header.
    if (HoldsAScene(target))
        text += " It is a scene of " + std::string(ProgramTitle) +
                ", and the export would replace it: that scene's polygons would be lost.";
    text += " Do you wish to replace it?";
    // Anything but Yes, including a closed box, counts as No.
    return ThePrompts().Message(text, MsgStyle::YesNo) == MsgAnswer::Yes;
}

void TellLeftOut(const std::vector<std::string>& leftOut) {
    if (leftOut.empty()) return;
    std::string text =
        "The export was written, but these textures could not be read as bitmaps and were left "
        "out; the polygons that use them were written without a texture:";
    for (const std::string& name : leftOut) text += "\n" + name;
    ThePrompts().Message(text, MsgStyle::InfoOk);
}
}  // namespace

bool WriteExport(ExportFormat format, ExportScope scope, const std::string& path) {
    const fs::path chosen(path);
    const std::string folder = chosen.parent_path().string();
    // Only the plain file name goes to BuildExport; the folder is joined back in below for each
    // file.
    const ExportFiles files = BuildExport(format, scope, chosen.filename().string());
    if (!files.error.empty()) {
        ThePrompts().Message("Couldn't write " + path + ".\n\n" + files.error, MsgStyle::ErrorOk);
        return false;
    }
    if (const std::string clash = CompanionClash(files); !clash.empty()) {
        ThePrompts().Message("Couldn't export to " + path + ": the export also writes the file " +
                                 clash +
                                 " that goes with it, under the same name. Please choose "
                                 "another name.",
                             MsgStyle::ErrorOk);
        return false;
    }
    std::vector<std::string> targets;
    // targets[i] and files.files[i] stay in the same order; the writes below depend on this.
    for (const auto& [name, bytes] : files.files) targets.push_back(JoinPath(folder, name));
    if (const std::string refused = Refusals(targets); !refused.empty()) {
        ThePrompts().Message(refused, MsgStyle::ErrorOk);
        return false;
    }
    // A single No stops before anything is written.
    for (const std::string& target : targets)
        if (ExportTargetAt(target) != ExportTargetKind::Nothing && !AskToReplace(target))
            return false;
    std::vector<FileToWrite> writes;
    for (size_t i = 0; i < targets.size(); ++i)
        writes.push_back({targets[i], files.files[i].second});
    // A file can still change between these checks and the write; Place looks again and fails
    // rather than overwrite it.
    if (const std::string failed = WriteAllOrNothing(writes); !failed.empty()) {
        ThePrompts().Message("Couldn't write " + failed +
                                 ". Nothing was exported; the files that were there are as they "
                                 "were.",
                             MsgStyle::ErrorOk);
        return false;
    }
    // Told only after a successful write, as the files are already in place.
    TellLeftOut(files.leftOut);
    return true;
}
