/*
 * Tests for the functions that choose, create and fill the program's data folder and resolve names
 * inside it. SetAppFolder changes a folder shared by the whole test process, so the fixture saves
 * AppFolder() before each test and restores it afterwards. Each test builds its own tree under a
 * TempFolder. Table-driven tests run every case in a loop and stream the input as the failure
 * message, so a failing case names itself.
 */
#include "scene/AppFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "support/FilePermissions.h"
#include "support/TempFolder.h"

namespace {
class AppFolderTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = AppFolder(); }
    void TearDown() override { SetAppFolder(before_); }

private:
    // Folder in effect before the test; TearDown writes it back so later tests in this process see
    // no change.
    std::string before_;
};

// The folder the program starts with; other tests of this process may have set another since.
TEST_F(AppFolderTest, StartsAsTheExecutablesFolder) {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running executable. The error_code overload reports
    // failure instead of throwing.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(exe.parent_path().string(), ExecutableFolder());
}

TEST_F(AppFolderTest, SubFoldersHangOffTheSetFolder) {
    // The trailing slash is given on purpose: AppFolder() comes back without it, and each
    // sub-folder is joined with a single slash.
    SetAppFolder("/opt/norrik/");
    EXPECT_EQ("/opt/norrik", AppFolder());
    EXPECT_EQ("/opt/norrik/Objects", ObjectsFolder());
    EXPECT_EQ("/opt/norrik/Textures", TexturesFolder());
    EXPECT_EQ("/opt/norrik/Materials", MaterialsFolder());
    EXPECT_EQ("/opt/norrik/Textures/a.tex", JoinPath(TexturesFolder(), "a.tex"));
}

TEST_F(AppFolderTest, EnsureAppFoldersCreatesOnlyWhatIsMissing) {
    TempFolder dir;
    SetAppFolder(dir.Path());
    // Textures already exists and holds a file, so the test shows an existing folder is accepted
    // and its contents are kept.
    std::filesystem::create_directory(dir / "Textures");
    TempFolder::Write(dir / "Textures/keep.tex", "x");
    EXPECT_TRUE(EnsureAppFolders());
    for (const char* name : {"Objects", "Textures", "Materials"}) {
        EXPECT_TRUE(std::filesystem::is_directory(dir / name)) << name;
    }
    EXPECT_EQ("x", TempFolder::Read(dir / "Textures/keep.tex"));
    EXPECT_TRUE(EnsureAppFolders());  // again: nothing to do

    TempFolder other;
    SetAppFolder(other.Path());
    // A plain file named Materials stops that folder from being created, so EnsureAppFolders must
    // report failure.
    TempFolder::Write(other / "Materials", "a file where the folder belongs");
    EXPECT_FALSE(EnsureAppFolders());
}

TEST_F(AppFolderTest, FindInFolderTakesTheNameAsWrittenThenIgnoringCase) {
    TempFolder dir;
    TempFolder::Write(dir / "Brick.BMP", "x");
    TempFolder::Write(dir / "twice.bmp", "x");
    TempFolder::Write(dir / "TWICE.bmp", "x");
    TempFolder::Write(dir / "\xe8t\xe8.tex", "x");          // not UTF-8 (Latin-1 "ètè")
    TempFolder::Write(dir / "\xc3\xa9t\xc3\xa9.tex", "x");  // UTF-8 "été"
    struct Case {
        const char* name;
        std::string found;
    } cases[] = {
        {"Brick.BMP", dir / "Brick.BMP"},        // as written
        {"brick.bmp", dir / "Brick.BMP"},        // other letter case
        {"twice.bmp", dir / "twice.bmp"},        // as written wins over another spelling
        {"Twice.bmp", dir / "TWICE.bmp"},        // the first in name order
        {"gone.bmp", dir / "gone.bmp"},          // missing: as written
        {"../brick.bmp", dir / "../brick.bmp"},  // never looked up elsewhere
        // Names that are not UTF-8 decode alike but are different names.
        {"\xe9t\xe9.tex", dir / "\xe9t\xe9.tex"},
        {"\xe8T\xe8.tex", dir / "\xe8T\xe8.tex"},
        {"\xe8t\xe8.tex", dir / "\xe8t\xe8.tex"},
        {"\xc3\x89T\xc3\x89.TEX", dir / "\xc3\xa9t\xc3\xa9.tex"},  // "ÉTÉ.TEX": text, folded
        {"\xc3\x89t\xe9.tex", dir / "\xc3\x89t\xe9.tex"},          // partly text: as written
    };
    // The lookup takes the exact name first and otherwise matches ignoring case. Between several
    // case-insensitive matches, the first in byte order wins: "TWICE.bmp" comes before "twice.bmp"
    // because upper-case letters have lower byte values. Names with no match, or with "..", come
    // back joined as written. Only names that are wholly valid UTF-8 are case-folded; other bytes
    // match only exactly.
    for (const Case& c : cases) EXPECT_EQ(c.found, FindInFolder(dir.Path(), c.name)) << c.name;
}

