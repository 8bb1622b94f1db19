/*
 * Tests saving and loading a scene as a pair of text files: a scene file of polygons and, beside
 * it, a light file whose name is the scene path with the last three characters of its file name
 * replaced by "lig". Every test works on the one global SceneState that Scene() returns. Tests
 * fill it with the fixture's builders, then either render it with SceneFileText and LightFileText
 * or write it with SaveScene. They read it back with LoadScene, which fills the tables and reports
 * names, counts and problems in a SceneLoad. Each value sits on its own CRLF-ended line, and names
 * are quoted.
 */
#include "scene/SceneFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <utility>

#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/FilePermissions.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"

namespace {
// Clears the global scene and the rotate cache and returns that same global, so a reference taken
// before a later FreshScene call sees the cleared tables.
SceneState& FreshScene() {
    ResetScene();
    ResetRotateCache();
    return Scene();
}

// The member s is set by FreshScene when the fixture is built, before SetUp runs, so every test
// starts from an empty scene. SetUp then points the app folder at a temporary folder, which
// TexturesFolder and MaterialsFolder are joined to.
class SceneFilesTest : public ::testing::Test {
protected:
    // The one-polygon scene of the literal file below.
    void MakeOnePolygonScene() {
        // The quad's corners A, B, C, D are stored as two triangles, A B C and C D A, as the
        // expected text in OnePolygonSceneFileText shows.
        AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0.5f}, true, 3);
        Poly& p = s.Polys[0];
        p.TexNr = 2;
        // Tri[0][0] and Tri[1][2] are both corner A, so both get tv 1 and the two copies of A are
        // written identically.
        p.Tri[0][0].tv = p.Tri[1][2].tv = 1;
        p.Tri[0][1].tu = 0.5f;
        p.Tri[0][1].tv = 0.25f;
        p.Tri[0][2].tu = p.Tri[1][0].tu = 1;
        p.Tri[1][1].tu = -0.25f;
        // Written as "1e-05", which pins the text form used for small floats.
        p.Tri[1][1].tv = 1e-5f;
        // Only the file name "wall.tex" goes into the scene file; the folder is dropped.
        s.TexFilePath = JoinPath(TexturesFolder(), "wall.tex");
    }

    void MakeOneLightScene() {
        s.NumLights = 1;
        Light& l = s.Lights[0];
        // The light file writes these four in the order a, r, g, b.
        l.ambient = {2, 3, 4, 1};  // r, g, b, a
        l.attenuation0 = 0.5f;
        l.attenuation1 = 0.25f;
        l.diffuse = {10, 20, 30, 255};
        l.direction = {0, -1, 0.5f};
        l.dltType = 2;
        l.falloff = 1;
        l.phi = 0.75f;
        l.position = {1.5f, 2, -3};
        l.range = 100;
        l.specular = {5, 6, 7, 0};
        l.theta = 0.5f;
    }

    // A scene with awkward numbers in every field.
    void MakeBusyScene(int polys, int lights) {
        // The fixed seed makes the busy scene the same on every run.
        std::mt19937 random(99);
        std::uniform_real_distribution<float> any(-1000, 1000);
        for (int i = 0; i < polys; ++i) {
            // Values such as 1/3, 1e-7 and -0.0 only survive SaveLoadSaveGivesByteIdenticalFiles
            // if their text form reads back to the same bits. The visibility flag alternates with
            // i, and the last argument cycles 1, 2, 3.
            AddPoly({any(random), any(random), 1.0f / 3}, {any(random), 0.1f, any(random)},
                    {1e-7f, any(random), any(random)}, {any(random), any(random), -0.0f}, i % 2,
                    1 + i % 3);
            for (auto& tri : s.Polys[i].Tri)
                for (Vertex& v : tri) v.tu = any(random), v.tv = any(random) / 1000;
            // TexNr cycles through -1 to 5 and MatNr through -1 to 3, so negative numbers are
            // written too.
            s.Polys[i].TexNr = static_cast<int16_t>(i % 7 - 1);
            s.Polys[i].MatNr = static_cast<int16_t>(i % 5 - 1);
        }
        s.NumLights = static_cast<int16_t>(lights);
        for (int i = 0; i < lights; ++i) {
            Light& l = s.Lights[i];
            l.dltType = 1 + i % 3;
            l.diffuse = {any(random), any(random), any(random), any(random)};
            l.position = {any(random), any(random), any(random)};
            // Dividing by 1e6 gives thetas no larger than 1e-3 in size, which exercises the
            // small-number format.
            l.theta = any(random) / 1e6f;
        }
        s.TexFilePath = JoinPath(TexturesFolder(), "busy.tex");
        s.MatFilePath = JoinPath(MaterialsFolder(), "busy.mat");
    }

    void SetUp() override { SetAppFolder(app.Path()); }

    // Members are initialised in declaration order, so the scene is reset before either temporary
    // folder exists.
    SceneState& s = FreshScene();
    TempFolder app;
    // Folder that holds the scene and light files each test writes.
    TempFolder dir;
};

