// The model's reader program as the import uses it: it lives only as long as one import, holds
// none of the editor's files, ends at once on Cancel; the textures a model names are found by
// any letter case and by their file name alone but only in the model's folder, decoded in the
// reader and reported when they cannot be read; the reader's refusals are in the program's
// words; models are read by any form of path; hostile pictures leave the editor's memory small.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "InterchangeFixture.h"
#include "appearance/LibraryFiles.h"
#include "interchange/GuardedRead.h"
#include "interchange/ModelImport.h"
#include "interchange/ModelRead.h"

namespace fs = std::filesystem;

namespace {
const std::string Triangle = "v 0 0 0\nv 1 0 0\nv 1 1 0\nvt 0 0\nvt 1 0\nvt 1 1\n";

bool NoReaderLeft() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// A progress that lets `ticks` ticks pass, then cancels; it counts what it was shown.
class CancellingProgress : public ReaderProgress {
public:
    explicit CancellingProgress(int ticks) : ticks_(ticks) { InstallReaderProgress(this); }
    ~CancellingProgress() override { InstallReaderProgress(nullptr); }
    void Begin(const std::string& what) override { shown.push_back(what); }
    bool KeepWaiting() override { return --ticks_ > 0; }
    void End() override { ++ended; }
    std::vector<std::string> shown;
    int ended = 0;

private:
    int ticks_;
};

// A 2 × 2 uncompressed true-colour TGA (Qt reads it through the image-format plugins).
std::string SmallTga() {
    std::string tga(18, '\0');
    tga[2] = 2;                // uncompressed true colour
    tga[12] = 2, tga[14] = 2;  // width, height
    tga[16] = 24;              // bits per texel
    for (int i = 0; i < 4; ++i) tga += std::string("\x10\x20\x30", 3);
    return tga;  // without the footer of TGA 2.0, as older files are
}

std::string PngBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

std::string SmallPng() {
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(qRgb(200, 100, 50));
    return PngBytes(image);
}

// A picture of side × side texels, one bit each: a few kilobytes of PNG that decode to far more.
std::string PngBomb(int side) {
    QImage image(side, side, QImage::Format_Mono);
    image.fill(0);
    return PngBytes(image);
}

// The largest resident memory this process has had, in MB.
long PeakResidentMB() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6)) / 1024;
    return -1;
}

class ModelReaderTest : public InterchangeTest {
protected:
    void TearDown() override {
        ModelReaderProgramOverride() = "";
        InterchangeTest::TearDown();
    }

    // An OBJ whose faces use one material each, each naming a texture by `names`.
    std::string WriteTexturedObj(const std::string& folder, const std::vector<std::string>& names) {
        std::string mtl, obj = "mtllib model.mtl\n" + Triangle;
        for (size_t i = 0; i < names.size(); ++i) {
            mtl += "newmtl m" + std::to_string(i) + "\nKd 1 1 1\nmap_Kd " + names[i] + "\n";
            obj += "usemtl m" + std::to_string(i) + "\nf 1/1 2/2 3/3\n";
        }
        fs::create_directories(folder);
        TempFolder::Write(folder + "/model.mtl", mtl);
        TempFolder::Write(folder + "/model.obj", obj);
        return folder + "/model.obj";
    }

    PreparedPolys ReadAndPrepare(const std::string& path, ChosenModel& chosen,
                                 ImportSettings settings = {}) {
        prompts.ExpectFileDialog(ImportModelTitle, path);
        EXPECT_TRUE(ChooseAndReadModel(chosen));
        return PrepareImport(chosen, settings);
    }
};

