// The glTF and OBJ exports against hostile folders and bitmaps: links, dangling links, folders,
// named pipes and write-protected files at every path an export writes, a disk that fills
// half-way, companion files under the chosen name, and bitmaps that cannot be decoded whole. No
// byte outside the chosen folder changes, an earlier export stays whole, and no failure is
// reported as success.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QImage>
#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "InterchangeFixture.h"
#include "appearance/LibraryFiles.h"
#include "interchange/ExportScene.h"
#include "interchange/ExportWrite.h"
#include "interchange/ModelRead.h"
#include "scene/BitmapFile.h"
#include "scene/SceneFiles.h"
#include "support/BitmapFiles.h"
#include "support/NamedPipe.h"

namespace {
namespace fs = std::filesystem;

// Everything under folder, links not followed and pipes never opened: a file's bytes and mode, a
// link's target, "folder" or "pipe".
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> tree;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string path = fs::relative(entry.path(), folder).string();
        struct stat info {};
        ::lstat(entry.path().c_str(), &info);
        if (S_ISLNK(info.st_mode))
            tree[path] = "link to " + fs::read_symlink(entry.path()).string();
        else if (S_ISDIR(info.st_mode))
            tree[path] = "folder";
        else if (S_ISFIFO(info.st_mode))
            tree[path] = "pipe";
        else
            tree[path] = "file " + std::to_string(info.st_mode & 0777) + " " +
                         TempFolder::Read(entry.path());
    }
    return tree;
}

// The file names each format writes for the chosen name "s" and a scene with one texture.
struct FormatCase {
    ExportFormat format;
    const char* chosen;
    std::vector<std::string> written;
};
const FormatCase Formats[] = {
    {ExportFormat::Glb, "s.glb", {"s.glb"}},
    {ExportFormat::GltfWithFiles, "s.gltf", {"s.gltf", "s.bin", "s_0.png"}},
    {ExportFormat::Obj, "s.obj", {"s.obj", "s.mtl", "s_0.png"}},
};

class ExportAttackTest : public InterchangeTest {
protected:
    void SetUp() override {
        InterchangeTest::SetUp();
        GiveSceneLibraries();
        ForgetReadBitmaps();
        fs::create_directory(chosen);
        fs::create_directory(outside);
        TempFolder::Write(outside + "/victim.txt", "someone else's file");
    }
    void TearDown() override {
        ForgetReadBitmaps();
        InterchangeTest::TearDown();
    }

    // A library of these bitmaps (written by `write` into the Textures folder), one polygon
    // textured with each.
    void UseTextures(
        const std::vector<std::pair<std::string, std::function<void(std::string)>>>& bitmaps) {
        std::vector<LibTexture> library;
        for (const auto& [name, write] : bitmaps) {
            write(JoinPath(TexturesFolder(), name));
            library.push_back({name, 0xFF00FF00u});
            const float x = static_cast<float>(Scene().NumPolys) * 2;
            AddPoly({x, 0, 0}, {x, 1, 0}, {x + 1, 1, 0}, {x + 1, 0, 0}, false, 3);
            Scene().Polys[Scene().NumPolys - 1].TexNr = static_cast<int16_t>(library.size() - 1);
        }
        ASSERT_TRUE(WriteTextureLibrary(Scene().TexFilePath, library));
    }
    static std::function<void(std::string)> Plain(int side, QRgb color) {
        return
            [=](const std::string& path) { ASSERT_TRUE(WritePlainBmp(path, side, side, color)); };
    }
    // Pixels that no picture format can squeeze: the PNG is about as large as the bitmap.
    static std::function<void(std::string)> Noise(int side) {
        return [=](const std::string& path) {
            QImage image(side, side, QImage::Format_RGB32);
            std::mt19937 random(7);
            for (int y = 0; y < side; ++y)
                for (int x = 0; x < side; ++x) image.setPixel(x, y, random() | 0xFF000000u);
            ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        };
    }

    bool Export(ExportFormat format, const std::string& name) {
        return WriteExport(format, ExportScope::WholeScene, JoinPath(chosen, name));
    }