// Going by this table, DirOf keeps everything up to and including the last slash and FileTitle
// keeps what follows it. A path with no slash, such as "b.tex", gives an empty title and an empty
// folder.
TEST_F(SceneFilesTest, PathHelpers) {
    const struct {
        const char* path;
        const char* title;
        const char* dir;
    } cases[] = {
        {"/a/b.tex", "b.tex", "/a/"},
        {"b.tex", "", ""},
        {"/a/", "", "/a/"},
        {"/", "", "/"},
        {"", "", ""},
        {"/x/y/house", "house", "/x/y/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.title, FileTitle(c.path)) << c.path;
        EXPECT_EQ(c.dir, DirOf(c.path)) << c.path;
    }
}

// Only the file name loses its last three characters, never the folder. A name shorter than three
// characters is replaced whole: "/x/ab" gives "/x/lig", not "/xlig". Case does not matter, because
// ".OBJ" is simply dropped.
TEST_F(SceneFilesTest, TheLightFileReplacesTheLastThreeCharactersOfTheName) {
    const struct {
        const char* scene;
        const char* light;
    } cases[] = {
        {"/x/house.obj", "/x/house.lig"}, {"/x/house", "/x/holig"}, {"house.obj", "house.lig"},
        {"/x/scene.OBJ", "/x/scene.lig"}, {"/x/ab", "/x/lig"},      {"/x.y/z", "/x.y/lig"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.light, LightFilePath(c.scene)) << c.scene;
}

// A plain name is exactly one path component. Empty, "." and "..", any slash or backslash, and an
// embedded NUL are all refused.
TEST_F(SceneFilesTest, PlainFileNames) {
    for (const char* name : {"wall.tex", "a b.mat", ".hidden", "x..y"}) {
        EXPECT_TRUE(IsPlainFileName(name)) << name;
    }
    for (const char* name : {"", ".", "..", "../a.tex", "/etc/passwd", "sub/a.tex", "a\\b.tex"}) {
        EXPECT_FALSE(IsPlainFileName(name)) << name;
    }
    // Building the string with an explicit length keeps the NUL inside it; a bare C string would
    // stop at the NUL and test only "a".
    EXPECT_FALSE(IsPlainFileName(std::string("a\0b", 3)));
}

// Only a readable regular file counts: a missing file, a folder and an empty path do not.
TEST_F(SceneFilesTest, FileExistsOnlyForReadableFiles) {
    TempFolder::Write(dir / "a.obj", "");
    EXPECT_TRUE(FileExists(dir / "a.obj"));
    EXPECT_FALSE(FileExists(dir / "b.obj"));
    EXPECT_FALSE(FileExists(dir.Path()));
    EXPECT_FALSE(FileExists(""));
    // Opening a FIFO for reading waits for a writer, so the check must refuse the pipe without
    // opening it that way; otherwise the test would hang.
    const NamedPipe pipe(dir / "pipe.obj");
    ASSERT_TRUE(pipe.Made());
    EXPECT_TRUE(pipe.FinishesWithoutWaiting([&] { EXPECT_FALSE(FileExists(pipe.Path())); }));
}

TEST_F(SceneFilesTest, OnePolygonSceneFileText) {
    MakeOnePolygonScene();
    // Layout: polygon count, texture name, material name (empty here, since MatFilePath is unset),
    // then for each polygon three values followed by six vertices of x, y, z, tu, tv. That makes 3
    // + 30 = 33 values per polygon, the number Declaring uses.
    EXPECT_EQ(
        "1\r\n\"wall.tex\"\r\n\"\"\r\n"
        "3\r\n2\r\n-1\r\n"
        "0\r\n0\r\n0\r\n0\r\n1\r\n"            // A
        "0\r\n1\r\n0\r\n0.5\r\n0.25\r\n"       // B
        "1\r\n1\r\n0\r\n1\r\n0\r\n"            // C
        "1\r\n1\r\n0\r\n1\r\n0\r\n"            // C
        "1\r\n0\r\n0.5\r\n-0.25\r\n1e-05\r\n"  // D
        "0\r\n0\r\n0\r\n0\r\n1\r\n",           // A
        SceneFileText());
}

TEST_F(SceneFilesTest, OneLightFileTextPutsAlphaFirstAndTheFieldsInFileOrder) {
    MakeOneLightScene();
    // Layout: a light count, then 26 values per light: 4 + 3 + 4 + 3 + 3 + 3 + 1 + 4 + 1. The
    // third attenuation value is 0 because the builder never sets it.
    EXPECT_EQ(
        "1\r\n"
        "1\r\n2\r\n3\r\n4\r\n"       // ambient a, r, g, b
        "0.5\r\n0.25\r\n0\r\n"       // attenuation
        "255\r\n10\r\n20\r\n30\r\n"  // diffuse
        "0\r\n-1\r\n0.5\r\n"         // direction
        "2\r\n1\r\n0.75\r\n"         // type, falloff, phi
        "1.5\r\n2\r\n-3\r\n"         // position
        "100\r\n"                    // range
        "0\r\n5\r\n6\r\n7\r\n"       // specular
        "0.5\r\n",                   // theta
        LightFileText());
}

TEST_F(SceneFilesTest, AnEmptySceneStillWritesItsCountsAndNames) {
    s.MatFilePath = "/m/stone.mat";
    // With no polygons, both names are still written, and the material's folder "/m/" is dropped.
    EXPECT_EQ("0\r\n\"\"\r\n\"stone.mat\"\r\n", SceneFileText());
    EXPECT_EQ("0\r\n", LightFileText());
}

TEST_F(SceneFilesTest, SaveWritesThePairAndLoadReadsItBack) {
    MakeOnePolygonScene();
    MakeOneLightScene();
    s.ScenePath = dir / "house.obj";
    ASSERT_TRUE(SaveScene());
    EXPECT_EQ(SceneFileText(), TempFolder::Read(dir / "house.obj"));
    EXPECT_EQ(LightFileText(), TempFolder::Read(dir / "house.lig"));
    const Poly saved = s.Polys[0];
    const Light light = s.Lights[0];

    SceneState& fresh = FreshScene();
    // Values planted in the fresh scene that loading must reset: after the load, Sel is 0 and
    // TexRot is -1.
    fresh.Polys[0].Sel = 1;
    fresh.Polys[0].TexRot = 2;
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "house.obj", load));
    EXPECT_EQ("wall.tex", load.texName);
    EXPECT_EQ("", load.matName);
    EXPECT_TRUE(load.lightFileFound);
    EXPECT_EQ(0, load.polysLeftOut);
    ASSERT_EQ(1, fresh.NumPolys);
    ASSERT_EQ(1, fresh.NumLights);
    const Poly& p = fresh.Polys[0];
    EXPECT_EQ(0, p.Sel);
    EXPECT_EQ(-1, p.TexRot);
    EXPECT_EQ(saved.TexNr, p.TexNr);
    EXPECT_EQ(saved.MatNr, p.MatNr);
    EXPECT_EQ(saved.Visibility, p.Visibility);
    // memcmp compares bits, so every float must survive the text round trip exactly.
    EXPECT_EQ(0, std::memcmp(saved.Tri, p.Tri, sizeof p.Tri));
    EXPECT_EQ(0, std::memcmp(&light, &fresh.Lights[0], sizeof light));
    // Each light that is read from the file is switched on.
    EXPECT_TRUE(fresh.LightOn[0]);
}

