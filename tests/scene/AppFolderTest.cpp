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
}  // namespace
