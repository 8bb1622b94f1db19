#include "scene/AppFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/TempFolder.h"

namespace {
class AppFolderTest : public ::testing::Test {
protected:
    void SetUp() override { before_ = AppFolder(); }
    void TearDown() override { SetAppFolder(before_); }

private:
    std::string before_;
};

TEST_F(AppFolderTest, StartsAsTheExecutablesFolder) {
    std::error_code error;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", error);
    ASSERT_FALSE(error);
    EXPECT_EQ(exe.parent_path().string(), AppFolder());
}

TEST_F(AppFolderTest, SubFoldersHangOffTheSetFolder) {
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
    TempFolder::Write(other / "Materials", "a file where the folder belongs");
    EXPECT_FALSE(EnsureAppFolders());
}

TEST_F(AppFolderTest, FindInFolderTakesTheNameAsWrittenThenIgnoringCase) {
    TempFolder dir;
    TempFolder::Write(dir / "Brick.BMP", "x");
    TempFolder::Write(dir / "twice.bmp", "x");
    TempFolder::Write(dir / "TWICE.bmp", "x");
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
    };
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
    for (const Case& c : cases) EXPECT_EQ(c.inside, LiesDirectlyIn(c.path, home)) << c.path;
}
}  // namespace