TEST_F(SceneFilesTest, SaveLoadSaveGivesByteIdenticalFiles) {
    MakeBusyScene(500, 40);
    s.ScenePath = dir / "first.obj";
    ASSERT_TRUE(SaveScene());
    FreshScene();
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "first.obj", load));
    // LoadScene reports the names in load but does not set these paths, so they are rebuilt here
    // the same way MakeBusyScene built them.
    Scene().TexFilePath = JoinPath(TexturesFolder(), load.texName);
    Scene().MatFilePath = JoinPath(MaterialsFolder(), load.matName);
    Scene().ScenePath = dir / "second.obj";
    ASSERT_TRUE(SaveScene());
    // Byte-identical files need all 500 polygons and 40 lights, with their awkward floats, to be
    // written, read and written again without any change.
    EXPECT_EQ(TempFolder::Read(dir / "first.obj"), TempFolder::Read(dir / "second.obj"));
    EXPECT_EQ(TempFolder::Read(dir / "first.lig"), TempFolder::Read(dir / "second.lig"));
}

// Whatever a save wrote is read back: no slot keeps a value of the scene before.
TEST_F(SceneFilesTest, ValuesThatAreNotFiniteSurviveSaveAndLoad) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MakeOnePolygonScene();
    MakeOneLightScene();
    s.Polys[0].Tri[0][1].x = inf;
    s.Polys[0].Tri[1][1].tv = -inf;
    s.Lights[0].range = nan;
    s.ScenePath = dir / "odd.obj";
    ASSERT_TRUE(SaveScene());

    SceneState& fresh = FreshScene();
    // The value 42 in each slot would show if loading left a value from the scene before in place.
    fresh.Polys[0].Tri[0][1].x = 42;
    fresh.Polys[0].Tri[1][1].tv = 42;
    fresh.Lights[0].range = 42;
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "odd.obj", load));
    EXPECT_EQ(inf, fresh.Polys[0].Tri[0][1].x);
    EXPECT_EQ(-inf, fresh.Polys[0].Tri[1][1].tv);
    EXPECT_TRUE(std::isnan(fresh.Lights[0].range));
    EXPECT_EQ(0.25f, fresh.Polys[0].Tri[0][1].tv);  // the values after them are in place
    EXPECT_EQ(-3.0f, fresh.Lights[0].position.z);
}

