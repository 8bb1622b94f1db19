// The recently opened scenes in the File menu and a scene file dropped onto the window, driven
// through the real main window.
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "MainFormFixture.h"
#include "scene/AppFolder.h"
#include "support/TempFolder.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/OpenFromDesktop.h"
#include "workspace/RecentScenes.h"

namespace {
// Each test gets its own program folder holding one texture and one material, and keeps the recent
// list in a settings file inside a temporary folder.
class DesktopOpeningTest : public MainFormFixture {
protected:
    void SetUp() override {
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        // The scenes from WriteScene name "a.tex" and "a.mat", so these two files must exist for
        // those scenes to load.
        TempFolder::Write(JoinPath(TexturesFolder(), "a.tex"), "0\r\n");
        TempFolder::Write(JoinPath(MaterialsFolder(), "a.mat"), "0\r\n");
        KeepRecentScenesInFile(settings);  // never the user's own settings
        MainFormFixture::SetUp();
    }
    void TearDown() override {
        MainFormFixture::TearDown();
        // Runs after the window is gone, so the recent list goes back to memory and later tests do
        // not write into this folder.
        KeepRecentScenesInMemory();
    }

    // Writes the polygon count, the texture and material names, then for each polygon "3", "-1",
    // "-1" and 30 numbers cycling 0 to 4. For polys = 2 that is three header lines and two blocks
    // of 33 lines.
    std::string WriteScene(const std::string& name, int polys) {
        std::string text = std::to_string(polys) + "\r\n\"a.tex\"\r\n\"a.mat\"\r\n";
        for (int p = 0; p < polys; ++p) {
            text += "3\r\n-1\r\n-1\r\n";
            for (int v = 0; v < 30; ++v) text += std::to_string(v % 5) + "\r\n";
        }
        // A light file goes beside it under the same base name: cutting "obj" from "dir/house.obj"
        // gives "dir/house." plus "lig".
        const std::string path = dir / name;
        TempFolder::Write(path, text);
        TempFolder::Write(path.substr(0, path.size() - 3) + "lig", "0\r\n");
        return path;
    }

    // The dialog's answer is scripted before the trigger because Open shows the dialog inside
    // trigger().
    void OpenThroughTheMenu(const std::string& path) {
        prompts.ExpectFileDialog(OpenSceneTitle, path);
        form->MenuItem("FileOpen")->trigger();
    }

    // The File menu's entries after its own items: caption and tool tip of each.
    std::vector<std::pair<QString, QString>> RecentEntries() {
        std::vector<std::pair<QString, QString>> entries;
        // The flag is set only after FileExit has been looked at, so Exit itself is never listed.
        bool below = false;
        for (QAction* action : Find<QMenu>("FileMain")->actions()) {
            if (below && !action->isSeparator())
                entries.emplace_back(action->text(), action->toolTip());
            if (action->objectName() == "FileExit") below = true;
        }
        return entries;
    }

    // Entries are numbered from 1. The result is nullptr once the list is shorter than the number,
    // as the missing-scene test relies on.
    QAction* Entry(int number) {
        return form->findChild<QAction*>(QStringLiteral("FileRecent%1").arg(number));
    }

    void Trigger(QAction* action) {
        // A failed assert here returns only from this helper; the test itself goes on.
        ASSERT_NE(action, nullptr);
        action->trigger();
        // Lets queued work from the entry, such as the prompt and the reload, run before the test
        // checks.
        QApplication::processEvents();
    }

    // Sends a drag of the given files over the window, then drops them when it was taken.
    bool Drop(const QStringList& paths) {
        QMimeData data;
        QList<QUrl> urls;
        for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
        data.setUrls(urls);
        const QPoint at = form->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        // A window that refused the drag would never get the drop, so no drop is sent.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QApplication::processEvents();
        // Acceptance only says the window took the file. It is true even when the prompt is
        // cancelled or the file cannot be read.
        return drop.isAccepted();
    }