TEST_F(AppFolderTest, LiesDirectlyInComparesCanonicalFolders) {
    TempFolder dir;
    std::filesystem::create_directories(dir / "Textures/sub");
    std::filesystem::create_directory_symlink(dir / "Textures", dir / "link");
    TempFolder::Write(dir / "elsewhere.bmp", "x");
    std::filesystem::create_symlink(dir / "elsewhere.bmp", dir / "Textures/linked.bmp");
    const std::string home = dir / "Textures";
    struct Case {
        std::string path;
        bool inside;
    } cases[] = {
        {dir / "Textures/a.bmp", true},  // need not exist
        {dir / "Textures/sub/../a.bmp", true},
        {dir / "link/a.bmp", true},           // through a linked folder
        {dir / "Textures/linked.bmp", true},  // a linked file lies where its name is
        {dir / "Textures/sub/a.bmp", false},  // sub-folders are refused
        {dir / "a.bmp", false},
        {dir / "Textures/", false},
        {dir / "Textures/..", false},
        {"a.bmp", false},
    };
    // Folders are compared after ".." and linked folders are resolved, but a link as the last part
    // is not followed. A trailing slash, "..", a sub-folder or a relative path all count as
    // outside.
    for (const Case& c : cases) EXPECT_EQ(c.inside, LiesDirectlyIn(c.path, home)) << c.path;
}
// The shipped examples, as a build tree or an installed program holds them.
void WriteExamples(const std::string& examples) {
    // One file in each sub-folder lets the copying tests tell which shipped files reached the app
    // folder.
    for (const char* sub : {"Objects", "Textures", "Materials"})
        std::filesystem::create_directories(examples + "/" + sub);
    TempFolder::Write(examples + "/Objects/Yard.obj", "shipped scene");
    TempFolder::Write(examples + "/Textures/Bricks.tex", "shipped library");
    TempFolder::Write(examples + "/Textures/Brick.bmp", "shipped bitmap");
    TempFolder::Write(examples + "/Materials/Global.mat", "shipped materials");
}

// Relative paths of every file and folder below folder, sorted so the result can be compared with
// a fixed list whatever order the directory gives.
std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