TEST_F(SceneFilesTest, ALightFileThatIsThereButCannotBeReadIsToldApart) {
    MakeOnePolygonScene();
    MakeOneLightScene();
    s.ScenePath = dir / "house.obj";
    ASSERT_TRUE(SaveScene());
    // The owner may write the file but not read it. The file still exists, so LoadScene must
    // report it as unreadable rather than missing.
    ASSERT_EQ(0, ::chmod((dir / "house.lig").c_str(), 0200));
    const FilePermissionsEnforced permissions;
    // The test is skipped where permission checks do not apply, because there the file could still
    // be read.
    if (!permissions.Enforced()) GTEST_SKIP() << "root's permission override stays here";
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "house.obj", load));
    EXPECT_FALSE(load.lightFileFound);
    EXPECT_TRUE(load.lightFileUnreadable);
    // The scene had one light before this load, so 0 shows the light table was emptied rather than
    // left as it was.
    EXPECT_EQ(0, s.NumLights);

    std::filesystem::remove(dir / "house.lig");
    // The same SceneLoad is reused, so LoadScene must clear lightFileUnreadable itself.
    ASSERT_TRUE(LoadScene(dir / "house.obj", load));
    EXPECT_FALSE(load.lightFileUnreadable);  // missing is not unreadable
}

TEST_F(SceneFilesTest, AMissingLightFileGivesNoLightsButThePolygons) {
    MakeOnePolygonScene();
    // With no extension, the light file is "holig": the last three characters of "house" are
    // replaced.
    s.ScenePath = dir / "house";
    ASSERT_TRUE(SaveScene());
    EXPECT_TRUE(FileExists(dir / "holig"));
    std::filesystem::remove(dir / "holig");
    SceneState& fresh = FreshScene();
    // A stale count of 5 must drop to 0 when no light file is found.
    fresh.NumLights = 5;
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "house", load));
    EXPECT_FALSE(load.lightFileFound);
    EXPECT_EQ(0, fresh.NumLights);
    EXPECT_EQ(1, fresh.NumPolys);
}