    TempFolder app;
    TempFolder dir;
    // Members start in the order they are declared, so dir must stay above this line.
    std::string settings = dir / "settings.ini";
};

using Entries = std::vector<std::pair<QString, QString>>;

TEST_F(DesktopOpeningTest, OpenedScenesAreListedBelowTheFileMenusItemsNewestFirst) {
    EXPECT_TRUE(RecentEntries().empty());
    const std::string house = WriteScene("house.obj", 2);
    const std::string barn = WriteScene("barn & shed.obj", 1);
    OpenThroughTheMenu(house);
    OpenThroughTheMenu(barn);
    // The file name's "&" is doubled so it does not become an access key. The tool tip holds the
    // full path.
    EXPECT_EQ(RecentEntries(), (Entries{{"&1 barn && shed.obj", QString::fromStdString(barn)},
                                        {"&2 house.obj", QString::fromStdString(house)}}));

    // Opening an entry moves it to the top, so house becomes &1.
    Trigger(Entry(2));  // no changes since: no prompt
    EXPECT_EQ(Scene().ScenePath, house);
    EXPECT_EQ(Find<QLabel>("PolyCount")->text(), "2");
    EXPECT_EQ(RecentEntries().front().second, QString::fromStdString(house));

    // Remembered for the next run: a new window on the same settings lists them.
    form.reset();
    // Switching to memory and back to the same file makes the new window's list come from the
    // file, as a next run's would.
    KeepRecentScenesInMemory();
    KeepRecentScenesInFile(settings);
    form = std::make_unique<MainForm>();
    UpdateMenus();
    EXPECT_EQ(RecentEntries().size(), 2u);
    // House is first because it was the last scene opened.
    EXPECT_EQ(Entry(1)->toolTip(), QString::fromStdString(house));
}

TEST_F(DesktopOpeningTest, ASceneSavedUnderANewNameIsListedWhenTheMenuOpensNext) {
    const std::string house = WriteScene("house.obj", 2);
    OpenThroughTheMenu(house);
    const std::string copy = dir / "copy.obj";
    prompts.ExpectFileDialog(SaveSceneTitle, copy);
    form->MenuItem("FileSaveAs")->trigger();
    ASSERT_EQ(Scene().ScenePath, copy);

    QMenu* file = Find<QMenu>("FileMain");
    // The list is brought up to date as the menu opens, so the popup and its events must run
    // before the entries are read.
    file->popup(QPoint(0, 0));
    QApplication::processEvents();
    EXPECT_EQ(RecentEntries(), (Entries{{"&1 copy.obj", QString::fromStdString(copy)},
                                        {"&2 house.obj", QString::fromStdString(house)}}));
    file->close();
}

TEST_F(DesktopOpeningTest, ARecentSceneOpensThroughTheUnsavedChangesPrompt) {
    const std::string house = WriteScene("house.obj", 2);
    OpenThroughTheMenu(house);
    Scene().Saved = false;
    // Cancel leaves the scene as it was. No drops the changes and opens the file, so Saved is true
    // again.
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
    Trigger(Entry(1));
    EXPECT_FALSE(Scene().Saved) << "Cancel keeps the changed scene";

    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    Trigger(Entry(1));
    EXPECT_TRUE(Scene().Saved);
}

TEST_F(DesktopOpeningTest, AMissingRecentSceneIsDroppedFromTheMenuWithANotice) {
    const std::string house = WriteScene("house.obj", 1);
    const std::string gone = WriteScene("gone.obj", 1);
    OpenThroughTheMenu(house);
    OpenThroughTheMenu(gone);
    std::filesystem::remove(gone);

    // The vanished file gets a notice instead of the error box. Its entry is removed and
    // FileRecent2 no longer exists.
    prompts.ExpectMessage(RecentSceneMissingMessage(gone), MsgStyle::InfoOk);
    Trigger(Entry(1));
    EXPECT_EQ(RecentEntries(), (Entries{{"&1 house.obj", QString::fromStdString(house)}}));
    EXPECT_EQ(Entry(2), nullptr);
}

TEST_F(DesktopOpeningTest, RecentScenesAndDropsAreUnreachableWhereOpenIs) {
    const std::string house = WriteScene("house.obj", 1);
    OpenThroughTheMenu(house);
    // With Open unavailable, the recent entries are disabled and drags are refused. UpdateMenus
    // applies the new view mode.
    Scene().ViewMode = 2;  // the rendered preview
    UpdateMenus();
    EXPECT_FALSE(form->MenuItem("FileOpen")->isEnabled());
    EXPECT_FALSE(Entry(1)->isEnabled());
    EXPECT_FALSE(Drop({QString::fromStdString(house)}));
    Scene().ViewMode = 0;
    UpdateMenus();
    EXPECT_TRUE(Entry(1)->isEnabled());
}

TEST_F(DesktopOpeningTest, ADroppedSceneFileOpensThroughTheUnsavedChangesPrompt) {
    const std::string house = WriteScene("house.obj", 3);
    Scene().Saved = false;
    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::Cancel);
    // The drop is accepted even when the prompt is cancelled, but nothing loads.
    EXPECT_TRUE(Drop({QString::fromStdString(house)}));
    EXPECT_EQ(Scene().NumPolys, 0);

    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    EXPECT_TRUE(Drop({QString::fromStdString(house)}));
    EXPECT_EQ(Scene().ScenePath, house);
    EXPECT_EQ(Find<QLabel>("PolyCount")->text(), "3");
    // A dropped scene goes into the recent list just as one opened through the menu does.
    EXPECT_EQ(RecentEntries().size(), 1u);
}

