// The game map export and its restore on game folders made by the tests: the files' texts, the
// answers to the questions, the folder test, and what happens when a step cannot be done.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include <gtest/gtest.h>
#include <QLocale>

#include "export/ExportRecord.h"
#include "export/GameFolder.h"
#include "export/MapExport.h"
#include "export/MapRestore.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/GameFolders.h"
#include "support/NamedPipe.h"
#include "support/ScriptedPrompts.h"

namespace fs = std::filesystem;

namespace {

TEST(GameFileTexts, FollowTheWorkedExamples) {
    // The size text is min x, max x, min z, max z, with y ignored. (5,0,-2) and (-3,0,7) give -3,
    // 5, -2, 7, and two points that differ only in y give equal bounds.
    EXPECT_EQ(SizeFileText({Vec3{5, 0, -2}, Vec3{-3, 0, 7}}), "-3\r\n5\r\n-2\r\n7\r\n");
    EXPECT_EQ(SizeFileText({Vec3{2, 0, 1}, Vec3{2, 9, 1}}), "2\r\n2\r\n1\r\n1\r\n");
    // The collision text is the count, then x, 0, z for each point, so the y values 0.5 and 4
    // become 0. With no points, the text is "0" alone.
    EXPECT_EQ(CollisionFileText(2, {{1, 0.5f, 2}, {3, 4, 5}}),
              "2\r\n1\r\n0\r\n2\r\n3\r\n0\r\n5\r\n");
    EXPECT_EQ(CollisionFileText(0, {}), "0\r\n");
    // The y of 9 appears nowhere in the startup text. Numbers are written without trailing zeros,
    // as 6.5 and 1.57075 show.
    EXPECT_EQ(
        StartupFileText({Vec3{1, 9, 2}, Vec3{3, 9, 4}, Vec3{-5, 9, 6.5f}}, {1.57075f, 3.1415f}),
        "1\r\n0\r\n2\r\n0\r\n1.57075\r\n3\r\n1\r\n4\r\n0\r\n0\r\n-5\r\n0\r\n6.5\r\n0\r\n"
        "3.1415\r\n");
    // The game's library holds only the count and the quoted names; a space inside a name stays
    // within the quotes.
    EXPECT_EQ(GameTextureLibraryText({"a.bmp", "Brick Wall.bmp"}),
              "2\r\n\"a.bmp\"\r\n\"Brick Wall.bmp\"\r\n");
}

TEST(ExportAnswers, CollisionCountIsCutDownAndMustFitThePickList) {
    struct Case {
        const char* answer;
        bool readable;
        int16_t count;
    };
    // Readable answers are cut toward zero, not rounded: 3.9 gives 3 and 0.7 gives 0. Spaces
    // around the number are allowed and 10000 is the largest count. Negative answers (-0.5
    // included), empty, non-numeric and overflowing answers are refused.
    const Case cases[] = {
        {"3.9", true, 3},       {"0", true, 0},      {"0.7", true, 0},    {" 12 ", true, 12},
        {"10000", true, 10000}, {"10001", false, 0}, {"40000", false, 0}, {"-1", false, 0},
        {"-0.5", false, 0},     {"", false, 0},      {"abc", false, 0},   {"1e999", false, 0},
    };
    for (const Case& c : cases) {
        // No case expects -7, so a readable answer that failed to write the count would show.
        int16_t count = -7;
        EXPECT_EQ(ReadCollisionCount(c.answer, count), c.readable) << c.answer;
        if (c.readable) {
            EXPECT_EQ(count, c.count) << c.answer;
        }
    }
}

TEST(ExportAnswers, LookAnglesUseTheProgramsPiAndTheUsersLocale) {
    const float defaultTheta = 1.57075f;  // the default light's cone, from the same formula
    float radians = 0;
    ASSERT_TRUE(ReadLookAngle("90", radians));
    // Degrees times 3.1415 over 180 gives 90 the same float bits as the default light's cone, so
    // both are computed alike.
    EXPECT_EQ(std::bit_cast<uint32_t>(radians), std::bit_cast<uint32_t>(defaultTheta));
    ASSERT_TRUE(ReadLookAngle("180", radians));
    EXPECT_EQ(radians, 3.1415f);
    ASSERT_TRUE(ReadLookAngle("45", radians));
    // 45 × 3.1415 / 180 = 0.785375.
    EXPECT_EQ(radians, 0.785375f);
    ASSERT_TRUE(ReadLookAngle("-720", radians));  // no range test
    // The expected value uses the same formula in double, cast to float.
    EXPECT_EQ(radians, static_cast<float>(-720.0 * 3.1415 / 180));
    for (const char* unreadable : {"", "abc", "1e300"}) {
        // A refused answer leaves the old value, 5 here, in place.
        radians = 5;
        EXPECT_FALSE(ReadLookAngle(unreadable, radians)) << unreadable;
        EXPECT_EQ(radians, 5);
    }

    // Under a German default locale both readers take the comma as the decimal mark: "3,9" gives 3
    // and "22,5" gives 22.5 degrees. The default is set back to C so later tests read dots.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    int16_t count = 0;
    EXPECT_TRUE(ReadCollisionCount("3,9", count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(ReadLookAngle("22,5", radians));
    EXPECT_EQ(radians, static_cast<float>(22.5 * 3.1415 / 180));
    QLocale::setDefault(QLocale::c());
}

TEST(ExportMenuCommand, NeedsATextureLibraryAndGlobalMatInAnyCase) {
    struct Case {
        const char* tex;
        const char* mat;
        const char* message;  // null: the dialog may open
    };
    // A Global.mat of any case in any folder lets the dialog open. Another name, an empty material
    // path or an empty texture path brings the matching message instead.
    const Case cases[] = {
        {"/a/Textures/Street.tex", "/a/Materials/Global.mat", nullptr},
        {"/a/Textures/Street.tex", "/elsewhere/GLOBAL.MAT", nullptr},
        {"/a/Textures/Street.tex", "/a/Materials/Global2.mat", NoGlobalMatMessage},
        {"/a/Textures/Street.tex", "", NoGlobalMatMessage},
        {"", "/a/Materials/Global.mat", NoTextureFileMessage},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh scene holding one polygon.
        ResetScene();
        AddPoly({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, false, 3);
        Scene().TexFilePath = c.tex;
        Scene().MatFilePath = c.mat;
        ScriptedPrompts prompts;
        if (c.message) prompts.ExpectMessage(c.message, MsgStyle::InfoOk);
        EXPECT_EQ(ZTSaveAsZantorMapClick(), c.message == nullptr) << c.tex << " " << c.mat;
        // After a refusal one polygon counts as selected; when the dialog may open, none does.
        EXPECT_EQ(Scene().NumSelPolys, c.message ? 1 : 0);
    }
}

TEST(GameFolderTest, NeedsAllFourSubFoldersInAnyCaseAndNeverTheProgramsOwn) {
    // Removing any one of the four default sub-folders is enough to make the folder no game
    // folder.
    for (const char* missing : GameFolders::DefaultNames) {
        GameFolders folders;
        fs::remove_all(folders.InGame(missing));
        EXPECT_FALSE(IsGameDir(folders.game)) << missing;
    }
    const char* const lower[4] = {"data", "MATERIALS", "objects", "textures"};
    // The sub-folder names are matched without regard to case.
    GameFolders lowerCase(lower);
    EXPECT_TRUE(IsGameDir(lowerCase.game));

    // A folder the export writes in that is a link leads out of the game folder.
    for (const char* linked : {"Data", "Objects", "Textures"}) {
        GameFolders folders;
        // The folder is moved out and a link is put in its place, so all four names exist but one
        // of them leads outside.
        fs::rename(folders.InGame(linked), folders.root / "elsewhere");
        fs::create_directory_symlink(folders.root / "elsewhere", folders.game + "/" + linked);
        EXPECT_FALSE(IsGameDir(folders.game)) << linked;
    }

    // The program's folder, reached through a link, holds the four sub-folders too.
    GameFolders folders;
    fs::create_directories(folders.app + "/Data");
    const std::string linked = folders.root / "linked";
    fs::create_directory_symlink(folders.app, linked);
    // The program's folder is refused both directly and through a link to it.
    EXPECT_FALSE(IsGameDir(linked));
    EXPECT_FALSE(IsGameDir(folders.app));
    ScriptedPrompts prompts;
    // AcceptGameDir shows the error box for the linked program folder and refuses it. The restore
    // does the same even after a Backup folder has been added, and that Backup folder is left in
    // place.
    prompts.ExpectMessage(InvalidGameDirText(), MsgStyle::ErrorOk);
    EXPECT_FALSE(AcceptGameDir(linked));
    fs::create_directory(folders.app + "/Backup");
    prompts.ExpectMessage(InvalidGameDirText(), MsgStyle::ErrorOk);
    EXPECT_FALSE(AcceptRestoreDir(linked));
    EXPECT_TRUE(fs::exists(folders.app + "/Backup"));
}

// A scene of one polygon and no lights using Street.tex, about to be written into the game.
class MapWriteTest : public testing::Test {
protected:
    void SetUp() override {
        ResetScene();
        ResetExport();
        AddPoly({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, true, 3);
        // Street.tex lists a.bmp followed by 0 0 0 and b.bmp followed by 1 0 .5. The exported
        // library keeps only the names.
        UseLibrary("Street.tex", "2\r\n\"a.bmp\"\r\n0\r\n0\r\n0\r\n\"b.bmp\"\r\n1\r\n0\r\n.5\r\n",
                   {{"a.bmp", "bitmap a"}, {"b.bmp", "bitmap b"}});
        Scene().MatFilePath = folders.app + "/Materials/Global.mat";
        // The export writes into the test's game folder, with Global.mat taken from the program's
        // folder.
        Export().GameDir = folders.game;
    }
    void UseLibrary(const std::string& name, const std::string& text,
                    const std::map<std::string, std::string>& bitmaps) {
        folders.AddLibrary(name, text, bitmaps);
        Scene().TexFilePath = folders.AppTextures(name);
    }
    std::vector<std::string> Write() {
        // The same two collision points as the attack test, so the same Collission.dat text is
        // expected.
        return WriteZantorMap(2, {{1, 0.5f, 2}, {3, 4, 5}}, {}, {}, {});
    }
    // Reads a file from the game's Backup folder by its path inside it.
    std::string Backup(const std::string& name) { return folders.Read("Backup/" + name); }

    GameFolders folders;
};

// A map file the game lacked is the export's own: never backed up as the game's, and the restore
// deletes it again.
TEST_F(MapWriteTest, SecondExportKeepsTheBackupsAndTheRestoreDeletesWhatTheGameLacked) {
    // Removing Size.dat before the first export makes it a file the game lacked.
    fs::remove(folders.InGame("Data/Size.dat"));
    EXPECT_EQ(Write(), std::vector<std::string>{});
    for (const auto& [path, content] : GameFolders::Originals()) {
        if (path == "Data/Size.dat") continue;
        // Map files are backed up under their bare names, directly in Backup.
        EXPECT_EQ(Backup(fs::path(path).filename()), content) << path;
    }
    EXPECT_FALSE(folders.Exists("Backup/Size.dat"));
    EXPECT_FALSE(folders.Exists("Textures/Landscape.tex"));
    EXPECT_EQ(folders.Read("Textures/Street.tex"), "2\r\n\"a.bmp\"\r\n\"b.bmp\"\r\n");
    EXPECT_EQ(folders.Read("Textures/a.bmp"), "bitmap a");
    EXPECT_EQ(folders.Read("Textures/b.bmp"), "bitmap b");

    // The second export has no collision points, and its two size points (1,0,1) and (2,0,2) give
    // the bounds 1, 2, 1, 2.
    EXPECT_EQ(WriteZantorMap(0, {}, {}, {}, {Vec3{1, 0, 1}, Vec3{2, 0, 2}}),
              std::vector<std::string>{});
    // The second export leaves the first export's backups unchanged. It still backs up no
    // Size.dat, since the one now there is the export's own.
    for (const auto& [path, content] : GameFolders::Originals())
        if (path != "Data/Size.dat") {
            EXPECT_EQ(Backup(fs::path(path).filename()), content) << path;
        }
    EXPECT_FALSE(folders.Exists("Backup/Size.dat"));
    EXPECT_EQ(folders.Read("Data/Collission.dat"), "0\r\n");
    EXPECT_EQ(folders.Read("Data/Size.dat"), "1\r\n2\r\n1\r\n2\r\n");

    // The restore deletes Size.dat, which the game lacked, and puts every backed-up file back.
    EXPECT_EQ(RestoreGameFiles(folders.game), std::vector<std::string>{});
    EXPECT_FALSE(folders.Exists("Data/Size.dat"));
    for (const auto& [path, content] : GameFolders::Originals())
        if (path != "Data/Size.dat") {
            EXPECT_EQ(folders.Read(path), content) << path;
        }
    // Every file and the folder the export created are gone after the restore.
    for (const char* created :
         {"Textures/Street.tex", "Textures/a.bmp", "Textures/b.bmp", "Backup"})
        EXPECT_FALSE(folders.Exists(created)) << created;
}

TEST_F(MapWriteTest, TheGamesOwnLibraryNameCopiesNoBitmap) {
    // LANDSCAPE.TEX matches the game's Landscape.tex without regard to case. The game's file is
    // backed up and replaced under the new spelling, and the library's c.bmp is not copied.
    UseLibrary("LANDSCAPE.TEX", "1\r\n\"c.bmp\"\r\n0\r\n0\r\n0\r\n", {{"c.bmp", "bitmap c"}});
    EXPECT_EQ(Write(), std::vector<std::string>{});
    EXPECT_EQ(Backup("Landscape.tex"), GameFolders::Originals().at("Textures/Landscape.tex"));
    EXPECT_EQ(folders.Read("Textures/LANDSCAPE.TEX"), "1\r\n\"c.bmp\"\r\n");
    EXPECT_FALSE(folders.Exists("Textures/Landscape.tex"));
    EXPECT_FALSE(folders.Exists("Textures/c.bmp"));
    // The first 34 characters cover the count line and the quoted library and material names.
    EXPECT_EQ(folders.Read("Objects/Landscape.obj").substr(0, 34),
              "1\r\n\"LANDSCAPE.TEX\"\r\n\"Global.mat\"\r\n");
}

TEST_F(MapWriteTest, LowerCaseGameFoldersAndFilesAreWrittenInPlace) {
    const char* const lower[4] = {"data", "materials", "objects", "textures"};
    GameFolders game(lower);
    // Even the map file gets a lower-case name here.
    fs::rename(game.InGame("Objects/Landscape.obj"), game.InGame("objects") + "/landscape.obj");
    fs::create_directory(game.game + "/backup");
    Export().GameDir = game.game;
    SetAppFolder(folders.app);
    // The export writes into the lower-case folders and files that exist, and uses the existing
    // "backup" folder rather than making a second one named "Backup".
    EXPECT_EQ(Write(), std::vector<std::string>{});
    EXPECT_EQ(game.Read("Backup/Landscape.obj"),
              GameFolders::Originals().at("Objects/Landscape.obj"));
    EXPECT_FALSE(fs::exists(game.game + "/Backup"));
    EXPECT_FALSE(fs::exists(game.InGame("objects") + "/Landscape.obj"));
    EXPECT_EQ(game.Read("objects/landscape.obj").substr(0, 3), "1\r\n");
    EXPECT_EQ(game.Read("data/Collission.dat"), "2\r\n1\r\n0\r\n2\r\n3\r\n0\r\n5\r\n");
    EXPECT_EQ(game.Read("textures/Street.tex"), "2\r\n\"a.bmp\"\r\n\"b.bmp\"\r\n");
}

TEST_F(MapWriteTest, AFileWithoutBackupIsLeftAsItIs) {
    // A folder where the game's size file should be: it can be neither backed up nor replaced.
    fs::remove(folders.InGame("Data/Size.dat"));
    fs::create_directory(folders.InGame("Data/Size.dat"));
    // The failure names the step and why it was skipped; the other map files are still written.
    EXPECT_EQ(Write(), (std::vector<std::string>{"replacing Data/Size.dat (left as it was: a "
                                                 "folder or a link stands there, not a file)"}));
    EXPECT_TRUE(fs::is_directory(folders.InGame("Data/Size.dat")));
    EXPECT_EQ(folders.Read("Data/Collission.dat"), "2\r\n1\r\n0\r\n2\r\n3\r\n0\r\n5\r\n");
}

TEST_F(MapWriteTest, NamesFromTheLibraryStayInTheGamesFolder) {
    UseLibrary(
        "Odd.tex",
        "3\r\n\"../"
        "evil.bmp\"\r\n0\r\n0\r\n0\r\n\"ok.bmp\"\r\n0\r\n0\r\n0\r\n\"..\"\r\n0\r\n0\r\n0\r\n",
        {{"ok.bmp", "fine"}});
    TempFolder::Write(folders.app + "/evil.bmp", "outside the Textures folder");
    // Names that are not plain file names are reported and not copied, but they stay as written in
    // the game's library. evil.bmp, placed one folder above the program's Textures, does not reach
    // the game folder.
    EXPECT_EQ(Write(), (std::vector<std::string>{
                           "copying the bitmap \"../evil.bmp\" (not a plain file name)",
                           "copying the bitmap \"..\" (not a plain file name)"}));
    EXPECT_EQ(folders.Read("Textures/Odd.tex"), "3\r\n\"../evil.bmp\"\r\n\"ok.bmp\"\r\n\"..\"\r\n");
    EXPECT_EQ(folders.Read("Textures/ok.bmp"), "fine");
    EXPECT_FALSE(fs::exists(folders.game + "/evil.bmp"));
}

// A bitmap in a named pipe's place is refused at once instead of waiting for a writer, and one
// far larger than any texture is refused before it is read; neither reaches the game.
TEST_F(MapWriteTest, BitmapsAreCopiedFromRegularFilesOfBoundedSizeOnly) {
    UseLibrary("Odd.tex", "2\r\n\"pipe.bmp\"\r\n0\r\n0\r\n0\r\n\"huge.bmp\"\r\n0\r\n0\r\n0\r\n",
               {{"huge.bmp", "BM"}});
    // truncate extends huge.bmp to 100 GiB (100 shifted left by 30), a size far beyond any
    // texture.
    ASSERT_EQ(0, ::truncate(folders.AppTextures("huge.bmp").c_str(), off_t{100} << 30));
    const NamedPipe pipe(folders.AppTextures("pipe.bmp"));
    ASSERT_TRUE(pipe.Made());
    std::vector<std::string> failed;
    // FinishesWithoutWaiting fails if the export blocks on the pipe waiting for a writer.
    EXPECT_TRUE(pipe.FinishesWithoutWaiting([&] { failed = Write(); }));
    EXPECT_EQ(failed, (std::vector<std::string>{"copying the bitmap pipe.bmp",
                                                "copying the bitmap huge.bmp"}));
    EXPECT_FALSE(folders.Exists("Textures/pipe.bmp"));
    EXPECT_FALSE(folders.Exists("Textures/huge.bmp"));
}

// The kilobytes /proc/self/status gives for a field ("VmRSS", "VmHWM"); -1 when absent.
long StatusKiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(field + ":")) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// The bitmaps go into the game piece by piece: copying many large ones at once takes no more
// memory than a few pieces. Measured in a child process, from its peak resident memory.
TEST_F(MapWriteTest, BitmapsAreCopiedWithoutHoldingThemInMemory) {
    // Ten files of 16 MiB make 160 MiB in all, against a growth limit of 48 MiB.
    constexpr int Count = 10;
    constexpr off_t Size = off_t{16} << 20;
    std::string library = std::to_string(Count) + "\r\n";
    for (int k = 0; k < Count; ++k) {
        const std::string name = "big" + std::to_string(k) + ".bmp";
        library += "\"" + name + "\"\r\n0\r\n0\r\n0\r\n";
        // Each file starts with its own bytes and is then extended to full size by truncate.
        TempFolder::Write(folders.AppTextures(name), "BM" + std::to_string(k));
        ASSERT_EQ(::truncate(folders.AppTextures(name).c_str(), Size), 0);
    }
    UseLibrary("Big.tex", library, {});
    // The child does the export, so its peak memory is measured apart from the test process. It
    // reports only by exit code and leaves through _exit without returning into the test
    // framework.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The peak is counted from here on.
        std::ofstream("/proc/self/clear_refs") << "5";
        const long before = StatusKiB("VmRSS");
        const bool written = Write().empty();
        const long grown = StatusKiB("VmHWM") - before;
        ::_exit(before < 0 ? 2 : !written ? 3 : grown > 48 * 1024 ? 4 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The child must have exited normally; a crash fails here rather than showing up as a wrong
    // exit code.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: no memory figures, 3: not written, 4: grew too much";
    // Each copy must have the full 16 MiB, so a pass that only happened because nothing was copied
    // would show here.
    for (int k = 0; k < Count; ++k) {
        const std::string copy = folders.InGame("Textures/big" + std::to_string(k) + ".bmp");
        EXPECT_EQ(fs::file_size(copy), static_cast<uintmax_t>(Size)) << copy;
    }
}

TEST_F(MapWriteTest, AnUnreadableLibraryIsReportedAndCountsNoTextures) {
    // A library path that does not exist is reported, and the game still gets a library with a
    // count of 0. An existing library that holds no names reports nothing.
    Scene().TexFilePath = folders.AppTextures("Gone.tex");
    EXPECT_EQ(Write(), std::vector<std::string>{"reading the texture file Gone.tex"});
    EXPECT_EQ(folders.Read("Textures/Gone.tex"), "0\r\n");
    UseLibrary("Empty.tex", "0\r\n", {});
    EXPECT_EQ(Write(), std::vector<std::string>{});
}

TEST_F(MapWriteTest, ALinkInTheGameFolderIsLeftAloneAndReported) {
    const std::string outside = folders.root / "outside.dat";
    TempFolder::Write(outside, "not the game's");
    fs::remove(folders.InGame("Data/Startup.dat"));
    fs::create_symlink(outside, folders.InGame("Data/Startup.dat"));
    // The link at Startup.dat is not followed. The outside file stays unchanged, the link stays in
    // place, and no backup is made of it.
    EXPECT_EQ(Write(), std::vector<std::string>{"replacing Data/Startup.dat (left as it was: a "
                                                "folder or a link stands there, not a file)"});
    EXPECT_EQ(TempFolder::Read(outside), "not the game's");
    EXPECT_TRUE(fs::is_symlink(folders.InGame("Data/Startup.dat")));
    EXPECT_FALSE(folders.Exists("Backup/Startup.dat"));
}

// A backup folder that is a link or a file is refused before any file is touched, by the export
// (with its failure box) and by the restore: through a link the export would take a stranger's
// file for the game's backup, and the restore would empty the folder it leads to.
TEST(BackupFolder, ThatIsNoFolderOfTheGameIsRefusedBeforeAnythingIsTouched) {
    enum class Kind { LinkToOutside, LinkToData, File, DanglingLink };
    for (Kind kind : {Kind::LinkToOutside, Kind::LinkToData, Kind::File, Kind::DanglingLink}) {
        GameFolders folders;
        ResetScene();
        ResetExport();
        AddPoly({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, true, 3);
        folders.AddLibrary("Street.tex", "1\r\n\"a.bmp\"\r\n0\r\n0\r\n0\r\n", {{"a.bmp", "a"}});
        Scene().TexFilePath = folders.AppTextures("Street.tex");
        Export().GameDir = folders.game;
        const std::string outside = folders.root / "outside";
        fs::create_directory(outside);
        TempFolder::Write(outside + "/Size.dat", "a stranger's size");
        const std::string backup = folders.game + "/Backup";
        switch (kind) {
            case Kind::LinkToOutside:
                fs::create_directory_symlink(outside, backup);
                break;
            case Kind::LinkToData:
                fs::create_directory_symlink(folders.InGame("Data"), backup);
                break;
            case Kind::File:
                TempFolder::Write(backup, "a file");
                break;
            case Kind::DanglingLink:
                fs::create_symlink(folders.root / "nowhere", backup);
                break;
        }
        // The snapshot of the whole root is taken after planting, and it must be the same once the
        // export, the restore check and the direct restore are done.
        const auto before = GameFolders::Snapshot(folders.root.Path());
        const std::string refused =
            "Backup is a link or a file, not a folder of the game folder; nothing was changed";
        {
            ScriptedPrompts prompts;
            // SaveZantorMap shows the not-saved message with the reason on a second line.
            // AcceptRestoreDir then shows the not-restored one and refuses.
            prompts.ExpectMessage(std::string(MapNotSavedText) + "\n" + refused, MsgStyle::ErrorOk);
            SaveZantorMap(0, {}, {}, {}, {});
            prompts.ExpectMessage(std::string(MapNotRestoredText) + "\n" + refused,
                                  MsgStyle::ErrorOk);
            EXPECT_FALSE(AcceptRestoreDir(folders.game));
        }
        // Called directly, the restore returns the same reason as its only failure.
        EXPECT_EQ(RestoreGameFiles(folders.game), std::vector<std::string>{refused});
        EXPECT_EQ(GameFolders::Snapshot(folders.root.Path()), before) << static_cast<int>(kind);
    }
}

// Only a regular file that this export made counts as a backup; anything else at a backup path
// keeps the game's file as it is, and says so.
TEST_F(MapWriteTest, OnlyTheExportsOwnFileAtABackupPathIsABackup) {
    const std::string outside = folders.root / "outside.dat";
    TempFolder::Write(outside, "a stranger's size");
    // A folder or a link at the backup path gives notAFile; a stranger's regular file there gives
    // foreign.
    const std::string notAFile =
        "backing up Data/Size.dat (Backup/Size.dat: a folder or a link stands there, not a file)";
    const std::string foreign =
        "replacing Data/Size.dat (left as it was: Backup/Size.dat is no "
        "backup this export made)";
    struct Case {
        const char* what;
        std::function<void(const std::string&)> plant;
        std::string failure;
    };
    const Case cases[] = {
        {"folder", [](const std::string& at) { fs::create_directory(at); }, notAFile},
        {"dangling link",
         [&](const std::string& at) { fs::create_symlink(folders.root / "no", at); }, notAFile},
        {"link", [&](const std::string& at) { fs::create_symlink(outside, at); }, notAFile},
        {"stranger's file", [](const std::string& at) { TempFolder::Write(at, "a stranger's"); },
         foreign},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty Backup folder, so no case sees another's plant.
        fs::remove_all(folders.game + "/Backup");
        fs::create_directory(folders.game + "/Backup");
        c.plant(folders.game + "/Backup/Size.dat");
        EXPECT_EQ(Write(), std::vector<std::string>{c.failure}) << c.what;
        // The game's Size.dat keeps its original bytes while the other map files are written; the
        // outside file is untouched.
        EXPECT_EQ(folders.Read("Data/Size.dat"), GameFolders::Originals().at("Data/Size.dat"))
            << c.what;
        EXPECT_EQ(folders.Read("Data/Collission.dat"), "2\r\n1\r\n0\r\n2\r\n3\r\n0\r\n5\r\n");
        EXPECT_EQ(TempFolder::Read(outside), "a stranger's size");
        // The restore leaves the game's file and the stranger's entry, and says so.
        const std::vector<std::string> failed = RestoreGameFiles(folders.game);
        ASSERT_FALSE(failed.empty()) << c.what;
        // The restore's last failure reports Backup kept, because the planted Size.dat is still in
        // it.
        EXPECT_EQ(failed.back(), "removing the folder Backup, which still holds: Size.dat");
        EXPECT_EQ(folders.Read("Data/Size.dat"), GameFolders::Originals().at("Data/Size.dat"));
        for (const auto& [path, content] : GameFolders::Originals())
            EXPECT_EQ(folders.Read(path), content) << c.what << " " << path;
    }
}

// The game's own files in its "Textures" folder are backed up before the export replaces them,
// the same bytes are left alone, and the restore brings back exactly what the game had.
TEST_F(MapWriteTest, TheGamesOwnTexturesAreBackedUpAndComeBack) {
    // The game already has a Street.tex, and a Same.bmp with the same bytes as the program's.
    TempFolder::Write(folders.InGame("Textures/Street.tex"), "the game's street");
    TempFolder::Write(folders.InGame("Textures/Same.bmp"), "same bits");
    const std::string library =
        "3\r\n\"Grass.bmp\"\r\n0\r\n0\r\n0\r\n\"Same.bmp\"\r\n0\r\n0\r\n0\r\n\"New.bmp\"\r\n0\r\n"
        "0\r\n0\r\n";
    UseLibrary(
        "Street.tex", library,
        {{"Grass.bmp", "the program's grass"}, {"Same.bmp", "same bits"}, {"New.bmp", "new bits"}});
    const auto game = GameFolders::Snapshot(folders.game);
    struct stat same {};
    ASSERT_EQ(::stat(folders.InGame("Textures/Same.bmp").c_str(), &same), 0);

    EXPECT_EQ(Write(), std::vector<std::string>{});
    EXPECT_EQ(folders.Read("Textures/Grass.bmp"), "the program's grass");
    EXPECT_EQ(folders.Read("Textures/New.bmp"), "new bits");
    EXPECT_EQ(folders.Read("Textures/Street.tex"),
              "3\r\n\"Grass.bmp\"\r\n\"Same.bmp\"\r\n\"New.bmp\"\r\n");
    // Texture backups keep their Textures sub-path inside Backup.
    EXPECT_EQ(Backup("Textures/Grass.bmp"), "game's own grass");
    EXPECT_EQ(Backup("Textures/Street.tex"), "the game's street");
    // Same.bmp with the same bytes is neither backed up nor rewritten: its inode is the same after
    // the export as before. New.bmp, which the game lacked, gets no backup.
    EXPECT_FALSE(folders.Exists("Backup/Textures/Same.bmp"));
    EXPECT_FALSE(folders.Exists("Backup/Textures/New.bmp"));
    struct stat after {};
    ASSERT_EQ(::stat(folders.InGame("Textures/Same.bmp").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, same.st_ino);

    // A second export replaces the files the first one wrote without taking them for the game's.
    folders.AddLibrary("Street.tex", library, {{"Grass.bmp", "grass 2"}, {"New.bmp", "new 2"}});
    EXPECT_EQ(Write(), std::vector<std::string>{});
    EXPECT_EQ(folders.Read("Textures/New.bmp"), "new 2");
    // The Grass.bmp backup still holds the game's own bytes, not what the first export wrote.
    EXPECT_EQ(Backup("Textures/Grass.bmp"), "game's own grass");
    EXPECT_FALSE(folders.Exists("Backup/Textures/New.bmp"));

    EXPECT_EQ(RestoreGameFiles(folders.game), std::vector<std::string>{});
    // The restore gives back exactly the starting tree, which includes deleting New.bmp.
    EXPECT_EQ(GameFolders::Snapshot(folders.game), game);
}

TEST(ExportRecordText, ReadsBackAndRefusesAnythingElse) {
    ExportRecord record;
    record.mapBackups = {"Size.dat", "Landscape.obj"};
    // "a, b.bmp" checks that a comma and a space inside a name survive the round trip.
    record.textureBackups = {"Grass.bmp", "a, b.bmp"};
    record.createdMaps = {"Startup.dat"};
    record.created = {"Street.tex"};
    const std::optional<ExportRecord> read = ReadExportRecord(ExportRecordText(record));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->mapBackups, record.mapBackups);
    EXPECT_EQ(read->textureBackups, record.textureBackups);
    EXPECT_EQ(read->createdMaps, record.createdMaps);
    EXPECT_EQ(read->created, record.created);
    // A record holding only its header line is readable.
    EXPECT_TRUE(ReadExportRecord("\"NorrikCAD export record\"\r\n"));

    const std::string head = "\"NorrikCAD export record\"\r\n";
    for (const std::string& text : {
             // Refused texts: no header, empty text, names that leave the folder or carry a folder
             // part, "..", a map backup that is not one of the game's map files, a bitmap named as
             // a created map file, an unknown section, and a section with no name after it.
             std::string("original landscape\r\n"),
             std::string(""),
             head + "\"created\"\r\n\"../../outside.txt\"\r\n",
             head + "\"created\"\r\n\"Textures/x.bmp\"\r\n",
             head + "\"texture backup\"\r\n\"..\"\r\n",
             head + "\"map backup\"\r\n\"passwd\"\r\n",
             head + "\"created map file\"\r\n\"Grass.bmp\"\r\n",
             head + "\"deleted\"\r\n\"Size.dat\"\r\n",
             head + "\"created\"\r\n",
         })
        EXPECT_FALSE(ReadExportRecord(text)) << text;
}

// A record that is not the export's stops the restore before it touches anything.
TEST_F(MapWriteTest, ACraftedRecordReachesNothingOutsideTheGame) {
    // A real export runs first, so a genuine Backup folder exists. Its record is then replaced by
    // one naming a file two folders up.
    ASSERT_EQ(Write(), std::vector<std::string>{});
    TempFolder::Write(folders.root / "outside.txt", "someone's file");
    TempFolder::Write(folders.InGame("Backup/Export record.txt"),
                      "\"NorrikCAD export record\"\r\n\"created\"\r\n\"../../outside.txt\"\r\n");
    const auto before = GameFolders::Snapshot(folders.root.Path());
    EXPECT_EQ(RestoreGameFiles(folders.game),
              std::vector<std::string>{
                  "Backup/Export record.txt is not this program's record; nothing was changed"});
    // Nothing under the root has changed, the outside file included.
    EXPECT_EQ(GameFolders::Snapshot(folders.root.Path()), before);
}

class MapRestoreTest : public MapWriteTest {
protected:
    void SetUp() override {
        MapWriteTest::SetUp();
        // Every restore test starts from one successful export.
        ASSERT_EQ(Write(), std::vector<std::string>{});
    }
};

// A backup the record names but that is gone is a failed step: the game's file stays as the
// export wrote it, and the restore says so instead of reporting success. The rest goes back.
TEST_F(MapRestoreTest, AMissingBackupIsAFailedStep) {
    // Builds the exact failure text for a map file whose backup is missing, from its path and bare
    // name.
    const auto missing = [](const std::string& path) {
        const std::string name = fs::path(path).filename();
        return "restoring " + path + " (its backup Backup/" + name +
               " is missing; the file stays as the export wrote it)";
    };
    fs::remove(folders.InGame("Backup/Size.dat"));
    const std::string exported = folders.Read("Data/Size.dat");
    ScriptedPrompts prompts;
    prompts.ExpectMessage(std::string(MapNotRestoredText) + "\n" + missing("Data/Size.dat"),
                          MsgStyle::ErrorOk);
    // RestoreZantorMap shows the failure in an error box and goes on. Startup.dat comes back, the
    // Backup folder is removed and the created Street.tex is deleted, while Size.dat keeps the
    // exported text.
    RestoreZantorMap(folders.game);
    EXPECT_EQ(folders.Read("Data/Size.dat"), exported);
    EXPECT_EQ(folders.Read("Data/Startup.dat"), GameFolders::Originals().at("Data/Startup.dat"));
    EXPECT_FALSE(folders.Exists("Backup"));
    EXPECT_FALSE(folders.Exists("Textures/Street.tex"));
    // With the Backup folder gone, another restore is refused with the original-map message.
    prompts.ExpectMessage(OriginalMapInUseMessage, MsgStyle::InfoOk);
    EXPECT_FALSE(AcceptRestoreDir(folders.game));
}

// A backup folder that holds only the record: every backup it names is missing.
TEST_F(MapRestoreTest, ABackupFolderHoldingOnlyTheRecordListsEveryBackup) {
    const std::string record = folders.Read("Backup/Export record.txt");
    fs::remove_all(folders.InGame("Backup"));
    fs::create_directory(folders.InGame("Backup"));
    TempFolder::Write(folders.InGame("Backup/Export record.txt"), record);
    std::vector<std::string> expected;
    // One missing-backup failure is expected for each entry of GameMapFiles.
    for (const GameMapFile& file : GameMapFiles)
        expected.push_back("restoring " + std::string(file.folder) + "/" + file.name +
                           " (its backup Backup/" + file.name +
                           " is missing; the file stays as the export wrote it)");
    std::vector<std::string> failed = RestoreGameFiles(folders.game);
    // Both lists are sorted, since only which failures appear is checked, not their order.
    std::sort(failed.begin(), failed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(failed, expected);
    EXPECT_FALSE(folders.Exists("Textures/Street.tex"));  // the game never had it: deleted
}

// Only the temporary names the program gives the files it writes there go with the backup
// folder; a stranger's file that looks alike stays, and keeps the folder.
TEST_F(MapRestoreTest, AStrangersFileInTheBackupFolderStays) {
    TempFolder::Write(folders.InGame("Backup/.notes.norrik-partial"), "someone's notes");
    TempFolder::Write(folders.InGame("Backup/.Size.dat.norrik-partial3"), "half a backup");
    TempFolder::Write(folders.InGame("Backup/.Export record.txt.norrik-partial"), "half a record");
    // Only the ".norrik-partial" ending on a name the program writes, with or without a number
    // after it, is removed. ".notes.norrik-partial" stays, so Backup is kept.
    EXPECT_EQ(RestoreGameFiles(folders.game),
              std::vector<std::string>{
                  "removing the folder Backup, which still holds: .notes.norrik-partial"});
    EXPECT_EQ(folders.Read("Backup/.notes.norrik-partial"), "someone's notes");
    EXPECT_FALSE(folders.Exists("Backup/.Size.dat.norrik-partial3"));
    EXPECT_FALSE(folders.Exists("Backup/.Export record.txt.norrik-partial"));
    for (const auto& [path, content] : GameFolders::Originals())
        EXPECT_EQ(folders.Read(path), content) << path;
}

// The restore deletes what the export's record names, never a name read from the game's map.
TEST_F(MapRestoreTest, TheLibraryNamedInTheMapIsNotTrusted) {
    // The game's map is replaced by one naming a library two folders up.
    TempFolder::Write(folders.InGame("Objects/Landscape.obj"), "1\r\n\"../../x.tex\"\r\n");
    TempFolder::Write(folders.root / "x.tex", "someone's file");
    // There is no failure and x.tex is untouched, because the restore works from its record, not
    // from the map.
    EXPECT_EQ(RestoreGameFiles(folders.game), std::vector<std::string>{});
    EXPECT_EQ(TempFolder::Read(folders.root / "x.tex"), "someone's file");
    for (const auto& [path, content] : GameFolders::Originals())
        EXPECT_EQ(folders.Read(path), content) << path;
    EXPECT_FALSE(folders.Exists("Backup"));
}

TEST_F(MapRestoreTest, ABackupThatCannotGoBackIsKept) {
    fs::remove(folders.InGame("Data/Size.dat"));
    // A folder at Size.dat blocks putting that file back.
    fs::create_directory(folders.InGame("Data/Size.dat"));
    TempFolder::Write(folders.InGame("Backup/.Startup.dat.norrik-partial"), "half");
    // Only the blocked step fails. Startup.dat comes back and its partial file is removed, while
    // Backup stays with the record and the Size.dat backup the next restore needs.
    EXPECT_EQ(RestoreGameFiles(folders.game),
              (std::vector<std::string>{"restoring Data/Size.dat",
                                        "removing the folder Backup, which still holds: Export "
                                        "record.txt, Size.dat"}));
    EXPECT_EQ(Backup("Size.dat"), GameFolders::Originals().at("Data/Size.dat"));
    EXPECT_FALSE(folders.Exists("Backup/Startup.dat"));
    EXPECT_FALSE(folders.Exists("Backup/.Startup.dat.norrik-partial"));

    // Once the way is clear, the next restore brings the last backup back and removes the folder.
    fs::remove(folders.InGame("Data/Size.dat"));
    EXPECT_EQ(RestoreGameFiles(folders.game), std::vector<std::string>{});
    EXPECT_EQ(folders.Read("Data/Size.dat"), GameFolders::Originals().at("Data/Size.dat"));
    EXPECT_FALSE(folders.Exists("Backup"));
}

TEST(GameFolderFiles, ABackupIsNeverReplacedAndReadsRegularFilesOnly) {
    TempFolder folder;
    TempFolder::Write(folder / "game.dat", "new");
    TempFolder::Write(folder / "backup.dat", "old");
    // An existing backup is never replaced: "old" stays although the game file now holds "new".
    EXPECT_EQ(BackupGameFile(folder / "game.dat", folder / "backup.dat"),
              BackupResult::AlreadyThere);
    EXPECT_EQ(TempFolder::Read(folder / "backup.dat"), "old");
    EXPECT_EQ(BackupGameFile(folder / "missing.dat", folder / "b1"), BackupResult::NoOriginal);
    // Links are never followed, neither to read the game's file nor to count as a backup.
    fs::create_symlink(folder / "nowhere", folder / "dangling");
    EXPECT_EQ(BackupGameFile(folder / "dangling", folder / "b2"), BackupResult::NotAFile);
    fs::create_symlink(folder / "game.dat", folder / "linked.dat");
    EXPECT_EQ(BackupGameFile(folder / "linked.dat", folder / "b2"), BackupResult::NotAFile);
    fs::create_directory(folder / "dir.dat");
    EXPECT_EQ(BackupGameFile(folder / "dir.dat", folder / "b3"), BackupResult::NotAFile);
    // A named pipe is no regular file, so it gives NotAFile, as links and folders do.
    ASSERT_EQ(::mkfifo((folder / "pipe.dat").c_str(), 0600), 0);
    EXPECT_EQ(BackupGameFile(folder / "pipe.dat", folder / "b4"), BackupResult::NotAFile);
    // The same four entries at the backup path block the backup instead of being replaced or
    // followed.
    for (const char* blocking : {"dangling", "linked.dat", "dir.dat", "pipe.dat"})
        EXPECT_EQ(BackupGameFile(folder / "game.dat", folder / blocking), BackupResult::Blocked)
            << blocking;
    EXPECT_EQ(BackupGameFile(folder / "game.dat", folder / "b5"), BackupResult::Made);
    EXPECT_EQ(TempFolder::Read(folder / "b5"), "new");
    // Copied and compared piece by piece: a file longer than one piece comes through whole.
    std::string large(300000, '\0');
    // k × 7 mod 251 fills 300000 bytes with changing values, so a piece copied twice, dropped or
    // put out of place would change the content.
    for (size_t k = 0; k < large.size(); ++k) large[k] = static_cast<char>(k * 7 % 251);
    TempFolder::Write(folder / "large.bmp", large);
    EXPECT_EQ(BackupGameFile(folder / "large.bmp", folder / "b6"), BackupResult::Made);
    EXPECT_EQ(TempFolder::Read(folder / "b6"), large);
    EXPECT_TRUE(CopyGameFile(folder / "b6", folder / "b7"));
    EXPECT_EQ(TempFolder::Read(folder / "b7"), large);
    // GameFileHolds compares the whole file: a changed last byte, one extra byte or one missing
    // byte each give false. A link or a pipe gives no answer at all.
    EXPECT_EQ(GameFileHolds(folder / "large.bmp", large), true);
    std::string changed = large;
    changed.back() ^= 1;
    EXPECT_EQ(GameFileHolds(folder / "large.bmp", changed), false);
    EXPECT_EQ(GameFileHolds(folder / "large.bmp", large + "x"), false);
    EXPECT_EQ(GameFileHolds(folder / "large.bmp", large.substr(1)), false);
    EXPECT_EQ(GameFileHolds(folder / "linked.dat", "new"), std::nullopt);
    EXPECT_EQ(GameFileHolds(folder / "pipe.dat", ""), std::nullopt);
    // None of these calls leaves a temporary ".norrik-partial" file in the folder.
    for (const auto& entry : fs::directory_iterator(folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".norrik-partial"), std::string::npos)
            << entry.path();
}

// Staged files and deletions happen together at the commit, and not at all without it.
TEST(GameFolderFiles, StagedDeletionsWaitForTheCommit) {
    TempFolder folder;
    TempFolder::Write(folder / "library.tex", "the game's library");
    TempFolder::Write(folder / "map.obj", "old map");
    {
        StagedFiles staged;
        ASSERT_TRUE(staged.Stage(folder / "map.obj", "new map"));
        // The removal waits too: the library is still there right after it is staged.
        staged.StageRemoval(folder / "library.tex");
        EXPECT_EQ(TempFolder::Read(folder / "library.tex"), "the game's library");
    }  // never committed
    // A StagedFiles that goes out of scope without a commit changes nothing.
    EXPECT_EQ(TempFolder::Read(folder / "library.tex"), "the game's library");
    EXPECT_EQ(TempFolder::Read(folder / "map.obj"), "old map");
    StagedFiles staged;
    ASSERT_TRUE(staged.Stage(folder / "map.obj", "new map"));
    staged.StageRemoval(folder / "library.tex");
    // CommitAll returns the steps that failed, none here.
    EXPECT_EQ(staged.CommitAll(), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(folder / "library.tex"));
    EXPECT_EQ(TempFolder::Read(folder / "map.obj"), "new map");
    // Only map.obj is left, so no temporary file from staging remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator{}), 1);
}

// Each game file keeps its mode through the export and the restore: a read-only file stays
// read-only, a private one private, and the backups carry the game's modes.
TEST_F(MapWriteTest, GameFilesKeepTheirModes) {
    struct Case {
        const char* path;
        mode_t mode;
    };
    // The cases cover read-only, private and group-readable files, one of them a texture.
    const Case cases[] = {{"Data/Size.dat", 0444},
                          {"Data/Startup.dat", 0600},
                          {"Objects/Landscape.obj", 0640},
                          {"Textures/Grass.bmp", 0400}};
    UseLibrary("Street.tex", "1\r\n\"Grass.bmp\"\r\n0\r\n0\r\n0\r\n",
               {{"Grass.bmp", "the program's grass"}});
    const auto modeOf = [](const std::string& path) {
        struct stat info {};
        // lstat does not follow a link. All twelve permission bits are compared, setuid, setgid
        // and sticky included.
        EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    };
    for (const Case& c : cases) ASSERT_EQ(::chmod(folders.InGame(c.path).c_str(), c.mode), 0);
    EXPECT_EQ(Write(), std::vector<std::string>{});
    for (const Case& c : cases) {
        EXPECT_EQ(modeOf(folders.InGame(c.path)), c.mode) << c.path;
        // Texture backups keep their Textures/ sub-path in Backup, while map files are backed up
        // under their bare names.
        const std::string inBackup =
            std::string(c.path).starts_with("Textures/") ? c.path : fs::path(c.path).filename();
        EXPECT_EQ(modeOf(folders.InGame("Backup/" + inBackup)), c.mode) << c.path;
    }
    EXPECT_EQ(folders.Read("Textures/Grass.bmp"), "the program's grass");
    EXPECT_EQ(RestoreGameFiles(folders.game), std::vector<std::string>{});
    for (const Case& c : cases) EXPECT_EQ(modeOf(folders.InGame(c.path)), c.mode) << c.path;
    for (const auto& [path, content] : GameFolders::Originals())
        EXPECT_EQ(folders.Read(path), content) << path;
    // The restore puts the game's own Grass.bmp back in place of the program's.
    EXPECT_EQ(folders.Read("Textures/Grass.bmp"), "game's own grass");
}

}  // namespace
