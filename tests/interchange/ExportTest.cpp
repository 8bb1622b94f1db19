// Exporting as glTF and OBJ: the files written and their names, the question before replacing,
// the round trip through the model import, and the special cases whose files the independent
// check (tests/interchange/check-exports.mjs, run by CTest) reads with other programs.
#include "interchange/ExportScene.h"

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "InterchangeFixture.h"
#include "appearance/LibraryFiles.h"
#include "interchange/ModelImport.h"
#include "interchange/ModelRead.h"
#include "scene/SceneFiles.h"

namespace {
namespace fs = std::filesystem;

class ExportTest : public InterchangeTest {
protected:
    // A 16 x 8 bitmap in the Textures folder: left half red, right half the transparency colour.
    void GiveSceneTexturedLibraries() {
        GiveSceneLibraries();
        QImage bmp(16, 8, QImage::Format_RGB32);
        bmp.fill(qRgb(255, 0, 0));
        for (int y = 0; y < 8; ++y)
            for (int x = 8; x < 16; ++x) bmp.setPixel(x, y, qRgb(0, 0, 0));
        bmp.save(QString::fromStdString(JoinPath(TexturesFolder(), "brick.bmp")), "BMP");
        ASSERT_TRUE(WriteTextureLibrary(Scene().TexFilePath, {{"brick.bmp", 0xFF000000u}}));
        Material mat;
        mat.diffuse = mat.ambient = {0.5f, 0.25f, 1, 0.5f};
        mat.emissive = {0.125f, 0, 0, 0.5f};
        mat.specular = {0, 0, 0, 0.5f};
        ASSERT_TRUE(WriteMaterialLibrary(Scene().MatFilePath, {{"stone", mat}}));
    }

    // A square at x with texture coordinates, and the given visibility, texture and material.
    static void AddQuad(float x, int32_t visibility, int16_t tex, int16_t mat,
                        bool normals = false) {
        AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0.5f}, {x + 1, 0, 0.5f}, false, visibility);
        Poly& p = Scene().Polys[Scene().NumPolys - 1];
        const float uv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
        Vertex* corners[6] = {&p.Tri[0][0], &p.Tri[0][1], &p.Tri[0][2],
                              &p.Tri[1][0], &p.Tri[1][1], &p.Tri[1][2]};
        const int cornerOf[6] = {0, 1, 2, 2, 3, 0};
        for (int k = 0; k < 6; ++k) {
            corners[k]->tu = uv[cornerOf[k]][0] * 0.5f;
            corners[k]->tv = uv[cornerOf[k]][1];
            if (normals) corners[k]->nx = -0.4472136f, corners[k]->nz = 0.8944272f;
        }
        p.TexNr = tex;
        p.MatNr = mat;
    }
    static void AddTriangle(float x) {
        AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 0, 0}, {x, 0, 0}, false, 3);
    }
    static void AddLight(int32_t type, Vec3 position, Vec3 direction) {
        Light& l = Scene().Lights[Scene().NumLights++];
        l = Light{};
        l.dltType = type;
        l.diffuse = {200, 100, 0.5f, 0};
        l.position = position;
        l.direction = direction;
        l.range = 25;
        l.theta = 0.5f;
        l.phi = 1.0f;
    }

    std::vector<Poly> Polygons() const {
        return {Scene().Polys.begin(), Scene().Polys.begin() + Scene().NumPolys};
    }
    static std::string Folder(const std::string& path) { return fs::path(path).parent_path(); }
};

