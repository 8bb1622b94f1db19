/*
 * Sends scenes from the recent list, a drop or the command line to OpenScenePath after the same
 * unsaved-changes check, and tests dropped names for the scene extension.
 */
#include "workspace/OpenFromDesktop.h"

#include <algorithm>
#include <cctype>

#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/FileCommands.h"
#include "workspace/RecentScenes.h"

void OpenRecentScene(const std::string& path) {
    // A missing recent file is taken off the list before the notice, and no unsaved-changes prompt
    // is shown.
    if (!FileExists(path)) {
        ForgetRecentScene(path);
        ThePrompts().Message(RecentSceneMissingMessage(path), MsgStyle::InfoOk);
        return;
    }
    if (!ConfirmUnsavedChanges()) return;
    OpenScenePath(path);
}

void OpenDroppedScene(const std::string& path) {
    if (!ConfirmUnsavedChanges()) return;
    OpenScenePath(path);
}

void OpenStartScene(const std::vector<std::string>& arguments) {
    if (!arguments.empty()) {
        // Only the first argument is opened; any others are ignored.
        OpenDroppedScene(arguments.front());
        return;
    }
    // Only into an empty view: work recovered at this start is never replaced by the example.
    const SceneState& scene = Scene();
    const bool nothingToLose = scene.Saved && scene.ScenePath.empty() && scene.NumPolys == 0;
    const std::string example = JoinPath(ObjectsFolder(), FirstStartExample);
    if (ExamplesJustCopied() && nothingToLose && FileExists(example)) OpenScenePath(example);
}

bool IsSceneFileName(const std::string& path) {
    constexpr std::string_view extension = ".obj";
    // A name that is exactly ".obj" is refused; each of the last four characters is lowered before
    // the comparison, so "A.OBJ" matches.
    if (path.size() <= extension.size()) return false;
    return std::equal(
        extension.begin(), extension.end(), path.end() - extension.size(),
        [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}