// `NorrikCAD scene.obj`: the named scene opens as Open opens it, into the title and the recent
// list.
TEST_F(DesktopOpeningTest, TheSceneNamedOnTheCommandLineOpensAtStart) {
    // Shown first so the window title is set as at a real start. "[*]" is Qt's placeholder for the
    // unsaved-changes mark.
    form->show();
    const std::string house = WriteScene("House.obj", 3);
    OpenStartScene({house});
    EXPECT_EQ(Scene().ScenePath, house);
    EXPECT_EQ(Find<QLabel>("PolyCount")->text(), "3");
    EXPECT_EQ(form->windowTitle(), "House.obj[*] — NorrikCAD");
    EXPECT_EQ(RecentEntries().size(), 1u);
}

// What cannot be read as a scene gets Open's error box, and the empty scene stays.
TEST_F(DesktopOpeningTest, ANamedFileThatIsNoSceneGetsOpensErrorBox) {
    // A missing file and a folder both fail the same way.
    for (const std::string& path : {dir / "missing.obj", dir.Path()}) {
        prompts.ExpectMessage(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        OpenStartScene({path});
        EXPECT_TRUE(Scene().ScenePath.empty());
        EXPECT_EQ(Scene().NumPolys, 0);
    }
    OpenStartScene({});  // nothing named, and no first start: nothing opens
    EXPECT_TRUE(Scene().ScenePath.empty());
}

TEST_F(DesktopOpeningTest, OnlyOneLocalSceneFileIsTaken) {
    const std::string house = WriteScene("house.obj", 1);
    const std::string other = WriteScene("other.obj", 1);
    TempFolder::Write(dir / "notes.txt", "x");
    // Only exactly one local scene file is taken: a text file, two scenes and an empty list are
    // all refused before anything loads.
    EXPECT_FALSE(Drop({QString::fromStdString(dir / "notes.txt")}));
    EXPECT_FALSE(Drop({QString::fromStdString(house), QString::fromStdString(other)}));
    EXPECT_FALSE(Drop({}));
    EXPECT_EQ(Scene().NumPolys, 0);

    const std::string missing = dir / "missing.obj";  // vanished while being dragged
    prompts.ExpectMessage(CouldNotOpenMessage(missing), MsgStyle::ErrorOk);
    // A missing scene file is still accepted by the drop, but opening it fails, shows the error
    // box and adds nothing to the list.
    EXPECT_TRUE(Drop({QString::fromStdString(missing)}));
    EXPECT_TRUE(RecentEntries().empty());
}
}  // namespace