TEST_F(ModelReaderTest, TheReaderLivesForOneImportOnlyAndHoldsNoneOfTheProgramsFiles) {
    // A file the program holds locked, open without close-on-exec when the reader starts.
    const std::string locked = models / "locked";
    TempFolder::Write(locked, "x");
    const int held = ::open(locked.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    TempFolder::Write(models / "tri.obj", Triangle + "f 1 2 3\n");
    ChosenModel chosen;
    prompts.ExpectFileDialog(ImportModelTitle, models / "tri.obj");
    ASSERT_TRUE(ChooseAndReadModel(chosen));
    ASSERT_TRUE(chosen.reader && chosen.reader->Running());
    ::close(held);
    const int again = ::open(locked.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(again, 0);
    EXPECT_EQ(::flock(again, LOCK_EX | LOCK_NB), 0) << "the reader holds the program's lock";
    ::close(again);

    const PreparedPolys prepared = PrepareImport(chosen, {});
    ASSERT_EQ(prepared.error, "");
    AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide);
    chosen = {};  // the import is over
    EXPECT_TRUE(NoReaderLeft()) << "a reader outlived its import";
    EXPECT_EQ(Scene().NumPolys, 1);
}

// Cancel while the reader reads, simplifies or decodes the textures: the reader ends at once, no
// message is shown and the scene is unchanged.
TEST_F(ModelReaderTest, CancelEndsTheReaderAtOnceAndChangesNothing) {
    ModelReaderProgramOverride() = NORRIK_MISBEHAVING_READER;
    GiveSceneLibraries();
    TempFolder::Write(models / "wood.png", SmallPng());
    std::string grid = "mtllib grid.mtl\nusemtl wood\n";
    for (int y = 0; y <= 8; ++y)
        for (int x = 0; x <= 8; ++x)
            grid += "v " + std::to_string(x) + " " + std::to_string(y) + " " +
                    std::to_string((x * 7 + y * 3) % 5 * 0.1) + "\n";
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const int i = y * 9 + x + 1;
            grid += "f " + std::to_string(i) + " " + std::to_string(i + 1) + " " +
                    std::to_string(i + 10) + " " + std::to_string(i + 9) + "\n";
        }
    TempFolder::Write(models / "grid.mtl", "newmtl wood\nmap_Kd wood.png\n");
    for (const char* name : {"hang.obj", "slowsimplify.obj", "slowtextures.obj"})
        TempFolder::Write(models / name, grid);
    {
        MenuRefreshBatch batch;
        while (Scene().NumPolys < MaxPolys - 40) AddPoly({}, {}, {}, {}, true, 3);
    }
    const int before = Scene().NumPolys;
    ImportSettings simplify;
    simplify.simplifyToFit = true;

    {
        CancellingProgress progress(3);
        prompts.ExpectFileDialog(ImportModelTitle, models / "hang.obj");
        ChosenModel chosen;
        EXPECT_FALSE(ChooseAndReadModel(chosen));  // and no message
        EXPECT_EQ(progress.shown, std::vector<std::string>{"Reading the model..."});
        EXPECT_EQ(progress.ended, 1);
        EXPECT_TRUE(NoReaderLeft());
    }
    for (const char* name : {"slowsimplify.obj", "slowtextures.obj"}) {
        ChosenModel chosen;
        prompts.ExpectFileDialog(ImportModelTitle, models / name);
        ASSERT_TRUE(ChooseAndReadModel(chosen)) << name;
        CancellingProgress progress(3);
        const PreparedPolys prepared = PrepareImport(chosen, simplify);
        EXPECT_TRUE(prepared.cancelled) << name;
        EXPECT_TRUE(prepared.polys.empty()) << name;
        EXPECT_FALSE(chosen.reader->Running()) << name;
        EXPECT_TRUE(NoReaderLeft()) << name;
        EXPECT_EQ(Scene().NumPolys, before) << name;
    }
    EXPECT_TRUE(ReadTextureLibrary(Scene().TexFilePath)->textures.empty());
}

// A progress that kills the reader program from outside at its first tick.
class KillingProgress : public ReaderProgress {
public:
    explicit KillingProgress(const ModelReader& reader) : reader_(reader) {
        InstallReaderProgress(this);
    }
    ~KillingProgress() override { InstallReaderProgress(nullptr); }
    void Begin(const std::string&) override {}
    bool KeepWaiting() override {
        ::kill(reader_.Pid(), SIGKILL);
        return true;
    }
    void End() override {}

private:
    const ModelReader& reader_;
};

TEST_F(ModelReaderTest, AReaderKilledFromOutsideIsReportedAndLeavesNothing) {
    ModelReaderProgramOverride() = NORRIK_MISBEHAVING_READER;
    TempFolder::Write(models / "hang.obj", Triangle + "f 1 2 3\n");
    ModelReader reader;
    const KillingProgress killer(reader);
    const ModelReadResult read = reader.ReadFile(models / "hang.obj");
    EXPECT_FALSE(read.model);
    EXPECT_FALSE(read.cancelled);
    EXPECT_EQ(read.reason, "The model's reader crashed (signal 9, Killed).");
    EXPECT_FALSE(reader.Running());
    EXPECT_TRUE(NoReaderLeft());
}