// The scene, exported as .glb and imported again into an empty scene with the same libraries,
// gives the same polygons, texture and material.
TEST_F(ExportTest, GlbRoundTripGivesTheSamePolygonsTexturesAndMaterials) {
    GiveSceneTexturedLibraries();
    AddQuad(0, 3, 0, 0, true);
    AddQuad(2, 1, -1, 0);
    AddTriangle(4);
    const std::vector<Poly> before = Polygons();
    const std::string path = models / "round.glb";
    ASSERT_TRUE(WriteExport(ExportFormat::Glb, ExportScope::WholeScene, path));

    Scene().NumPolys = 0;
    Scene().NumSelPolys = 0;
    ModelReadResult read = ReadModelFile(path);
    ASSERT_TRUE(read.model) << read.reason;
    EXPECT_TRUE(read.notices.empty());
    ChosenModel chosen{path, std::move(*read.model), {}, {}};
    const PreparedPolys prepared = PrepareImport(chosen, {});
    ASSERT_EQ(prepared.error, "");
    EXPECT_TRUE(AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide).empty());
    ASSERT_EQ(Scene().NumPolys, 3);
    for (int16_t i = 0; i < 3; ++i) {
        const Poly& b = before[size_t(i)];
        ExpectPolygon(i, {b.Tri[0][0], b.Tri[0][1], b.Tri[0][2], b.Tri[1][1]});
        EXPECT_EQ(Scene().Polys[i].Visibility, b.Visibility) << i;
    }
    // The texture: a new library entry whose bitmap has the same texels, the transparent ones in
    // the same transparency colour. The untextured faces come back with the plain white one.
    const auto texs = ReadTextureLibrary(Scene().TexFilePath);
    ASSERT_EQ(texs->textures.size(), 3u);
    EXPECT_EQ(Scene().Polys[0].TexNr, 1);
    EXPECT_EQ(Scene().Polys[1].TexNr, 2);
    EXPECT_EQ(Scene().Polys[2].TexNr, 2);
    EXPECT_EQ(texs->textures[2].name, PlainWhiteBitmapName);
    EXPECT_EQ(texs->textures[1].color, texs->textures[0].color);
    const QImage original(QString::fromStdString(JoinPath(TexturesFolder(), "brick.bmp")));
    const QImage back(QString::fromStdString(JoinPath(TexturesFolder(), texs->textures[1].name)));
    ASSERT_EQ(back.size(), original.size());
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(back.pixel(x, y), original.pixel(x, y)) << x << "," << y;
    // The material: colour, transparency and own lighting as they were, under its name.
    const auto mats = ReadMaterialLibrary(Scene().MatFilePath);
    ASSERT_EQ(mats->materials.size(), 4u);  // one per sidedness of the material in glTF
    EXPECT_EQ(Scene().Polys[2].MatNr, 3);   // it had none: the plain white one
    EXPECT_EQ(mats->materials[3].name, PlainWhiteMaterialName);
    const Material& was = mats->materials[0].material;
    for (size_t m : {1u, 2u}) {
        EXPECT_EQ(mats->materials[m].name, "stone");
        const Material& got = mats->materials[m].material;
        EXPECT_EQ(got.diffuse, was.diffuse);
        EXPECT_EQ(got.ambient, was.ambient);
        EXPECT_EQ(got.emissive, was.emissive);
    }
}

TEST_F(ExportTest, FilesGoBesideTheChosenFileUnderItsNameAndReplacingAsksFirst) {
    GiveSceneTexturedLibraries();
    AddQuad(0, 3, 0, 0);
    const std::string folder = models.Path();
    ASSERT_TRUE(
        WriteExport(ExportFormat::GltfWithFiles, ExportScope::WholeScene, folder + "/s.gltf"));
    // The OBJ's image has the glTF's image's name.
    prompts.ExpectMessage(
        "The file " + folder + "/s_0.png already exists. Do you wish to replace it?",
        MsgStyle::YesNo, MsgAnswer::Yes);
    ASSERT_TRUE(WriteExport(ExportFormat::Obj, ExportScope::WholeScene, folder + "/s.obj"));
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"s.bin", "s.gltf", "s.mtl", "s.obj", "s_0.png"}));
    EXPECT_NE(TempFolder::Read(folder + "/s.gltf").find("\"uri\": \"s.bin\""), std::string::npos);
    EXPECT_NE(TempFolder::Read(folder + "/s.mtl").find("map_Kd s_0.png"), std::string::npos);

    // Answering No to the first existing file writes nothing at all.
    const std::string before = TempFolder::Read(folder + "/s.obj");
    AddTriangle(3);
    prompts.ExpectMessage(
        "The file " + folder + "/s.obj already exists. Do you wish to replace it?", MsgStyle::YesNo,
        MsgAnswer::No);
    EXPECT_FALSE(WriteExport(ExportFormat::Obj, ExportScope::WholeScene, folder + "/s.obj"));
    EXPECT_EQ(TempFolder::Read(folder + "/s.obj"), before);
    for (const char* name : {"s.obj", "s.mtl", "s_0.png"})
        prompts.ExpectMessage(
            "The file " + folder + "/" + name + " already exists. Do you wish to replace it?",
            MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(WriteExport(ExportFormat::Obj, ExportScope::WholeScene, folder + "/s.obj"));
    EXPECT_NE(TempFolder::Read(folder + "/s.obj"), before);
}

