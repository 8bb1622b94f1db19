// What the drive and folder lists show: the volumes in order, the volume of a folder, the folders
// above and in a folder.
#include <filesystem>

#include <gtest/gtest.h>

#include "export/GameDirLists.h"
#include "support/TempFolder.h"

namespace {

// Volumes come back with root first and each only once. VolumeOf takes the longest volume that
// holds the path by whole names, so "/media/usb2" belongs to "/media", not to "/media/usb".
TEST(GameDirLists, VolumesRootFirstWithoutDoublesAndTheLongestHoldsAPath) {
    EXPECT_EQ(OrderedVolumes({"/boot", "/", "/media/usb", "/boot"}),
              (std::vector<std::string>{"/", "/boot", "/media/usb"}));
    const std::vector<std::string> volumes = {"/", "/media", "/media/usb"};
    EXPECT_EQ(VolumeOf("/media/usb/games/Zantor", volumes), "/media/usb");
    EXPECT_EQ(VolumeOf("/media/usb2", volumes), "/media");
    EXPECT_EQ(VolumeOf("/home/ann", volumes), "/");
    EXPECT_TRUE(VolumeReady("/"));
    EXPECT_FALSE(VolumeReady("/no/such/volume"));
}

TEST(GameDirLists, PathsAndFolders) {
    // PathChain first drops doubled slashes, "." and each step undone by "..", then lists every
    // folder from root down. A ".." above root stays at root.
    EXPECT_EQ(PathChain("/home//ann/./games/../Zantor/"),
              (std::vector<std::string>{"/", "/home", "/home/ann", "/home/ann/Zantor"}));
    EXPECT_EQ(PathChain("/"), std::vector<std::string>{"/"});
    EXPECT_EQ(CleanFolderPath("/.."), "/");

    TempFolder folder;
    for (const char* sub : {"textures", "Data", ".wine", "Objects"})
        std::filesystem::create_directory(folder / sub);
    TempFolder::Write(folder / "Zantor.exe", "a file");
    std::filesystem::create_directory_symlink(folder / "Data", folder / "linked");
    // SubFolders lists folders and links to folders, hidden ones included, and leaves out files.
    // The order ignores case; a missing folder gives an empty list.
    EXPECT_EQ(SubFolders(folder.Path()),
              (std::vector<std::string>{".wine", "Data", "linked", "Objects", "textures"}));
    EXPECT_EQ(SubFolders(folder / "missing"), std::vector<std::string>{});
}

}  // namespace