TEST_F(ModelReaderTest, AReaderProgramThatCannotBeStartedGivesItsReason) {
    ModelReaderProgramOverride() = models / "no-such-reader";
    TempFolder::Write(models / "tri.obj", Triangle + "f 1 2 3\n");
    const ModelReadResult read = ReadModelFile(models / "tri.obj");
    EXPECT_FALSE(read.model);
    EXPECT_EQ(read.reason, "The model's reader could not be started.");
}

TEST_F(ModelReaderTest, TexturesAreFoundByAnyLetterCaseAndFileNameOnlyInsideTheModelsFolder) {
    const std::string folder = models / "tex";
    fs::create_directories(folder + "/sub");
    for (const char* name : {"IMAGE1.jpg", "Tex.png", "sub/Wood.PNG"})
        TempFolder::Write(folder + "/" + name, "x");
    TempFolder::Write(models / "outside.png", "x");
    fs::create_symlink(models / "outside.png", folder + "/escape.png");
    struct Case {
        std::string named;
        const char* found;  // inside the folder, "" for none
    };
    const Case cases[] = {
        {"IMAGE1.jpg", "IMAGE1.jpg"},
        {"IMAGE1.JPG", "IMAGE1.jpg"},
        {"image1.jpg", "IMAGE1.jpg"},
        {"sub/wood.png", "sub/Wood.PNG"},
        {"SUB\\WOOD.PNG", "sub/Wood.PNG"},
        {"D:\\projects\\x\\Tex.jpg", ""},
        {"D:\\projects\\x\\Tex.png", "Tex.png"},
        {"D:\\projects\\x\\TEX.PNG", "Tex.png"},
        {"/home/someone/Tex.png", "Tex.png"},
        {"../outside.png", ""},
        {"sub/../../outside.png", ""},
        {models / "outside.png", ""},
        {"escape.png", ""},
        {"missing.png", ""},
        {"", ""},
        {"..", ""},
    };
    const fs::path canonical = fs::canonical(folder);
    for (const Case& c : cases) {
        std::string why;
        const std::string found = FindTextureFile(canonical, c.named, why);
        const std::string want = *c.found ? (canonical / c.found).string() : std::string();
        EXPECT_EQ(found, want) << c.named;
        EXPECT_EQ(why.empty(), !want.empty()) << c.named;
    }
}

// Through the import: each texture found, decoded in the reader (TGA through Qt's plugins) and
// added; those that cannot be read are named in the summary with the reason.
TEST_F(ModelReaderTest, TexturesThatCannotBeReadAreNamedWithTheReason) {
    GiveSceneLibraries();
    const std::string folder = models / "tex";
    fs::create_directories(folder);
    TempFolder::Write(folder + "/IMAGE1.jpg", SmallPng());  // a PNG named .jpg: read by content
    TempFolder::Write(folder + "/Tex.png", SmallPng());
    TempFolder::Write(folder + "/stone.tga", SmallTga());
    const std::string png = SmallPng();
    TempFolder::Write(folder + "/cut.png", png.substr(0, png.size() / 2));
    TempFolder::Write(folder + "/text.png", "not a picture");
    TempFolder::Write(models / "outside.png", SmallPng());
    const std::string path =
        WriteTexturedObj(folder, {"IMAGE1.JPG", "D:\\projects\\x\\Tex.png", "stone.tga", "cut.png",
                                  "text.png", "../outside.png", "gone.png"});
    ChosenModel chosen;
    const PreparedPolys prepared = ReadAndPrepare(path, chosen);
    ASSERT_EQ(prepared.error, "");
    ASSERT_EQ(prepared.notices.size(), 4u);
    EXPECT_EQ(prepared.notices[0].rfind("The texture cut.png could not be read: it is not a "
                                        "picture the program reads (",
                                        0),
              0u)
        << prepared.notices[0];
    EXPECT_EQ(prepared.notices[1].rfind("The texture text.png could not be read: it is not a "
                                        "picture the program reads (",
                                        0),
              0u)
        << prepared.notices[1];
    const std::string noFile = "there is no such file in the model's folder";
    EXPECT_EQ(prepared.notices[2], TextureNotReadNotice("../outside.png", noFile));
    EXPECT_EQ(prepared.notices[3], TextureNotReadNotice("gone.png", noFile));
    ASSERT_EQ(chosen.model.textures.size(), 3u);
    EXPECT_EQ(chosen.model.textures[0].sourceName, "IMAGE1.JPG");
    EXPECT_EQ(chosen.model.textures[2].image.size(), QSize(2, 2));
    EXPECT_EQ(chosen.model.textures[2].image.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
    AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide);
    for (int16_t i = 0; i < 3; ++i) EXPECT_EQ(Scene().Polys[i].TexNr, i);
    for (int16_t i = 3; i < 7; ++i)  // none of the model's pictures
        EXPECT_TRUE(Scene().Polys[i].TexNr < 0 || Scene().Polys[i].TexNr > 2) << i;
    EXPECT_EQ(TexturesSummary({"a", "b"}),
              "The model was imported; its faces that use these textures have none:\na\nb");
}