// The special cases and the example scenes, written where the independent check reads them
// (NORRIK_EXPORT_CHECK_DIR, set by CTest): for each case <case>.glb, <case>/<case>.gltf with its
// files, <case>.obj with its files, and <case>.expect.txt: one line per triangle (corners in the
// files' right-handed axes with their texture coordinates) for the readers to match.
class ExportCheckFiles : public ExportTest {
protected:
    void WriteCase(const std::string& name, ExportScope scope = ExportScope::WholeScene) {
        const std::string dir = std::getenv("NORRIK_EXPORT_CHECK_DIR");
        fs::create_directories(dir + "/" + name);
        ASSERT_TRUE(WriteExport(ExportFormat::Glb, scope, dir + "/" + name + ".glb"));
        ASSERT_TRUE(WriteExport(ExportFormat::GltfWithFiles, scope,
                                dir + "/" + name + "/" + name + ".gltf"));
        ASSERT_TRUE(WriteExport(ExportFormat::Obj, scope, dir + "/" + name + ".obj"));
        std::string expect = "lights " + std::to_string(Scene().NumLights) + "\n";
        for (const Poly& p : Polygons()) {
            if (scope == ExportScope::Selection && p.Sel != 1) continue;
            AppendTriangle(expect, p.Tri[0][0], p.Tri[0][1], p.Tri[0][2], p.Visibility == 2);
            const Vertex &d = p.Tri[1][1], &a = p.Tri[1][2];
            const bool triangle =
                d.x == a.x && d.y == a.y && d.z == a.z && d.tu == a.tu && d.tv == a.tv;
            if (!triangle)
                AppendTriangle(expect, p.Tri[1][0], p.Tri[1][1], p.Tri[1][2], p.Visibility == 2);
        }
        TempFolder::Write(dir + "/" + name + ".expect.txt", expect);
    }
    static void AppendTriangle(std::string& out, const Vertex& a, const Vertex& b, const Vertex& c,
                               bool reversed) {
        for (const Vertex* v : reversed ? std::vector{&a, &c, &b} : std::vector{&a, &b, &c})
            out += std::to_string(v->x) + " " + std::to_string(v->y) + " " + std::to_string(-v->z) +
                   " " + std::to_string(v->tu) + " " + std::to_string(v->tv) +
                   (v == (reversed ? &b : &c) ? "\n" : " ");
    }
    void SetUp() override {
        ExportTest::SetUp();
        if (!std::getenv("NORRIK_EXPORT_CHECK_DIR")) GTEST_SKIP() << "run by the independent check";
    }
};

TEST_F(ExportCheckFiles, SpecialCases) {
    AddTriangle(0);
    WriteCase("triangle");
    AddQuad(2, 1, -1, -1);
    AddQuad(4, 2, -1, -1);
    AddQuad(6, 3, -1, -1, true);
    WriteCase("visibilities");
    GiveSceneTexturedLibraries();
    AddQuad(8, 3, 0, 0);
    AddQuad(10, 1, 0, -1);
    WriteCase("textured_and_untextured");
    AddLight(1, {1, 2, 3}, {});
    AddLight(2, {0, 5, 0}, {0, -1, 0.2f});
    AddLight(3, {}, {1, -1, 1});
    AddLight(3, {}, {0, 0, -1});
    WriteCase("lights");
    DeselectAll();
    SelectPoly(0);
    SelectPoly(4);
    WriteCase("selection", ExportScope::Selection);
    // File names that are no plain URIs: written percent-encoded.
    WriteCase("odd name %#?");
}

TEST_F(ExportCheckFiles, ExampleScenes) {
    SetAppFolder(NORRIK_SHIPPED_EXAMPLES);
    for (const char* example : {"House", "Courtyard"}) {
        SceneLoad load;
        ASSERT_TRUE(LoadScene(JoinPath(ObjectsFolder(), std::string(example) + ".obj"), load));
        Scene().TexFilePath = JoinPath(TexturesFolder(), load.texName);
        Scene().MatFilePath = JoinPath(MaterialsFolder(), load.matName);
        ASSERT_GT(Scene().NumPolys, 0);
        WriteCase(example);
    }
}
}  // namespace
