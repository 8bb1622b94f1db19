// What the import makes of each real model in tests/fixtures/models, for the independent check
// (check-imports.mjs): run by CTest with NORRIK_IMPORT_CHECK_DIR set, it imports every model at
// scale 1 with y up, as the scene holds it, and writes <model path with '/' as '_'>.txt: the
// model's path, its number of lights, one line per light (its kind, position and direction), then
// one line per triangle of the scene's polygons (the corners A B C and, for a quad, C D A): x y z
// u v of each corner.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "InterchangeFixture.h"
#include "interchange/ModelImport.h"

namespace {
namespace fs = std::filesystem;

const std::set<std::string> ModelExtensions = {".gltf", ".glb", ".obj", ".ply",
                                               ".stl",  ".dae", ".fbx", ".3ds"};

std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void AppendCorner(std::string& out, const Vertex& v) {
    char text[128];
    std::snprintf(text, sizeof text, " %.9g %.9g %.9g %.9g %.9g", double(v.x), double(v.y),
                  double(v.z), double(v.tu), double(v.tv));
    out += text;
}

void AppendTriangle(std::string& out, const Vertex& a, const Vertex& b, const Vertex& c) {
    out += "t";
    for (const Vertex* v : {&a, &b, &c}) AppendCorner(out, *v);
    out += "\n";
}

void AppendLight(std::string& out, const Light& l) {
    char text[160];
    std::snprintf(text, sizeof text, "l %d %.9g %.9g %.9g %.9g %.9g %.9g\n", int(l.dltType),
                  double(l.position.x), double(l.position.y), double(l.position.z),
                  double(l.direction.x), double(l.direction.y), double(l.direction.z));
    out += text;
}

class ImportCheckFiles : public InterchangeTest {
protected:
    void SetUp() override {
        InterchangeTest::SetUp();
        if (!std::getenv("NORRIK_IMPORT_CHECK_DIR")) GTEST_SKIP() << "run by the independent check";
    }
};

TEST_F(ImportCheckFiles, EveryModel) {
    const fs::path root = fs::path(NORRIK_FIXTURES) / "models";
    const fs::path out = std::getenv("NORRIK_IMPORT_CHECK_DIR");
    fs::create_directories(out);
    int models = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file() || !ModelExtensions.count(Lower(entry.path().extension())))
            continue;
        const std::string relative = fs::relative(entry.path(), root).generic_string();
        ResetScene();
        prompts.ExpectFileDialog(ImportModelTitle, entry.path().string());
        ChosenModel chosen;
        ASSERT_TRUE(ChooseAndReadModel(chosen)) << relative;
        const PreparedPolys prepared = PrepareImport(chosen, {});
        ASSERT_EQ(prepared.error, "") << relative;
        AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide, prepared.lights);
        std::string text =
            "model " + relative + "\nlights " + std::to_string(Scene().NumLights) + "\n";
        for (int16_t i = 0; i < Scene().NumLights; ++i) AppendLight(text, Scene().Lights[i]);
        for (int16_t i = 0; i < Scene().NumPolys; ++i) {
            const Poly& p = Scene().Polys[i];
            AppendTriangle(text, p.Tri[0][0], p.Tri[0][1], p.Tri[0][2]);
            const Vertex &d = p.Tri[1][1], &a = p.Tri[1][2];
            if (d.x != a.x || d.y != a.y || d.z != a.z)
                AppendTriangle(text, p.Tri[1][0], p.Tri[1][1], p.Tri[1][2]);
        }
        std::string name = relative;
        for (char& c : name)
            if (c == '/') c = '_';
        TempFolder::Write((out / (name + ".txt")).string(), text);
        ++models;
    }
    EXPECT_GT(models, 0);
}
}  // namespace
