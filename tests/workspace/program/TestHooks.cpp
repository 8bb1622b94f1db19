/*
 * Loads the scene file named by NORRIK_TEST_CHANGE_FROM, if set and loadable, then clears the
 * scene's path and saved flag and refreshes menus and view.
 */
#include "workspace/program/TestHooks.h"

#include <cstdlib>

#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"

void LoadTestChangeNamedInTheEnvironment() {
    const char* path = std::getenv("NORRIK_TEST_CHANGE_FROM");
    if (!path) return;
    SceneLoad load;
    if (!LoadScene(path, load)) return;
    SceneState& s = Scene();
    // With no path and Saved false, the scene counts as unsaved and never saved.
    s.ScenePath.clear();
    s.Saved = false;
    UpdateMenus();
    RedrawView();
}
