/*
 * Turns the scene's polygon and light tables into the program's text notation and back, and saves
 * or loads a scene as a pair of files, the light file named from the scene file by LightFilePath.
 * A scene file holds the polygon count, the texture and material library names, then per polygon
 * its visibility, texture and material numbers and five floats for each of its six stored
 * vertices; a light file holds its count and 26 values per light. SaveScene writes both texts
 * before committing either; LoadScene keeps a copy of the tables, reads the scene file, puts the
 * copy back if that read failed, then reads the light file.
 */
#include "scene/SceneFiles.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string_view>

#include "scene/AppFolder.h"
#include "scene/SceneState.h"

namespace {
// Rough size of one written polygon and light, to reserve the text once.
constexpr size_t BytesPerPoly = 33 * 12;
// Like BytesPerPoly, a value count times about 12 bytes: 26 values per light against 33 per
// polygon (3 numbers and 30 vertex floats).
constexpr size_t BytesPerLight = 26 * 12;

void WriteColor(NotationWriter& out, const Color4& c) {
    // Alpha comes first, then red, green and blue; ReadColor reads the same order, and the files
    // depend on it.
    out.WriteFloat(c.a);
    out.WriteFloat(c.r);
    out.WriteFloat(c.g);
    out.WriteFloat(c.b);
}

void ReadColor(NotationReader& in, Color4& c) {
    in.ReadFloat(c.a);
    in.ReadFloat(c.r);
    in.ReadFloat(c.g);
    in.ReadFloat(c.b);
}

void WriteVec(NotationWriter& out, const Vec3& v) {
    out.WriteFloat(v.x);
    out.WriteFloat(v.y);
    out.WriteFloat(v.z);
}

void ReadVec(NotationReader& in, Vec3& v) {
    in.ReadFloat(v.x);
    in.ReadFloat(v.y);
    in.ReadFloat(v.z);
}

// A count as declared: a file may declare more than a table holds, or nothing readable.
int32_t ReadCount(NotationReader& in) {
    int32_t count = 0;
    // An unreadable count leaves 0 and a negative one becomes 0, so the caller reads no records.
    in.ReadInt32(count);
    return std::max(count, 0);
}
}  // namespace

std::string FileTitle(const std::string& path) {
    const size_t slash = path.rfind(PathSeparator);
    return slash == std::string::npos ? std::string() : path.substr(slash + 1);
}