// A reader that crashes on the textures (a picture its decoder cannot survive) costs the textures,
// named in the summary, not the model.
TEST_F(ModelReaderTest, AReaderThatFailsOnTheTexturesCostsOnlyTheTextures) {
    ModelReaderProgramOverride() = NORRIK_MISBEHAVING_READER;
    GiveSceneLibraries();
    TempFolder::Write(models / "wood.png", SmallPng());
    const std::string path = WriteTexturedObj(models / "crashtextures", {"../wood.png"});
    fs::rename(path, models / "crashtextures/crashtextures.obj");
    ChosenModel chosen;
    const PreparedPolys prepared =
        ReadAndPrepare(models / "crashtextures/crashtextures.obj", chosen);
    EXPECT_EQ(prepared.error, "");
    ASSERT_EQ(prepared.polys.size(), 1u);
    ASSERT_EQ(prepared.notices.size(), 1u);
    EXPECT_EQ(
        prepared.notices[0].rfind("The model's textures could not be read: The model's reader "
                                  "crashed (signal 11",
                                  0),
        0u)
        << prepared.notices[0];
    EXPECT_TRUE(chosen.model.textures.empty());
    EXPECT_TRUE(NoReaderLeft());
}

TEST_F(ModelReaderTest, AnEmbeddedTextureIsNamedAfterTheModelAndItsMaterial) {
    GiveSceneLibraries();
    const std::string positions = FloatsBase64({0, 0, 0, 1, 0, 0, 0, 1, 0});
    const std::string uvs = FloatsBase64({0, 0, 1, 0, 0, 1});
    const std::string picture = QByteArray::fromStdString(SmallPng()).toBase64().toStdString();
    TempFolder::Write(
        models / "Crate.gltf",
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0,"TEXCOORD_0":1},"material":0}]}],)"
        R"("materials":[{"name":"BaseColor","pbrMetallicRoughness":{"baseColorTexture":{"index":0}}}],)"
        R"("textures":[{"source":0}],)"
        R"("images":[{"uri":"data:image/png;base64,)" +
            picture +
            R"("}],)"
            R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
            R"("min":[0,0,0],"max":[1,1,0]},{"bufferView":1,"componentType":5126,"count":3,"type":"VEC2"}],)"
            R"("bufferViews":[{"buffer":0,"byteLength":36},{"buffer":1,"byteLength":24}],)"
            R"("buffers":[{"byteLength":36,"uri":"data:application/octet-stream;base64,)" +
            positions + R"("},{"byteLength":24,"uri":"data:application/octet-stream;base64,)" +
            uvs + R"("}]})");
    ChosenModel chosen;
    const PreparedPolys prepared = ReadAndPrepare(models / "Crate.gltf", chosen);
    ASSERT_EQ(prepared.error, "");
    EXPECT_TRUE(prepared.notices.empty());
    AddModelToScene(chosen.model, prepared.polys, DefaultMaxTextureSide);
    const auto texs = ReadTextureLibrary(Scene().TexFilePath);
    ASSERT_EQ(texs->textures.size(), 1u);
    EXPECT_EQ(texs->textures[0].name, "Crate_BaseColor.bmp");
}

TEST_F(ModelReaderTest, RefusalsAreInTheProgramsOwnWords) {
    struct Case {
        const char* name;
        std::string content;
        std::string reason;  // the start of the reason given
    };
    const Case cases[] = {
        {"lines.obj", "v 0 0 0\nv 1 0 0\nl 1 2\n", "The model holds no faces."},
        {"empty.gltf",
         R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{}]})",
         "The model holds no faces."},
        {"empty.stl", "", "The file is empty."},
        {"model.xyz", "no model at all",
         "The file is not a 3D model in a format the program reads."},
        {"cut.glb", std::string("glTF\x02\0\0\0\xff\xff\0\0", 12),
         "The file is not a 3D model in a format the program reads."},
        {"broken.gltf",
         R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
         R"("meshes":[{"primitives":[{"attributes":{"POSITION":5}}]}]})",
         "The model is damaged or written in a way the program does not read.\n(The model library "
         "says: "},
    };
    for (const Case& c : cases) {
        TempFolder::Write(models / c.name, c.content);
        const ModelReadResult read = ReadModelFile(models / c.name);
        EXPECT_FALSE(read.model) << c.name;
        EXPECT_EQ(read.reason.rfind(c.reason, 0), 0u) << c.name << ": " << read.reason;
    }
}

