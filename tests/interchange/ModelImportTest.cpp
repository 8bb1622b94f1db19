// Importing model files written by the test: the polygons, materials and textures they give, the
// simplification to the free room, and the refusal of malformed and hostile files.
#include "interchange/ModelImport.h"

#include <QImage>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>

#include "InterchangeFixture.h"
#include "appearance/LibraryFiles.h"
#include "interchange/GuardedRead.h"
#include "interchange/ModelRead.h"

namespace {
Vec3 VertexNormal(const Vertex& v) { return {v.nx, v.ny, v.nz}; }

class ModelImportTest : public InterchangeTest {
protected:
    // Reads the model through the file dialog's answer, then adds it as the dialog's OK would:
    // the notices of the textures not read, then those of the libraries.
    std::vector<std::string> Import(const std::string& path, ImportSettings settings = {}) {
        prompts.ExpectFileDialog(ImportModelTitle, path);
        ChosenModel chosen;
        EXPECT_TRUE(ChooseAndReadModel(chosen));
        const PreparedPolys prepared = PrepareImport(chosen, settings);
        EXPECT_EQ(prepared.error, "");
        std::vector<std::string> notices = prepared.notices;
        for (std::string& notice :
             AddModelToScene(chosen.model, prepared.polys, settings.maxTextureSide))
            notices.push_back(std::move(notice));
        return notices;
    }