std::string DirOf(const std::string& path) {
    const size_t slash = path.rfind(PathSeparator);
    // The folder keeps its trailing separator, or is empty for the working folder, the form
    // CreateSavingFile takes.
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileExists(const std::string& path) {
    // Opening through OpenRegularFile makes folders, named pipes and devices count as missing.
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::string LightFilePath(const std::string& scenePath) {
    // Only the file name is shortened, so the light file stays in the scene file's folder.
    const size_t slash = scenePath.rfind(PathSeparator);
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // Drops the last three characters of the name only: "/d/a.sce" gives "/d/a.lig", while a
    // two-character name "/d/ab" is dropped whole and gives "/d/lig".
    const size_t keep = std::max(scenePath.size() - nameStart, size_t{3}) - 3 + nameStart;
    return scenePath.substr(0, keep) + "lig";
}

bool IsPlainFileName(const std::string& name) {
    // The search set is built with length 3 so the null byte is searched for as well as both
    // slashes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string("/\\\0", 3)) == std::string::npos;
}

namespace {
// The first line of the text that holds more than blanks, without its leading blanks.
std::string_view FirstLineWithText(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty()) {
        const size_t end = std::min(text.find_first_of("\r\n"), text.size());
        std::string_view line = text.substr(0, end);
        const size_t start = line.find_first_not_of(" \t");
        if (start != std::string_view::npos) return line.substr(start);
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return {};
}
}  // namespace

bool LooksLikeWavefrontModel(const std::string& path) {
    const int fd = OpenRegularFile(path);
    if (fd < 0) return false;
    // Only the first 4096 bytes are examined; a file whose first non-blank line starts later is
    // not taken as a model.
    std::string start(4096, '\0');
    const ssize_t got = ::read(fd, start.data(), start.size());
    ::close(fd);
    start.resize(static_cast<size_t>(std::max<ssize_t>(got, 0)));
    const std::string_view line = FirstLineWithText(start);
    if (line.starts_with('#')) return true;
    static constexpr std::string_view statements[] = {"v",      "vt",     "vn",     "vp",    "f",
                                                      "l",      "p",      "o",      "g",     "s",
                                                      "mtllib", "usemtl", "usemap", "cstype"};
    const std::string_view word = line.substr(0, line.find_first_of(" \t"));
    // The keyword must be followed by more text, so a line that is only "v" or "mtllib" does not
    // count.
    return word.size() < line.size() &&
           std::find(std::begin(statements), std::end(statements), word) != std::end(statements);
}

namespace {
void WritePolyVertices(NotationWriter& out, const Poly& poly) {
    // Normals are not written; each of the six stored vertices gives its position and texture
    // coordinates, 30 floats per polygon.
    for (const auto& tri : poly.Tri) {
        for (const Vertex& v : tri) {
            out.WriteFloat(v.x);
            out.WriteFloat(v.y);
            out.WriteFloat(v.z);
            out.WriteFloat(v.tu);
            out.WriteFloat(v.tv);
        }
    }
}

void WriteLightValues(NotationWriter& out, const Light& l) {
    WriteColor(out, l.ambient);
    out.WriteFloat(l.attenuation0);
    out.WriteFloat(l.attenuation1);
    out.WriteFloat(l.attenuation2);
    WriteColor(out, l.diffuse);
    WriteVec(out, l.direction);
    out.WriteInt32(l.dltType);
    out.WriteFloat(l.falloff);
    out.WriteFloat(l.phi);
    WriteVec(out, l.position);
    out.WriteFloat(l.range);
    WriteColor(out, l.specular);
    out.WriteFloat(l.theta);
}
}  // namespace

void WritePoly(NotationWriter& out, int16_t index) { WritePolyVertices(out, Scene().Polys[index]); }

void ReadPoly(NotationReader& in, Poly& poly) {
    for (auto& tri : poly.Tri) {
        for (Vertex& v : tri) {
            in.ReadFloat(v.x);
            in.ReadFloat(v.y);
            in.ReadFloat(v.z);
            in.ReadFloat(v.tu);
            in.ReadFloat(v.tv);
        }
    }
}

void ReadPoly(NotationReader& in, int16_t index) { ReadPoly(in, Scene().Polys[index]); }

void WriteLight(NotationWriter& out, int16_t index) {
    WriteLightValues(out, Scene().Lights[index]);
}

void ReadLight(NotationReader& in, int16_t index) {
    Light& l = Scene().Lights[index];
    ReadColor(in, l.ambient);
    in.ReadFloat(l.attenuation0);
    in.ReadFloat(l.attenuation1);
    in.ReadFloat(l.attenuation2);
    ReadColor(in, l.diffuse);
    ReadVec(in, l.direction);
    in.ReadInt32(l.dltType);
    in.ReadFloat(l.falloff);
    in.ReadFloat(l.phi);
    ReadVec(in, l.position);
    in.ReadFloat(l.range);
    ReadColor(in, l.specular);
    in.ReadFloat(l.theta);
    // Every light read from a file is switched on; the file carries no on or off state.
    Scene().LightOn[index] = true;
}

namespace {
std::string SceneFileTextNamed(const Poly* polys, int16_t count, const std::string& texName,
                               const std::string& matName) {
    NotationWriter out;
    out.Reserve(64 + BytesPerPoly * static_cast<size_t>(count));
    out.WriteInt16(count);
    out.WriteString(texName);
    out.WriteString(matName);
    for (int16_t i = 0; i < count; ++i) {
        const Poly& p = polys[i];
        out.WriteInt32(p.Visibility);
        out.WriteInt16(p.TexNr);
        out.WriteInt16(p.MatNr);
        WritePolyVertices(out, p);
    }
    return out.TakeText();
}
}  // namespace

std::string SceneFileText(const Poly* polys, int16_t count, const std::string& texFilePath,
                          const std::string& matFilePath) {
    return SceneFileTextNamed(polys, count, FileTitle(texFilePath), FileTitle(matFilePath));
}

std::string LightFileText(const Light* lights, int16_t count) {
    NotationWriter out;
    out.Reserve(8 + BytesPerLight * static_cast<size_t>(count));
    out.WriteInt16(count);
    for (int16_t i = 0; i < count; ++i) WriteLightValues(out, lights[i]);
    return out.TakeText();
}

std::string SceneFileText() {
    const SceneState& s = Scene();
    return SceneFileText(s.Polys.data(), s.NumPolys, s.TexFilePath, s.MatFilePath);
}

std::string SceneFileText(const std::string& texName, const std::string& matName) {
    const SceneState& s = Scene();
    return SceneFileTextNamed(s.Polys.data(), s.NumPolys, texName, matName);
}

std::string LightFileText() {
    const SceneState& s = Scene();
    return LightFileText(s.Lights.data(), s.NumLights);
}

bool SaveScene(std::string* failedPath) {
    const std::string& path = Scene().ScenePath;
    const std::string lightPath = LightFilePath(path);
    auto failed = [&](const std::string& which) {
        if (failedPath) *failedPath = which;
        return false;
    };
    if (lightPath == path) return failed(path);  // a name ending in "lig" is its own light file
    FileReplacement sceneFile(path);
    FileReplacement lightFile(lightPath);
    // Both texts are written to temporary files before either commit, so a failed write leaves
    // both old files as they were.
    if (!sceneFile.Write(SceneFileText())) return failed(path);
    if (!lightFile.Write(LightFileText())) return failed(lightPath);
    if (!sceneFile.Commit()) return failed(path);
    if (!lightFile.Commit()) return failed(lightPath);
    return true;
}

void ReadSceneFile(NotationReader& in, SceneLoad& load) {
    SceneState& s = Scene();
    // Every slot is reset, not only the ones read, so a polygon cut short by the file's end gets
    // defaults and no values from the previous scene.
    std::fill(s.Polys.begin(), s.Polys.end(), Poly{});
    const int32_t declared = ReadCount(in);
    const int16_t room = static_cast<int16_t>(std::min<int32_t>(declared, MaxPolys));
    load.polysDeclared = declared;
    // A file declaring more than MaxPolys loads the first MaxPolys and reports the rest in
    // polysLeftOut.
    load.polysLeftOut = declared - room;
    in.ReadString(load.texName);
    in.ReadString(load.matName);
    int16_t count = 0;
    // A polygon the file ends inside keeps the empty slot's values for the ones missing.
    for (; count < room && !in.AtEnd(); ++count) {
        Poly& p = s.Polys[count];
        in.ReadInt32(p.Visibility);
        in.ReadInt16(p.TexNr);
        in.ReadInt16(p.MatNr);
        ReadPoly(in, p);
    }
    s.NumPolys = count;
}

namespace {
void EmptyLights() {
    SceneState& s = Scene();
    std::fill(s.Lights.begin(), s.Lights.end(), Light{});
    std::fill(s.LightOn.begin(), s.LightOn.end(), false);
    s.NumLights = 0;
}
}  // namespace

void ReadLightFile(NotationReader& in, SceneLoad& load) {
    SceneState& s = Scene();
    EmptyLights();
    const int32_t declared = ReadCount(in);
    const int16_t room = static_cast<int16_t>(std::min<int32_t>(declared, MaxLights));
    load.lightsDeclared = declared;
    load.lightsLeftOut = declared - room;
    int16_t count = 0;
    for (; count < room && !in.AtEnd(); ++count) ReadLight(in, count);
    s.NumLights = count;
}

namespace {
// The tables a failed read puts back.
struct SceneTables {
    std::array<Poly, MaxPolys> polys;
    std::array<Light, MaxLights> lights;
    std::array<bool, MaxLights> lightOn;
    int16_t numPolys = 0, numLights = 0;
};

// The copy lives on from one open to the next: megabytes that a fresh allocation would have to
// clear and fault in again at every open.
SceneTables* KeepTables() {
    // Allocated on the first open and held until the program ends; each call overwrites it with
    // the current tables.
    static const std::unique_ptr<SceneTables> storage = std::make_unique<SceneTables>();
    const SceneState& s = Scene();
    SceneTables* kept = storage.get();
    kept->polys = s.Polys;
    kept->lights = s.Lights;
    kept->lightOn = s.LightOn;
    kept->numPolys = s.NumPolys;
    kept->numLights = s.NumLights;
    return kept;
}

void PutBack(const SceneTables& kept) {
    SceneState& s = Scene();
    s.Polys = kept.polys;
    s.Lights = kept.lights;
    s.LightOn = kept.lightOn;
    s.NumPolys = kept.numPolys;
    s.NumLights = kept.numLights;
}

void ReadLightsOf(const std::string& path, SceneLoad& load) {
    const std::string lightPath = LightFilePath(path);
    NotationReader lights = NotationReader::OfFile(lightPath);
    if (lights.Opened()) ReadLightFile(lights, load);
    // A light file that opened but failed part-way counts as not found, and its partly read lights
    // are emptied below.
    load.lightFileFound = lights.Opened() && !lights.Failed();
    struct stat info {};
    // Set when a regular light file exists yet could not be opened or read through.
    load.lightFileUnreadable =
        !load.lightFileFound && ::stat(lightPath.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    if (!load.lightFileFound) {
        EmptyLights();
        load.lightsDeclared = load.lightsLeftOut = 0;
    }
}
}  // namespace

bool LoadScene(const std::string& path, SceneLoad& load) {
    NotationReader scene = NotationReader::OfFile(path);
    if (!scene.Opened()) return false;
    // The copy is taken before load is reset and the tables cleared, so a failed read restores the
    // previous scene.
    const SceneTables* kept = KeepTables();
    load = SceneLoad{};
    ReadSceneFile(scene, load);
    // Only Failed (a read error or an overlong value) restores the copy; values that could not be
    // parsed are skipped and the load goes on.
    if (scene.Failed()) {
        PutBack(*kept);
        return false;
    }
    // The light file is read only after the scene file succeeded, and its problems are reported in
    // load without failing the load.
    ReadLightsOf(path, load);
    return true;
}