    TempFolder root;
    std::string chosen = root / "chosen";
    std::string outside = root / "outside";
};

// Something planted at one path of the export: what the refusal says about it.
struct Plant {
    const char* what;
    std::function<void(const std::string& at, const std::string& outside)> make;
    const char* reason;
};

TEST_F(ExportAttackTest, NothingIsWrittenWhenAnyPathHoldsSomethingButAFile) {
    UseTextures({{"brick.bmp", Plain(8, qRgb(200, 30, 30))}});
    const Plant plants[] = {
        {"link to a file outside",
         [](const std::string& at, const std::string& out) {
             fs::create_symlink(out + "/victim.txt", at);
         },
         "a link stands there, and the export never writes through a link"},
        {"dangling link to outside",
         [](const std::string& at, const std::string& out) {
             fs::create_symlink(out + "/created-through-the-link", at);
         },
         "a link stands there, and the export never writes through a link"},
        {"folder", [](const std::string& at, const std::string&) { fs::create_directory(at); },
         "a folder stands there"},
        {"named pipe",
         [](const std::string& at, const std::string&) {
             ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
         },
         "something that is no file (a named pipe or a device) stands there"},
        {"write-protected file",
         [](const std::string& at, const std::string&) {
             TempFolder::Write(at, "kept");
             ASSERT_EQ(::chmod(at.c_str(), 0444), 0);
         },
         "the file is write-protected"},
    };
    for (const FormatCase& f : Formats) {
        for (const std::string& name : f.written) {
            for (const Plant& plant : plants) {
                const std::string where = std::string(f.chosen) + " " + name + " " + plant.what;
                fs::remove_all(chosen);
                fs::create_directory(chosen);
                ASSERT_TRUE(Export(f.format, f.chosen)) << where;  // the earlier export
                const std::string at = JoinPath(chosen, name);
                fs::remove(at);
                plant.make(at, outside);
                const auto inside = Snapshot(chosen), beyond = Snapshot(outside);
                prompts.ExpectMessage(
                    "Nothing was exported: the export cannot write these "
                    "files.\n" +
                        at + ": " + plant.reason + ".",
                    MsgStyle::ErrorOk);
                std::vector<std::string> pipes;
                if (fs::is_fifo(fs::symlink_status(at))) pipes.push_back(at);
                bool written = true;
                EXPECT_TRUE(FinishesWithoutWaitingOn(pipes, [&] {
                    written = Export(f.format, f.chosen);
                })) << where;
                EXPECT_FALSE(written) << where;
                EXPECT_EQ(Snapshot(chosen), inside) << where;
                EXPECT_EQ(Snapshot(outside), beyond) << where;
            }
        }
    }
}

// A disk that fills while the last file is written: the message names that file, and the files of
// the earlier export are as they were, with no temporary file left beside them.
TEST_F(ExportAttackTest, ADiskFullHalfWayLeavesTheEarlierExportWhole) {
    UseTextures({{"small.bmp", Plain(8, qRgb(10, 20, 30))}});
    struct IgnoreFileSizeSignal {
        IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }
        ~IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_DFL); }
    } ignore;
    for (const FormatCase& f : Formats) {
        const std::string where = f.chosen;
        fs::remove_all(chosen);
        fs::create_directory(chosen);
        ASSERT_TRUE(Export(f.format, f.chosen)) << where;
        const auto earlier = Snapshot(chosen);
        // Now the texture's picture is larger than what the disk takes for one file.
        Noise(256)(JoinPath(TexturesFolder(), "small.bmp"));
        ForgetReadBitmaps();
        rlimit was{};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &was), 0);
        rlimit small = was;
        small.rlim_cur = 64 * 1024;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        for (const std::string& name : f.written)
            prompts.ExpectMessage("The file " + JoinPath(chosen, name) +
                                      " already exists. Do you wish to replace it?",
                                  MsgStyle::YesNo, MsgAnswer::Yes);
        prompts.ExpectMessage("Couldn't write " + JoinPath(chosen, f.written.back()) +
                                  ". Nothing was exported; the files that were there are as they "
                                  "were.",
                              MsgStyle::ErrorOk);
        const bool written = Export(f.format, f.chosen);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &was), 0);
        EXPECT_FALSE(written) << where;
        EXPECT_EQ(Snapshot(chosen), earlier) << where;
        Plain(8, qRgb(10, 20, 30))(JoinPath(TexturesFolder(), "small.bmp"));
        ForgetReadBitmaps();
    }
}