    // A textured quad, a triangle and a pentagon in OBJ with its MTL; a second material names a
    // texture outside the model's folder.
    std::string WriteObjModel() {
        std::filesystem::create_directories(models / "box");
        QImage wood(100, 50, QImage::Format_RGB32);
        wood.fill(qRgb(150, 100, 50));
        wood.save(QString::fromStdString(models / "box/wood.png"), "PNG");
        QImage outside(4, 4, QImage::Format_RGB32);
        outside.fill(Qt::blue);
        outside.save(QString::fromStdString(models / "outside.png"), "PNG");
        TempFolder::Write(models / "box/box.mtl",
                          "newmtl red\nKd 0.8 0.2 0.2\nKa 0 0 0\nKs 0.5 0.5 0.5\nNs 20\nd 0.75\n"
                          "map_Kd wood.png\n\nnewmtl ghost\nKd 0 1 0\nmap_Kd ../outside.png\n");
        TempFolder::Write(models / "box/box.obj",
                          "mtllib box.mtl\n"
                          "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nv 2 0 0\n"
                          "v 0 0 1\nv 2 0 1\nv 3 1 1\nv 1 2 1\nv -1 1 1\n"
                          "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
                          "vn 0 0 1\n"
                          "usemtl red\n"
                          "f 1/1/1 2/2/1 3/3/1 4/4/1\n"
                          "f 2/2/1 5/1/1 3/3/1\n"
                          "usemtl ghost\n"
                          "f 6 7 8 9 10\n");
        return models / "box/box.obj";
    }
};

TEST_F(ModelImportTest, ObjQuadTriangleAndLargerFaceBecomeSelectedPolygonsWithLibraryEntries) {
    GiveSceneLibraries();
    AddPoly({}, {}, {}, {}, false, 3);  // already there and selected: the import takes its place
    const std::vector<std::string> outsideNotice = {
        TextureNotReadNotice("../outside.png", "there is no such file in the model's folder")};
    EXPECT_EQ(Import(WriteObjModel()), outsideNotice);
    const SceneState& s = Scene();
    ASSERT_EQ(s.NumPolys, 1 + 4);  // quad, triangle, the pentagon as a quad and a triangle
    EXPECT_EQ(s.Polys[0].Sel, 0);
    EXPECT_EQ(s.NumSelPolys, 4);
    EXPECT_EQ(s.SelKind, 1);
    EXPECT_FALSE(s.Saved);
    // The model's depth mirrors into the scene's (left-handed) axes; v counts from the top.
    const Vertex a = V(0, 0, 0, 0, 1, 0, 0, -1), b = V(1, 0, 0, 1, 1, 0, 0, -1),
                 c = V(1, 1, 0, 1, 0, 0, 0, -1), d = V(0, 1, 0, 0, 0, 0, 0, -1);
    ExpectPolygon(1, {a, b, c, d});
    ExpectPolygon(2, {b, V(2, 0, 0, 0, 1, 0, 0, -1), c, b});  // the triangle repeats its first
    for (int16_t i = 1; i <= 4; ++i) {
        EXPECT_EQ(s.Polys[i].Visibility, 3);
        EXPECT_EQ(s.Polys[i].Sel, 1);
    }
    // The pentagon's two polygons cover it: a quad and a triangle in the plane z = -1.
    EXPECT_EQ(s.Polys[3].Tri[0][0].z, -1);
    EXPECT_NE(s.Polys[3].Tri[1][1].x == s.Polys[3].Tri[0][0].x,
              s.Polys[4].Tri[1][1].x == s.Polys[4].Tri[0][0].x);

    // Materials and the texture from the model's own folder; the one outside it is not read, so
    // its faces get the plain white texture.
    EXPECT_EQ(s.Polys[1].MatNr, 0);
    EXPECT_EQ(s.Polys[1].TexNr, 0);
    EXPECT_EQ(s.Polys[3].MatNr, 1);
    EXPECT_EQ(s.Polys[3].TexNr, 1);
    const auto mats = ReadMaterialLibrary(s.MatFilePath);
    ASSERT_TRUE(mats);
    ASSERT_EQ(mats->materials.size(), 2u);
    EXPECT_EQ(mats->materials[0].name, "red");
    const Material& red = mats->materials[0].material;
    EXPECT_EQ(red.diffuse, (Color4{0.8f, 0.2f, 0.2f, 0.25f}));
    EXPECT_EQ(red.ambient, red.diffuse);  // no ambient colour of its own
    EXPECT_EQ(red.specular, (Color4{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_EQ(red.power, 20);
    const auto texs = ReadTextureLibrary(s.TexFilePath);
    ASSERT_TRUE(texs);
    ASSERT_EQ(texs->textures.size(), 2u);
    EXPECT_EQ(texs->textures[0].name, "wood.bmp");
    EXPECT_EQ(texs->textures[1].name, PlainWhiteBitmapName);
    const QImage bmp(QString::fromStdString(JoinPath(TexturesFolder(), "wood.bmp")), "BMP");
    EXPECT_EQ(bmp.size(), QSize(128, 64));  // sides to the nearest powers of two

    // The same model again: a new plain name for its bitmap, entries after the first ones.
    EXPECT_EQ(Import(models / "box/box.obj"), outsideNotice);
    EXPECT_EQ(s.Polys[5].TexNr, 2);
    EXPECT_EQ(s.Polys[5].MatNr, 2);
    EXPECT_EQ(ReadTextureLibrary(s.TexFilePath)->textures[2].name, "wood_2.bmp");
}

TEST_F(ModelImportTest, WithoutLibrariesPolygonsKeepNoTextureAndNoMaterial) {
    Import(WriteObjModel());
    const SceneState& s = Scene();
    ASSERT_EQ(s.NumPolys, 4);
    for (int16_t i = 0; i < 4; ++i) {
        EXPECT_EQ(s.Polys[i].TexNr, -1);
        EXPECT_EQ(s.Polys[i].MatNr, -1);
    }
    EXPECT_FALSE(std::filesystem::exists(JoinPath(TexturesFolder(), "wood.bmp")));
    EXPECT_NE(LibraryPlanText().find("no texture and material libraries"), std::string::npos);
}

TEST_F(ModelImportTest, GltfNodeTransformsApplyThenScaleAndZUpTurnIntoTheScene) {
    // One triangle (0,0,0) (1,0,0) (0,1,0) under a node moved by (10, 0, 0) and scaled by 2.
    const std::string buffer = FloatsBase64({0, 0, 0, 1, 0, 0, 0, 1, 0});
    TempFolder::Write(
        models / "tri.gltf",
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],)"
        R"("nodes":[{"mesh":0,"translation":[10,0,0],"scale":[2,2,2]}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
        R"("min":[0,0,0],"max":[1,1,0]}],)"
        R"("bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" +
            buffer + R"("}]})");
    ImportSettings settings;
    settings.placement.scale = 0.5f;
    settings.placement.up = UpAxis::Z;
    Import(models / "tri.gltf", settings);
    ASSERT_EQ(Scene().NumPolys, 1);
    // Model (x, y, z) with z up: scene (x, z, y); node: 2·p + (10, 0, 0); dialog scale 0.5.
    const Vertex a = V(5, 0, 0), b = V(6, 0, 0), c = V(5, 0, 1);
    const Poly& p = Scene().Polys[0];
    for (const Vertex* v : {&p.Tri[0][0], &p.Tri[0][1], &p.Tri[0][2]})
        EXPECT_EQ(VertexNormal(*v), (Vec3{0, 0, 0}));  // the model has none: as the program's own
    EXPECT_NEAR(p.Tri[0][0].x, a.x, 1e-5);
    EXPECT_NEAR(p.Tri[0][1].x, b.x, 1e-5);
    EXPECT_NEAR(p.Tri[0][2].z, c.z, 1e-5);
    EXPECT_NEAR(p.Tri[0][2].y, c.y, 1e-5);
    EXPECT_NEAR(p.Tri[0][2].x, c.x, 1e-5);
}