TEST_F(SceneFilesTest, AFileThatCannotBeReadChangesNothing) {
    MakeOnePolygonScene();
    SceneLoad load;
    // A missing file, a folder and an empty path all fail, and the polygon made earlier is still
    // there afterwards.
    EXPECT_FALSE(LoadScene(dir / "missing.obj", load));
    EXPECT_FALSE(LoadScene(dir.Path(), load));
    EXPECT_FALSE(LoadScene("", load));
    EXPECT_EQ(1, s.NumPolys);
}

// ASCII text as UTF-16, little or big endian, with or without its byte-order mark.
std::string Utf16(const std::string& text, bool little, bool mark) {
    std::string out = mark ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char c : text) out += little ? std::string{c, '\0'} : std::string{'\0', c};
    return out;
}

TEST_F(SceneFilesTest, AUtf8MarkIsSkippedAndUtf16IsRefused) {
    MakeBusyScene(40, 3);
    const std::string sceneText = SceneFileText(), lightText = LightFileText();
    // The UTF-8 byte-order mark.
    const std::string mark = "\xEF\xBB\xBF";
    TempFolder::Write(dir / "marked.obj", mark + sceneText);
    TempFolder::Write(dir / "marked.lig", mark + lightText);
    s.NumPolys = s.NumLights = 0;  // the library names stay: they are not the files' to set
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "marked.obj", load));
    EXPECT_TRUE(load.lightFileFound);
    EXPECT_EQ(sceneText, SceneFileText());
    EXPECT_EQ(lightText, LightFileText());
    // The mark read a byte at a time.
    NotationReader pieces = NotationReader::OfFile(dir / "marked.lig", 1);
    int32_t count = 0;
    EXPECT_TRUE(pieces.ReadInt32(count));
    // After the mark, the first value is the busy scene's light count of 3.
    EXPECT_EQ(3, count);

    // UTF-16 is refused: the scene stays as it was, never replaced by an empty one.
    for (const auto& [little, mark16] : {std::pair{true, true}, std::pair{false, true},
                                         std::pair{true, false}, std::pair{false, false}}) {
        SCOPED_TRACE(testing::Message() << little << mark16);
        TempFolder::Write(dir / "wide.obj", Utf16(sceneText, little, mark16));
        TempFolder::Write(dir / "wide.lig", lightText);
        // The failed load must leave the busy scene's 40 polygons as they were.
        EXPECT_FALSE(LoadScene(dir / "wide.obj", load));
        EXPECT_EQ(sceneText, SceneFileText());
        // A light file in UTF-16 is one that cannot be read.
        TempFolder::Write(dir / "marked.lig", Utf16(lightText, little, mark16));
        ASSERT_TRUE(LoadScene(dir / "marked.obj", load));
        EXPECT_FALSE(load.lightFileFound);
        EXPECT_EQ(0, s.NumLights);
        // The readable light file is put back so the next combination starts from the same files.
        TempFolder::Write(dir / "marked.lig", lightText);
    }
}

// A Wavefront model and a scene both end in ".obj": told apart by their first line with text.
TEST_F(SceneFilesTest, WavefrontModelsAreToldFromScenes) {
    MakeOnePolygonScene();
    // Blank lines, "#" comment lines and a UTF-8 mark are passed over. The first line with text
    // counts as a model only if it is a known keyword followed by whitespace and more text. A "v"
    // on a later line, as in the last case, is never looked at.
    const std::pair<std::string, bool> cases[] = {
        {"# Blender 4.0\nmtllib crate.mtl\no Cube\nv 1 1 1\n", true},
        {"\r\n  \t\r\nv 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", true},
        {"\xEF\xBB\xBFmtllib a.mtl\n", true},
        {"o\tbox\n", true},
        {"g\n", false},  // a bare word is no statement
        {SceneFileText(), false},
        {"", false},
        {"vertex 1 2 3\n", false},
        {"1\r\n\"v 1.tex\"\r\n", false},
    };
    for (const auto& [text, model] : cases) {
        SCOPED_TRACE(text);
        TempFolder::Write(dir / "which.obj", text);
        EXPECT_EQ(model, LooksLikeWavefrontModel(dir / "which.obj"));
    }
    // A missing file and a folder both count as not a model.
    EXPECT_FALSE(LooksLikeWavefrontModel(dir / "missing.obj"));
    EXPECT_FALSE(LooksLikeWavefrontModel(dir.Path()));
}

