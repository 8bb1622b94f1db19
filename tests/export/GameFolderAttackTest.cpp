// The game folder under attack: a link to somewhere else, a link to nothing, a folder or a
// stranger's file at every path the export and the restore touch. Whatever stands there, an
// export followed by a restore changes no byte outside the game folder, loses no file of the
// game, and reports every step it could not do.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "export/ExportRecord.h"
#include "export/MapExport.h"
#include "export/MapRestore.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/GameFolders.h"

namespace fs = std::filesystem;

namespace {

// Each kind of entry the test can plant at a target path. The links lead outside the game folder,
// to nothing, or to the game's own Global.mat.
enum class Planted {
    StrangersFile,
    FolderWithAFile,
    LinkToOutsideFile,
    LinkToOutsideFolder,
    DanglingLink,
    LinkToAGameFile
};

// The text names what was planted, so every failing run says which case it was.
const char* NameOf(Planted kind) {
    switch (kind) {
        case Planted::StrangersFile:
            return "a stranger's file";
        case Planted::FolderWithAFile:
            return "a folder";
        case Planted::LinkToOutsideFile:
            return "a link to a file outside";
        case Planted::LinkToOutsideFolder:
            return "a link to a folder outside";
        case Planted::DanglingLink:
            return "a link to nothing";
        case Planted::LinkToAGameFile:
            return "a link to a game file";
    }
    return "";
}

// Every path the export writes, deletes or backs up to, and the folders that hold them.
const char* const Targets[] = {
    "Data",
    "Objects",
    "Textures",
    "Data/Collission.dat",
    "Data/Size.dat",
    "Data/Startup.dat",
    "Objects/Landscape.obj",
    "Objects/Landscape.lig",
    "Textures/Landscape.tex",
    "Textures/Street.tex",
    "Textures/a.bmp",
    "Textures/Grass.bmp",
    "Backup",
    "Backup/Collission.dat",
    "Backup/Size.dat",
    "Backup/Startup.dat",
    "Backup/Landscape.obj",
    "Backup/Landscape.lig",
    "Backup/Landscape.tex",
    "Backup/Textures",
    "Backup/Textures/Grass.bmp",
    "Backup/Export record.txt",
};

// The library as the program keeps it: the count, then each quoted bitmap name followed by three
// numbers. The export must write ExportedLibrary, which has the same count and names without the
// numbers.
const std::string LibraryText = "2\r\n\"a.bmp\"\r\n0\r\n0\r\n0\r\n\"Grass.bmp\"\r\n0\r\n0\r\n0\r\n";
const std::string ExportedLibrary = "2\r\n\"a.bmp\"\r\n\"Grass.bmp\"\r\n";

class GameFolderAttack {
public:
    // Each attack builds a fresh scene with one polygon, a Street.tex library with two bitmaps,
    // and the test game folder as the export's target. It also writes files outside that a link
    // can point to.
    GameFolderAttack() {
        ResetScene();
        ResetExport();
        AddPoly({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, true, 3);
        folders.AddLibrary("Street.tex", LibraryText,
                           {{"a.bmp", "bitmap a"}, {"Grass.bmp", "the program's grass"}});
        Scene().TexFilePath = folders.AppTextures("Street.tex");
        Scene().MatFilePath = folders.app + "/Materials/Global.mat";
        Export().GameDir = folders.game;
        fs::create_directories(outside);
        TempFolder::Write(outside + "/Size.dat", "a stranger's size");
        TempFolder::Write(outside + "/Grass.bmp", "a stranger's grass");
        // The game's own Global.mat gives LinkToAGameFile something inside the game to point at.
        TempFolder::Write(folders.game + "/Materials/Global.mat", "the game's materials");
    }

    void Plant(const std::string& target, Planted kind) {
        const std::string path = folders.game + "/" + target;
        // Parents are made first, so a target under a folder that does not exist yet, such as
        // Backup/Textures/Grass.bmp, can still be planted. remove_all then clears whatever stood
        // at the path.
        fs::create_directories(fs::path(path).parent_path());
        fs::remove_all(path);
        switch (kind) {
            case Planted::StrangersFile:
                TempFolder::Write(path, "a stranger's bytes");
                break;
            case Planted::FolderWithAFile:
                fs::create_directory(path);
                TempFolder::Write(path + "/inside.txt", "kept");
                break;
            case Planted::LinkToOutsideFile:
                fs::create_symlink(outside + "/Size.dat", path);
                break;
            case Planted::LinkToOutsideFolder:
                fs::create_directory_symlink(outside, path);
                break;
            case Planted::DanglingLink:
                fs::create_symlink(folders.root / "nowhere", path);
                break;
            case Planted::LinkToAGameFile:
                fs::create_symlink(folders.game + "/Materials/Global.mat", path);
                break;
        }
    }

    std::map<std::string, std::string> Outside() const {
        // Takes a snapshot of the whole root, minus every entry whose path begins with "Zantor".
        // The test compares this snapshot before and after each step.
        std::map<std::string, std::string> tree = GameFolders::Snapshot(folders.root.Path());
        std::erase_if(tree, [](const auto& entry) { return entry.first.starts_with("Zantor"); });
        return tree;
    }
    std::map<std::string, std::string> Game() const { return GameFolders::Snapshot(folders.game); }

    std::vector<std::string> RunExport() {
        // Two collision points and nothing else; the expected Collission.dat text below follows
        // from them.
        return WriteZantorMap(2, {{1, 0.5f, 2}, {3, 4, 5}}, {}, {}, {});
    }

    // What an export that reports no failure must have written.
    void ExpectExported(const std::string& what) const {
        const std::string head = "1\r\n\"Street.tex\"\r\n";
        EXPECT_EQ(folders.Read("Objects/Landscape.obj").substr(0, head.size()), head) << what;
        // The count comes first, then each point as x, 0, z: (1, 0.5, 2) gives 1, 0, 2 and (3, 4,
        // 5) gives 3, 0, 5.
        EXPECT_EQ(folders.Read("Data/Collission.dat"), "2\r\n1\r\n0\r\n2\r\n3\r\n0\r\n5\r\n")
            << what;
        // All four numbers of the size file are 0 for this export.
        EXPECT_EQ(folders.Read("Data/Size.dat"), "0\r\n0\r\n0\r\n0\r\n") << what;
        EXPECT_EQ(folders.Read("Textures/Street.tex"), ExportedLibrary) << what;
        EXPECT_EQ(folders.Read("Textures/a.bmp"), "bitmap a") << what;
        EXPECT_EQ(folders.Read("Textures/Grass.bmp"), "the program's grass") << what;
        // A successful export leaves no Landscape.tex in Textures.
        EXPECT_FALSE(folders.Exists("Textures/Landscape.tex")) << what;
        EXPECT_TRUE(fs::is_directory(folders.game + "/Backup")) << what;
    }

    GameFolders folders;
    std::string outside = folders.root / "outside";
};

void ExpectNothingLost(const std::map<std::string, std::string>& before,
                       const std::map<std::string, std::string>& after, const std::string& what) {
    // Every path in the earlier snapshot must still exist with the same content. New entries are
    // allowed, so a restore that reported failures is held only to this and not to full equality.
    for (const auto& [path, value] : before) {
        const auto found = after.find(path);
        ASSERT_NE(found, after.end()) << what << ": " << path << " is gone";
        EXPECT_EQ(found->second, value) << what << ": " << path;
    }
}

TEST(GameFolderAttack, NoByteOutsideChangesNoGameFileIsLostNoFailureIsHidden) {
    // The 22 targets times 6 kinds make 132 runs. Each run uses a fresh set of folders, so no run
    // sees another's leftovers.
    for (const char* target : Targets) {
        for (Planted kind :
             {Planted::StrangersFile, Planted::FolderWithAFile, Planted::LinkToOutsideFile,
              Planted::LinkToOutsideFolder, Planted::DanglingLink, Planted::LinkToAGameFile}) {
            const std::string what = std::string(NameOf(kind)) + " at " + target;
            GameFolderAttack attack;
            attack.Plant(target, kind);
            // The snapshots are taken after planting, so the planted entry itself counts as
            // something that must survive.
            const auto outside = attack.Outside();
            const auto game = attack.Game();

            const std::vector<std::string> exportFailed = attack.RunExport();
            // Whether the export succeeded or not, everything outside must be unchanged. Only an
            // export that reports no failure is held to the full expected result.
            EXPECT_EQ(attack.Outside(), outside) << what << " (export)";
            if (exportFailed.empty()) attack.ExpectExported(what);

            const std::vector<std::string> restoreFailed = RestoreGameFiles(attack.folders.game);
            EXPECT_EQ(attack.Outside(), outside) << what << " (restore)";
            const auto restored = attack.Game();
            ExpectNothingLost(game, restored, what);
            // Full equality is demanded only when the restore reported nothing. A reported failure
            // may leave extra entries, which ExpectNothingLost allows.
            if (restoreFailed.empty()) {
                EXPECT_EQ(restored, game) << what;
            }
        }
    }
}

// With nothing planted, both steps report nothing. The game's own Grass.bmp is kept under
// Backup/Textures, and the restore gives back exactly the starting tree.
TEST(GameFolderAttack, AnUntouchedGameComesBackWhole) {
    GameFolderAttack attack;
    const auto game = attack.Game();
    EXPECT_EQ(attack.RunExport(), std::vector<std::string>{});
    attack.ExpectExported("untouched");
    EXPECT_EQ(attack.folders.Read("Backup/Textures/Grass.bmp"), "game's own grass");
    EXPECT_EQ(RestoreGameFiles(attack.folders.game), std::vector<std::string>{});
    EXPECT_EQ(attack.Game(), game);
}

}  // namespace