TEST_F(ModelImportTest, StlWithoutTextureCoordinatesJoinsTheSquaresTwoTrianglesIntoOneQuad) {
    TempFolder::Write(models / "square.stl",
                      "solid square\n"
                      "facet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nvertex 1 1 0\n"
                      "endloop\nendfacet\n"
                      "facet normal 0 0 1\nouter loop\nvertex 1 1 0\nvertex 0 1 0\nvertex 0 0 0\n"
                      "endloop\nendfacet\n"
                      "endsolid square\n");
    Import(models / "square.stl");
    ASSERT_EQ(Scene().NumPolys, 1);
    ExpectPolygon(0, {V(0, 0, 0, 0, 0, 0, 0, -1), V(1, 0, 0, 0, 0, 0, 0, -1),
                      V(1, 1, 0, 0, 0, 0, 0, -1), V(0, 1, 0, 0, 0, 0, 0, -1)});
}

TEST_F(ModelImportTest, AModelOverTheFreeRoomIsSimplifiedToFitOrRefused) {
    // A bumpy 40 x 40 grid: 1600 quads that lie in no common plane.
    std::string obj;
    for (int y = 0; y <= 40; ++y)
        for (int x = 0; x <= 40; ++x)
            obj += "v " + std::to_string(x) + " " + std::to_string(y) + " " +
                   std::to_string(0.3 * std::sin(x * 0.7) * std::cos(y * 0.5)) + "\n";
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const int i = y * 41 + x + 1;
            obj += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                   std::to_string(i + 42) + " " + std::to_string(i + 41) + "\n";
        }
    TempFolder::Write(models / "grid.obj", obj);
    {
        MenuRefreshBatch batch;
        while (Scene().NumPolys < MaxPolys - 500) AddPoly({}, {}, {}, {}, true, 3);
    }
    prompts.ExpectFileDialog(ImportModelTitle, models / "grid.obj");
    ChosenModel chosen;
    ASSERT_TRUE(ChooseAndReadModel(chosen));
    EXPECT_EQ(ModelCountText(chosen.model.polys.size(), FreeRoom()),
              "The model has 1600 polygons; the scene has room for 500.");
    EXPECT_EQ(PrepareImport(chosen, {}).error, MaxPolysMessage);
    ImportSettings simplify;
    simplify.simplifyToFit = true;
    const PreparedPolys prepared = PrepareImport(chosen, simplify);
    ASSERT_EQ(prepared.error, "");
    EXPECT_LE(prepared.polys.size(), 500u);
    EXPECT_GE(prepared.polys.size(), 250u);
    AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide);
    EXPECT_EQ(Scene().NumPolys, MaxPolys - 500 + int(prepared.polys.size()));
    EXPECT_EQ(Scene().NumSelPolys, int(prepared.polys.size()));
}