// A scene text (with the two names) or a light text declaring `count` entries, all there.
std::string Declaring(int32_t count, int valuesEach, bool scene) {
    NotationWriter w;
    w.WriteInt32(count);
    if (scene) {
        w.WriteString("a.tex");
        w.WriteString("b.mat");
    }
    for (int i = 0; i < count; ++i)
        for (int v = 0; v < valuesEach; ++v) w.WriteFloat(static_cast<float>(i % 100));
    return w.Text();
}

TEST_F(SceneFilesTest, OversizeCountsFillTheTablesAndTellHowManyWereLeftOut) {
    // 33 values per polygon and 26 per light, as in the layouts above.
    TempFolder::Write(dir / "big.obj", Declaring(MaxPolys + 3, 33, true));
    TempFolder::Write(dir / "big.lig", Declaring(MaxLights + 2, 26, false));
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "big.obj", load));
    EXPECT_EQ(MaxPolys, s.NumPolys);
    EXPECT_EQ(MaxLights, s.NumLights);
    EXPECT_EQ(3, load.polysLeftOut);
    EXPECT_EQ(2, load.lightsLeftOut);
    EXPECT_EQ("a.tex", load.texName);
    // These tests take MaxPolys as 10000 (20000 declared leaves 10000 out). The last polygon kept
    // is therefore index 9999, and every one of its values is 9999 % 100 = 99.
    EXPECT_EQ(99.0f, s.Polys[MaxPolys - 1].Tri[1][2].tv);
}

TEST_F(SceneFilesTest, CountsBeyondSixteenBitsOrUnreadableOrNegative) {
    const struct {
        const char* count;
        int32_t declared, leftOut;
    } cases[] = {{"40000", 40000, 30000}, {"-5", 0, 0}, {"x", 0, 0}, {"\"2\"", 0, 0}};
    for (const auto& c : cases) {
        s.NumPolys = 7;
        NotationReader in(std::string(c.count) + "\r\n\"a\"\r\n\"b\"\r\n");
        SceneLoad load;
        // ReadSceneFile is called directly on a reader built from text, without going through
        // LoadScene.
        ReadSceneFile(in, load);
        // After the two names the text holds no polygon values, so 0 polygons are read whatever
        // count was declared.
        EXPECT_EQ(0, s.NumPolys) << c.count;  // the file holds none
        EXPECT_EQ(c.declared, load.polysDeclared) << c.count;
        EXPECT_EQ(c.leftOut, load.polysLeftOut) << c.count;
    }
}

// `count` lines each holding `value`.
std::string Lines(int count, const char* value) {
    std::string text;
    for (int i = 0; i < count; ++i) text += std::string(value) + "\r\n";
    return text;
}