// A name the export gives a companion file would overwrite the chosen file with it.
TEST_F(ExportAttackTest, ANameThatIsACompanionsIsRefused) {
    UseTextures({{"brick.bmp", Plain(8, qRgb(200, 30, 30))}});
    struct Case {
        ExportFormat format;
        const char* chosenName;
        const char* companion;
    };
    const Case cases[] = {
        {ExportFormat::GltfWithFiles, "house.bin", "house.bin"},
        {ExportFormat::GltfWithFiles, "house.gltf.bin", "house.gltf.bin"},
        {ExportFormat::Obj, "model.mtl", "model.mtl"},
        {ExportFormat::Obj, "model.MTL", "model.mtl"},
    };
    for (const Case& c : cases) {
        TempFolder::Write(JoinPath(chosen, c.chosenName), "earlier");
        const auto before = Snapshot(chosen);
        prompts.ExpectMessage("Couldn't export to " + JoinPath(chosen, c.chosenName) +
                                  ": the export also writes the file " + c.companion +
                                  " that goes with it, under the same name. Please choose "
                                  "another name.",
                              MsgStyle::ErrorOk);
        EXPECT_FALSE(Export(c.format, c.chosenName)) << c.chosenName;
        EXPECT_EQ(Snapshot(chosen), before) << c.chosenName;
    }
}

// The pieces of the all-or-nothing writing: a file that cannot be put in place, found when the
// earlier ones are in place already, puts them back as they were.
TEST_F(ExportAttackTest, AFailedRenamePutsBackWhatTheEarlierOnesReplaced) {
    TempFolder::Write(chosen + "/a.txt", "old a");
    ASSERT_EQ(::chmod((chosen + "/a.txt").c_str(), 0640), 0);
    fs::create_directory(chosen + "/c.txt");  // appeared after the look before the writing
    const auto before = Snapshot(chosen);
    const std::string failed = WriteAllOrNothing(
        {{chosen + "/a.txt", "new a"}, {chosen + "/b.txt", "new b"}, {chosen + "/c.txt", "c"}});
    EXPECT_EQ(failed, chosen + "/c.txt");
    EXPECT_EQ(Snapshot(chosen), before);

    // Without it, both go in, the replaced file with its mode, and nothing else stays.
    fs::remove(chosen + "/c.txt");
    EXPECT_EQ(WriteAllOrNothing({{chosen + "/a.txt", "new a"}, {chosen + "/b.txt", "new b"}}), "");
    const auto after = Snapshot(chosen);
    EXPECT_EQ(after.size(), 2u);
    EXPECT_EQ(after.at("a.txt"), "file " + std::to_string(0640) + " new a");
    EXPECT_EQ(TempFolder::Read(chosen + "/b.txt"), "new b");
}