// A model named by a path relative to the working folder is read with the files it names
// (.mtl, .bin); a relative path to nothing gives the open-error reason.
TEST_F(ModelReaderTest, AModelIsReadByAnyFormOfPath) {
    const std::string positions = FloatsBase64({0, 0, 0, 1, 0, 0, 0, 1, 0});
    fs::create_directories(models / "rel");
    TempFolder::Write(models / "rel/house.bin",
                      QByteArray::fromBase64(QByteArray::fromStdString(positions)).toStdString());
    TempFolder::Write(
        models / "rel/house.gltf",
        R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[0]}],"nodes":[{"mesh":0}],)"
        R"("meshes":[{"primitives":[{"attributes":{"POSITION":0}}]}],)"
        R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
        R"("min":[0,0,0],"max":[1,1,0]}],"bufferViews":[{"buffer":0,"byteLength":36}],)"
        R"("buffers":[{"byteLength":36,"uri":"house.bin"}]})");
    TempFolder::Write(models / "rel/box.obj",
                      "mtllib box.mtl\nusemtl red\n" + Triangle + "f 1 2 3\n");
    TempFolder::Write(models / "rel/box.mtl", "newmtl red\nKd 1 0 0\n");
    const fs::path before = fs::current_path();
    fs::current_path(models.Path());
    for (const char* path :
         {"rel/house.gltf", "./rel/house.gltf", "rel/../rel/house.gltf", "rel/box.obj"}) {
        const ModelReadResult read = ReadModelFile(path);
        ASSERT_TRUE(read.model) << path << ": " << read.reason;
        EXPECT_EQ(read.model->polys.size(), 1u) << path;
    }
    const ModelData box = *ReadModelFile("rel/box.obj").model;
    EXPECT_EQ(box.materials[size_t(box.polys[0].material)].name, "red");
    fs::current_path(models.Path() + "/rel");
    EXPECT_TRUE(ReadModelFile("house.gltf").model);
    EXPECT_TRUE(ReadModelFile("../rel/house.gltf").model);
    for (const char* path : {"missing.obj", "", "."})
        EXPECT_EQ(ReadModelFile(path).reason, ModelFileFailure()) << path;
    fs::current_path(before);
}

// One PNG that decodes to gigabytes, many large ones and a cut one: the import goes on, the
// pictures it cannot take are named, and the editor's own memory stays small (measured in a child
// process of the test, which runs the import).
TEST_F(ModelReaderTest, HostilePicturesLeaveTheEditorsMemorySmall) {
    const std::string folder = models / "bombs";
    fs::create_directories(folder);
    TempFolder::Write(folder + "/bomb.png", PngBomb(20000));
    const std::string large = PngBomb(4096);
    std::vector<std::string> names = {"bomb.png"};
    for (int i = 0; i < 12; ++i) {
        names.push_back("large" + std::to_string(i) + ".png");
        TempFolder::Write(folder + "/" + names.back(), large);
    }
    const std::string png = SmallPng();
    TempFolder::Write(folder + "/cut.png", png.substr(0, png.size() / 2));
    names.push_back("cut.png");
    const std::string path = WriteTexturedObj(folder, names);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ImportSettings settings;
        settings.maxTextureSide = 4096;
        ModelReader reader;
        ModelReadResult read = reader.ReadFile(path);
        std::string reason;
        bool cancelled = false;
        std::vector<std::string> notices;
        const bool loaded =
            read.model && reader.LoadTextures(*read.model, 4096, false, notices, reason, cancelled);
        // 4 large pictures fit the bound; the bomb, 8 large ones and the cut one are named.
        const bool right = loaded && read.model->textures.size() == 4 && notices.size() == 10;
        const long peak = PeakResidentMB();
        std::fprintf(stderr, "loaded %d, textures %zu, notices %zu, peak %ld MB\n", loaded,
                     loaded ? read.model->textures.size() : 0, notices.size(), peak);
        ::_exit(right && peak > 0 && peak < 1536 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}
}  // namespace