// A file that ends early gives the polygons and lights it holds and nothing of the scene read
// before: values missing at its end and the slots it does not reach are empty.
TEST_F(SceneFilesTest, AShortFileGivesOnlyWhatItHolds) {
    // The busy scene fills 30 polygon slots and 5 light slots, which the short files must clear.
    MakeBusyScene(30, 5);
    // Twenty thousand polygons declared: one whole, the second stopping after its first corner.
    TempFolder::Write(dir / "short.obj", "20000\r\n\"\"\r\n\"\"\r\n3\r\n0\r\n0\r\n" +
                                             Lines(30, "1") + "2\r\n4\r\n5\r\n1\r\n2\r\n3\r\n");
    // Light 0 takes 26 of the 31 twos. Light 1 takes the remaining 5: the four ambient values and
    // attenuation0.
    TempFolder::Write(dir / "short.lig", "6\r\n" + Lines(26 + 5, "2"));
    SceneLoad load;
    ASSERT_TRUE(LoadScene(dir / "short.obj", load));
    EXPECT_EQ(2, s.NumPolys);
    EXPECT_EQ(20000, load.polysDeclared);
    // Only the polygons beyond the table count as left out: 20000 - 10000, not 20000 - 2.
    EXPECT_EQ(10000, load.polysLeftOut);
    EXPECT_EQ(1.0f, s.Polys[0].Tri[1][2].tv);
    EXPECT_EQ(4, s.Polys[1].TexNr);
    EXPECT_EQ(3.0f, s.Polys[1].Tri[0][0].z);
    const Poly empty;
    // tu and tv of corner 0 are also missing; this compares corner 1, which the file never
    // reaches.
    EXPECT_EQ(0, std::memcmp(&empty.Tri[0][1], &s.Polys[1].Tri[0][1], sizeof(Vertex)));
    for (int16_t i : {int16_t{2}, int16_t{29}}) {
        EXPECT_EQ(0, std::memcmp(&empty.Tri, &s.Polys[i].Tri, sizeof empty.Tri)) << i;
        EXPECT_EQ(-1, s.Polys[i].TexNr) << i;
    }
    EXPECT_EQ(2, s.NumLights);
    EXPECT_EQ(6, load.lightsDeclared);
    EXPECT_EQ(2.0f, s.Lights[0].theta);
    EXPECT_EQ(2.0f, s.Lights[1].attenuation0);
    EXPECT_EQ(0.0f, s.Lights[1].theta);
    // A light that was only partly read is still counted and switched on.
    EXPECT_TRUE(s.LightOn[1]);
    EXPECT_FALSE(s.LightOn[2]);
    const Light none;
    EXPECT_EQ(0, std::memcmp(&none, &s.Lights[4], sizeof none));
}

// No file size ends the reading or makes it hold the file: the reading stops at the table's end
// (here a file of two polygons made 100 GiB long without using disk), and a value longer than any
// value can be (a 100 GiB file of NUL bytes) makes the file unreadable, the tables unchanged.
TEST_F(SceneFilesTest, HugeFilesAreReadOnlyAsFarAsTheTablesGo) {
    MakeOnePolygonScene();
    MakeOneLightScene();
    s.ScenePath = dir / "huge.obj";
    ASSERT_TRUE(SaveScene());
    // 100 << 30 bytes is 100 GiB. truncate extends the saved text with zero bytes without writing
    // them to disk.
    const off_t huge = off_t{100} << 30;
    ASSERT_EQ(0, ::truncate((dir / "huge.obj").c_str(), huge));
    ASSERT_EQ(0, ::truncate((dir / "huge.lig").c_str(), huge));
    SceneState& fresh = FreshScene();
    SceneLoad load;
    // Reading stops once the declared polygon and light have been read, so the zero bytes after
    // them are never read.
    ASSERT_TRUE(LoadScene(dir / "huge.obj", load));
    EXPECT_EQ(1, fresh.NumPolys);
    EXPECT_EQ(1, fresh.NumLights);
    EXPECT_TRUE(load.lightFileFound);

    TempFolder::Write(dir / "zeros.obj", "");
    ASSERT_EQ(0, ::truncate((dir / "zeros.obj").c_str(), huge));
    // A file made only of zero bytes fails, and the one polygon and one light loaded before
    // remain.
    EXPECT_FALSE(LoadScene(dir / "zeros.obj", load));
    EXPECT_EQ(1, fresh.NumPolys);
    EXPECT_EQ(1, fresh.NumLights);
    fresh.ScenePath = dir / "house.obj";
    ASSERT_TRUE(SaveScene());
    // The all-zero file becomes the light file of a valid scene: the polygons still load, but the
    // lights do not.
    std::filesystem::rename(dir / "zeros.obj", dir / "house.lig");
    ASSERT_TRUE(LoadScene(dir / "house.obj", load));
    EXPECT_EQ(1, fresh.NumPolys);
    EXPECT_EQ(0, fresh.NumLights);  // a light file that cannot be read gives no lights
    EXPECT_FALSE(load.lightFileFound);
    EXPECT_TRUE(load.lightFileUnreadable);
}