// Bitmaps the reader refuses are left out and named; the rest of the export is the same bytes on
// every run, and no memory contents reach a picture.
TEST_F(ExportAttackTest, HostileBitmapsAreLeftOutByNameAndTheOutputIsTheSameEveryRun) {
    UseTextures({
        {"good.bmp", Plain(4, qRgb(1, 2, 3))},
        {"huge sparse.bmp", [](const std::string& p) { ASSERT_TRUE(WriteHugeSparseBmp(p)); }},
        {"truncated.bmp", [](const std::string& p) { WriteTruncatedBmp32(p, 64, 64, 1000); }},
        {"no runs.bmp", [](const std::string& p) { WriteRunLengthBmpWithoutRuns(p); }},
        {"text.bmp", [](const std::string& p) { TempFolder::Write(p, "BM, not really"); }},
        {"pipe.bmp", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
    });
    const std::string leftOut =
        "The export was written, but these textures could not be read as bitmaps and were left "
        "out; the polygons that use them were written without a texture:\nhuge sparse.bmp\n"
        "truncated.bmp\nno runs.bmp\ntext.bmp\npipe.bmp";
    const std::pair<ExportFormat, const char*> exports[] = {{ExportFormat::Glb, "g.glb"},
                                                            {ExportFormat::GltfWithFiles, "t.gltf"},
                                                            {ExportFormat::Obj, "o.obj"}};
    std::map<std::string, std::string> first;
    for (int run = 0; run < 2; ++run) {
        fs::remove_all(chosen);
        fs::create_directory(chosen);
        ForgetReadBitmaps();
        for (const auto& [format, name] : exports) {
            prompts.ExpectMessage(leftOut, MsgStyle::InfoOk);
            bool written = false;
            EXPECT_TRUE(FinishesWithoutWaitingOn({JoinPath(TexturesFolder(), "pipe.bmp")},
                                                 [&] { written = Export(format, name); }));
            EXPECT_TRUE(written) << name;
        }
        const auto files = Snapshot(chosen);
        if (run == 0) first = files;
        EXPECT_EQ(files, first);
    }
    // One picture only, that of the good bitmap.
    const QImage png(QString::fromStdString(JoinPath(chosen, "t_0.png")));
    ASSERT_EQ(png.size(), QSize(4, 4));
    EXPECT_EQ(png.pixel(3, 3), qRgb(1, 2, 3));
    EXPECT_FALSE(fs::exists(JoinPath(chosen, "t_1.png")));
}

// Replacing a file asks first, and says so when the file holds a scene of this program.
TEST_F(ExportAttackTest, TheQuestionSaysWhenTheFileIsAScene) {
    UseTextures({{"brick.bmp", Plain(8, qRgb(200, 30, 30))}});
    const std::string scene = JoinPath(chosen, "House.obj");
    Scene().ScenePath = scene;
    ASSERT_TRUE(SaveScene());
    const std::string sceneText = TempFolder::Read(scene);
    prompts.ExpectMessage("The file " + scene +
                              " already exists. It is a scene of NorrikCAD, and the export would "
                              "replace it: that scene's polygons would be lost. Do you wish to "
                              "replace it?",
                          MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(Export(ExportFormat::Obj, "House.obj"));
    EXPECT_EQ(TempFolder::Read(scene), sceneText);

    // A Wavefront file, such as an earlier export, gets the plain question.
    ASSERT_TRUE(Export(ExportFormat::Obj, "Model.obj"));
    prompts.ExpectMessage(
        "The file " + JoinPath(chosen, "Model.obj") + " already exists. Do you wish to replace it?",
        MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(Export(ExportFormat::Obj, "Model.obj"));
}

// Names with "%", "#", "?" and spaces are written percent-encoded, and read back as the same
// files by the model import.
TEST_F(ExportAttackTest, FileNamesAreWrittenAsEncodedUris) {
    UseTextures({{"brick.bmp", Plain(8, qRgb(200, 30, 30))}});
    ASSERT_TRUE(Export(ExportFormat::GltfWithFiles, "odd name %#?.gltf"));
    const std::string gltf = TempFolder::Read(JoinPath(chosen, "odd name %#?.gltf"));
    EXPECT_NE(gltf.find("\"uri\": \"odd%20name%20%25%23%3F.bin\""), std::string::npos) << gltf;
    EXPECT_NE(gltf.find("\"uri\": \"odd%20name%20%25%23%3F_0.png\""), std::string::npos) << gltf;
    const ModelReadResult read = ReadModelFile(JoinPath(chosen, "odd name %#?.gltf"));
    ASSERT_TRUE(read.model) << read.reason;
    ASSERT_EQ(read.model->textures.size(), 1u);
    EXPECT_EQ(read.model->textures[0].image.size(), QSize(8, 8));
}
}  // namespace