// Each is refused with the model library's reason or ours, and the scene stays as it was.
TEST_F(ModelImportTest, MalformedAndHostileModelsAreRefusedAndChangeNothing) {
    struct Case {
        const char* name;
        std::string content;
        const char* reason;  // part of the reason given
    };
    const Case cases[] = {
        {"cut.glb", std::string("glTF\x02\0\0\0\xff\xff\0\0", 12), ""},
        {"huge.obj", "v 1e39 0 0\nv 0 1 0\nv 0 0 1\nf 1 2 3\n", "not numbers"},
        {"lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n", ""},
        {"empty.stl", "", ""},
        {"folder.obj", "", ""},
    };
    std::filesystem::create_directories(models / "folder.obj/x");
    for (const Case& c : cases) {
        if (std::string(c.name) != "folder.obj") TempFolder::Write(models / c.name, c.content);
        const std::string path = models / c.name;
        const ModelReadResult read = ReadModelFile(path);
        EXPECT_FALSE(read.model) << c.name;
        EXPECT_NE(read.reason, "") << c.name;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << read.reason;
        prompts.ExpectFileDialog(ImportModelTitle, path);
        prompts.ExpectMessage(CouldNotImportMessage(path, read.reason), MsgStyle::ErrorOk);
        ChosenModel chosen;
        EXPECT_FALSE(ChooseAndReadModel(chosen)) << c.name;
        EXPECT_EQ(Scene().NumPolys, 0);
    }
}
// A damaged ASCII PLY header on which the model library loops without end.
const char HangingPly[] =
    "ply\nformat ascii `1.0\nelement vertex 3\nproperty float\x00x\nprope\xa9ty float y\n"
    "property float z\nelement face 1\nproperty list uchar int vertex_indices\nendadreeh_\n"
    "0 0 0\n1 0 0\n0 1 0\n3 0 1 2\n";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool MemoryLimited = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool MemoryLimited = false;
#else
constexpr bool MemoryLimited = true;
#endif
#else
constexpr bool MemoryLimited = true;
#endif

// The reader stuck in the model library, crashing in it, or asking for more room than it has:
// each is stopped within its limits, the import refused with the reason, the scene unchanged, and
// no reader program is left.
TEST_F(ModelImportTest, AReaderThatHangsCrashesOrOverrunsItsRoomIsStoppedAndChangesNothing) {
    const GuardLimits before = ModelReadLimits();
    ModelReadLimits() = {std::chrono::seconds(2), size_t{256} << 20};
    const std::string triangle = "v 0 0 0\nv 1 0 0\nv 1 1 0\nf 1 2 3\n";
    struct Case {
        const char* name;
        std::string content;
        bool misbehaving;    // read by the misbehaving reader (its name says how)
        std::string reason;  // part of the reason given
    };
    const Case cases[] = {
        {"hang.ply", std::string(HangingPly, sizeof HangingPly - 1), false,
         "The model's reader did not finish in 2 seconds."},
        {"hang.obj", triangle, true, "The model's reader did not finish in 2 seconds."},
        {"segv.obj", triangle, true, "The model's reader crashed (signal 11"},
        {"abort.obj", triangle, true, "The model's reader crashed (signal 6"},
        {"greedy.obj", triangle, true, "The model's reader crashed (signal 6"},
        {"flood.obj", triangle, true, "The model's reader gave more than 1024 MB of data."},
    };
    for (const Case& c : cases) {
        if (!MemoryLimited && std::string(c.name) == "greedy.obj") continue;
        const std::string path = models / c.name;
        TempFolder::Write(path, c.content);
        ModelReaderProgramOverride() = c.misbehaving ? NORRIK_MISBEHAVING_READER : "";
        const ModelReadResult read = ReadModelFile(path);
        EXPECT_FALSE(read.model) << c.name;
        EXPECT_NE(read.reason.find(c.reason), std::string::npos) << c.name << ": " << read.reason;
        prompts.ExpectFileDialog(ImportModelTitle, path);
        prompts.ExpectMessage(CouldNotImportMessage(path, read.reason), MsgStyle::ErrorOk);
        ChosenModel chosen;
        EXPECT_FALSE(ChooseAndReadModel(chosen)) << c.name;
        EXPECT_EQ(Scene().NumPolys, 0);
        EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << c.name << ": a reader left running";
    }
    ModelReaderProgramOverride() = "";
    ModelReadLimits() = before;
    // The same small model reads with the real reader.
    EXPECT_TRUE(ReadModelFile(models / "abort.obj").model);
}
}  // namespace