TEST_F(AppFolderTest, ChooseAppFolderKeepsAWritableFolderUnlessInstalled) {
    FilePermissionsEnforced permissions;
    // The readonly case needs write permission to be checked for real; without that the folder
    // would count as writable.
    ASSERT_TRUE(permissions.Enforced());
    TempFolder dir;
    const std::string user = dir / "user";
    std::filesystem::create_directories(dir / "build");
    std::filesystem::create_directories(dir / "readonly");
    std::filesystem::permissions(dir / "readonly", std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::remove);
    // An installed program: <prefix>/bin with <prefix>/share/norrikcad beside it, writable.
    std::filesystem::create_directories(dir / "usr/bin");
    std::filesystem::create_directories(dir / "usr/share/norrikcad/examples");
    // build is writable and kept. readonly is not writable and missing does not exist, so both
    // fall back to user. usr/bin is writable but has the shared examples folder beside it, so it
    // counts as installed and also gets user.
    struct Case {
        std::string executableFolder, chosen;
    } cases[] = {
        {dir / "build", dir / "build"},
        {dir / "readonly", user},
        {dir / "usr/bin", user},
        {dir / "missing", user},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.chosen, ChooseAppFolder(c.executableFolder, user)) << c.executableFolder;
    // Choosing creates nothing: the tree holds only the folders made above, and user is never
    // made.
    EXPECT_EQ(FilesUnder(dir.Path()),
              (std::vector<std::string>{"build", "readonly", "usr", "usr/bin", "usr/share",
                                        "usr/share/norrikcad", "usr/share/norrikcad/examples"}));
    EXPECT_EQ(dir / "usr/share/norrikcad/examples", ShippedExamplesFolder(dir / "usr/bin"));
}

TEST_F(AppFolderTest, FirstStartFillsTheNewFoldersWithTheExamplesAndNeverReplacesAFile) {
    TempFolder dir;
    WriteExamples(dir / "usr/share/norrikcad/examples");
    std::filesystem::create_directories(dir / "usr/bin");
    const std::string user = dir / "home/.local/share/NorrikCAD";

    // On the installed layout, set-up switches to the user folder, creates it and copies in every
    // shipped example.
    ASSERT_TRUE(SetUpAppFolder(dir / "usr/bin", user));
    EXPECT_EQ(user, AppFolder());
    EXPECT_EQ(FilesUnder(user),
              (std::vector<std::string>{"Materials", "Materials/Global.mat", "Objects",
                                        "Objects/Yard.obj", "Textures", "Textures/Brick.bmp",
                                        "Textures/Bricks.tex"}));
    EXPECT_EQ("shipped scene", TempFolder::Read(user + "/Objects/Yard.obj"));

    // The user's own changes stay: an edited library, a deleted scene, a new Materials folder
    // filled again only because it is new.
    TempFolder::Write(user + "/Textures/Bricks.tex", "the user's library");
    std::filesystem::remove(user + "/Objects/Yard.obj");
    std::filesystem::remove_all(user + "/Materials");
    // A second set-up fills only folders that are missing. An edited file is not overwritten, and
    // a file deleted from an existing folder is not restored.
    ASSERT_TRUE(SetUpAppFolder(dir / "usr/bin", user));
    EXPECT_EQ("the user's library", TempFolder::Read(user + "/Textures/Bricks.tex"));
    EXPECT_FALSE(std::filesystem::exists(user + "/Objects/Yard.obj"));
    EXPECT_EQ("shipped materials", TempFolder::Read(user + "/Materials/Global.mat"));
}

TEST_F(AppFolderTest, ABuildTreeKeepsItsFolderAndTakesItsOwnExamples) {
    TempFolder dir;
    WriteExamples(dir / "build/examples");
    // The program file sits in build, so build is used as it stands, its own examples are copied
    // in, and the user folder is never made.
    TempFolder::Write(dir / "build/NorrikCAD", "the program");
    ASSERT_TRUE(SetUpAppFolder(dir / "build", dir / "user"));
    EXPECT_EQ(dir / "build", AppFolder());
    EXPECT_EQ("shipped scene", TempFolder::Read(dir / "build/Objects/Yard.obj"));
    EXPECT_FALSE(std::filesystem::exists(dir / "user"));
}

TEST_F(AppFolderTest, SetUpFailsWhenTheUserFolderCannotBeMade) {
    TempFolder dir;
    TempFolder::Write(dir / "user", "a file where the folder belongs");
    std::filesystem::create_directories(dir / "usr/share/norrikcad");
    std::filesystem::create_directories(dir / "usr/bin");
    // The user folder's parent is a plain file, so the folder cannot be created and set-up returns
    // false.
    EXPECT_FALSE(SetUpAppFolder(dir / "usr/bin", dir / "user/NorrikCAD"));
}
}  // namespace
