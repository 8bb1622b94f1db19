// A program folder that cannot be written, as for an installed program: the start-up moves the
// program's folder to the user's data folder, fills it with the shipped examples, and the main
// window then opens, renders and saves scenes there while nothing is written beside the program.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <QAction>
#include <QCoreApplication>
#include <QStandardPaths>

#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/FilePermissions.h"
#include "support/ScriptedDriver.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/OpenFromDesktop.h"
#include "workspace/StartUp.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

std::vector<std::string> FilesUnder(const std::string& folder) {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
        files.push_back(std::filesystem::relative(entry.path(), folder).string());
    std::sort(files.begin(), files.end());
    return files;
}

class ProgramFolderFlowTest : public testing::Test {
protected:
    void SetUp() override {
        appFolderBefore_ = AppFolder();
        nameBefore_ = QCoreApplication::applicationName();
        dataHomeBefore_ = qgetenv("XDG_DATA_HOME");
        QCoreApplication::setApplicationName("NorrikCAD");
        qputenv("XDG_DATA_HOME", QByteArray::fromStdString(root / "data"));

        // The program's folder as an unpacked copy would hold it, then made read-only.
        std::filesystem::create_directories(program);
        std::filesystem::copy(NORRIK_SHIPPED_EXAMPLES, program + "/examples",
                              std::filesystem::copy_options::recursive);
        TempFolder::Write(program + "/NorrikCAD", "the program");
        for (const auto& entry : std::filesystem::recursive_directory_iterator(program))
            if (entry.is_directory()) ReadOnly(entry.path());
        ReadOnly(program);
        programFiles_ = FilesUnder(program);

        ResetScene();
        ResetWorkspace();
        ResetPreview();
        ASSERT_TRUE(InitDirectX() && CreateSurfaces(true) && InitDevice(true));
    }
    void TearDown() override {
        form.reset();
        ResetPreview();
        SetAppFolder(appFolderBefore_);
        QCoreApplication::setApplicationName(nameBefore_);
        if (dataHomeBefore_.isNull())
            qunsetenv("XDG_DATA_HOME");
        else
            qputenv("XDG_DATA_HOME", dataHomeBefore_);
    }

    static void ReadOnly(const std::filesystem::path& folder) {
        std::filesystem::permissions(folder,
                                     std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_write |
                                         std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    }

    void StartTheProgram() {
        ASSERT_TRUE(SetUpAppFolder(program, UserDataFolder()));
        StartUpDefaults(15, 15);
        form = std::make_unique<MainForm>();
        ConnectRenderToMainForm(*form);
        StartUpEditControls();
        form->resize(1000, 800);
        form->show();
    }

    FilePermissionsEnforced permissions;
    TempFolder root;
    const std::string program = root / "program";
    DriverScript script;
    ScriptedPrompts prompts;
    std::unique_ptr<MainForm> form;

    std::vector<std::string> programFiles_;

private:
    std::string appFolderBefore_;
    QString nameBefore_;
    QByteArray dataHomeBefore_;
};

// The first start opens the House example from the folders it has just made; later starts open
// nothing of their own.
TEST_F(ProgramFolderFlowTest, TheFirstStartOpensTheHouseExample) {
    // Work recovered at the first start (an unsaved scene) is kept, not replaced by the example.
    StartTheProgram();
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);
    Scene().Saved = false;
    OpenStartScene({});
    EXPECT_TRUE(Scene().ScenePath.empty());
    EXPECT_EQ(Scene().NumPolys, 1);

    form.reset();
    ResetScene();
    std::filesystem::remove_all(root / "data/NorrikCAD");  // the first start once more
    StartTheProgram();
    OpenStartScene({});
    EXPECT_EQ(Scene().ScenePath, root / "data/NorrikCAD/Objects/House.obj");
    EXPECT_GT(Scene().NumPolys, 20);
    EXPECT_TRUE(Scene().Saved);

    form.reset();
    ResetScene();
    StartTheProgram();
    OpenStartScene({});
    EXPECT_TRUE(Scene().ScenePath.empty());
    EXPECT_EQ(Scene().NumPolys, 0);
}

TEST_F(ProgramFolderFlowTest, TheUsersFoldersAreCreatedFilledAndUsed) {
    ASSERT_TRUE(permissions.Enforced());
    StartTheProgram();
    const std::string user = root / "data/NorrikCAD";
    EXPECT_EQ(user, AppFolder());
    for (const char* file : {"Objects/Courtyard.obj", "Objects/Courtyard.lig", "Objects/House.obj",
                             "Textures/Examples.tex", "Textures/Grass.bmp", "Materials/Global.mat"})
        EXPECT_TRUE(std::filesystem::is_regular_file(user + "/" + file)) << file;

    // Open each example from the user's Objects folder and render it: its libraries are found,
    // every polygon has its texture and material, and all four bitmaps load (a missing file or
    // a polygon left out would show a box the script does not expect).
    const SceneState& s = Scene();
    for (const char* name : {"House", "Courtyard"}) {
        SCOPED_TRACE(name);
        const size_t shown = prompts.Shown().size();
        prompts.ExpectFileDialog("Open 3d object", user + "/Objects/" + name + ".obj");
        form->MenuItem("FileOpen")->trigger();
        ASSERT_EQ(prompts.Shown().size(), shown + 1);
        EXPECT_EQ(prompts.Shown().back().request.initialDir, user + "/Objects");
        EXPECT_GT(s.NumPolys, 20);
        EXPECT_EQ(s.NumLights, 2);
        EXPECT_EQ(s.TexFilePath, user + "/Textures/Examples.tex");
        EXPECT_EQ(s.MatFilePath, user + "/Materials/Global.mat");

        form->MenuItem("ViewPreview")->trigger();
        form->Anzeige()->grab();
        EXPECT_EQ(Preview().NumTexSurfs(), 4);
        EXPECT_EQ(Preview().NumRenderMats, 4);
        EXPECT_FALSE(script.lastDevice->CallsStartingWith("DrawTriangleList").empty());
        form->MenuItem("ViewEdit")->trigger();
    }

    // Save it under another name: it goes into the user's Objects folder.
    prompts.ExpectFileDialog("Save 3d object as", user + "/Objects/Mine.obj");
    form->MenuItem("FileSaveAs")->trigger();
    EXPECT_EQ(prompts.Shown().back().request.initialDir, user + "/Objects");
    EXPECT_EQ(TempFolder::Read(user + "/Objects/Mine.obj"),
              TempFolder::Read(user + "/Objects/Courtyard.obj"));
    EXPECT_TRUE(s.Saved);

    EXPECT_EQ(FilesUnder(program), programFiles_) << "nothing is written beside the program";
}

}  // namespace