TEST_F(SceneFilesTest, DamagedFilesNeverCrashTheReader) {
    MakeBusyScene(30, 5);
    const std::string sceneText = SceneFileText();
    const std::string lightText = LightFileText();
    std::mt19937 random(3);
    // Every prefix is tried, cut at random steps of 1 to 40 bytes. On every third cut a random
    // byte becomes a quote, which opens a string that never closes. The light text is cut at a
    // different point.
    for (size_t cut = 0; cut < sceneText.size(); cut += 1 + random() % 40) {
        std::string damaged = sceneText.substr(0, cut);
        if (cut % 3 == 0 && !damaged.empty()) damaged[random() % damaged.size()] = '"';
        TempFolder::Write(dir / "d.obj", damaged);
        TempFolder::Write(dir / "d.lig", lightText.substr(0, cut % lightText.size()));
        SceneLoad load;
        // Every damaged pair must still load, with both counts within their tables.
        ASSERT_TRUE(LoadScene(dir / "d.obj", load));
        ASSERT_LE(Scene().NumPolys, MaxPolys);
        ASSERT_LE(Scene().NumLights, MaxLights);
    }
    for (int round = 0; round < 300; ++round) {
        std::string garbage(random() % 3000, ' ');
        for (char& c : garbage) c = static_cast<char>(random() % 256);
        // Every second round starts with a count of up to 19999, so the reader goes on into the
        // random bytes.
        if (round % 2) garbage.replace(0, 0, std::to_string(random() % 20000) + "\r\n");
        TempFolder::Write(dir / "g.obj", garbage);
        TempFolder::Write(dir / "g.lig", garbage);
        SceneLoad load;
        ASSERT_TRUE(LoadScene(dir / "g.obj", load));
        ASSERT_LE(Scene().NumPolys, MaxPolys);
        ASSERT_LE(Scene().NumLights, MaxLights);
    }
}

TEST_F(SceneFilesTest, AFailedSaveKeepsTheOldFiles) {
    MakeOnePolygonScene();
    TempFolder::Write(dir / "keep.obj", "old scene");
    TempFolder::Write(dir / "keep.lig", "old lights");
    std::filesystem::remove(dir / "keep.lig");
    // Because the light file's path is now a folder, the save fails, and the scene file must not
    // have been replaced before that failure.
    std::filesystem::create_directory(dir / "keep.lig");  // the light file cannot be replaced
    s.ScenePath = dir / "keep.obj";
    EXPECT_FALSE(SaveScene());
    EXPECT_EQ("old scene", TempFolder::Read(dir / "keep.obj"));

    s.ScenePath = dir / "no/such/folder/a.obj";
    EXPECT_FALSE(SaveScene());
    s.ScenePath = "";
    // A missing folder and an empty path both fail.
    EXPECT_FALSE(SaveScene());

    // A name that ends in "lig" would be its own light file.
    s.ScenePath = dir / "twice.lig";
    EXPECT_FALSE(SaveScene());
    EXPECT_FALSE(FileExists(dir / "twice.lig"));

    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path()))
        ++entries;
    // The two entries are keep.obj and the keep.lig folder.
    EXPECT_EQ(2u, entries);  // no temporary file left behind
}

TEST_F(SceneFilesTest, AFolderThatCannotBeWrittenKeepsTheOldFiles) {
    const FilePermissionsEnforced permissions;
    if (!permissions.Enforced()) GTEST_SKIP() << "root's permission override stays here";
    MakeOnePolygonScene();
    TempFolder::Write(dir / "ro.obj", "old scene");
    TempFolder::Write(dir / "ro.lig", "old lights");
    // Owner read and execute without write: no file in the folder can be created, renamed or
    // removed.
    std::filesystem::permissions(
        dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    s.ScenePath = dir / "ro.obj";
    EXPECT_FALSE(SaveScene());
    EXPECT_EQ("old scene", TempFolder::Read(dir / "ro.obj"));
    EXPECT_EQ("old lights", TempFolder::Read(dir / "ro.lig"));
}
}  // namespace
