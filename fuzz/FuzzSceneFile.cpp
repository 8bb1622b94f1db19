// The scene file reader: the input is read as a scene file on a freshly reset scene, written
// again, and the written text read once more; the two texts must be the same.
#include <cstdint>

#include "FuzzCheck.h"
#include "scene/AppFolder.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"

namespace {
// The state ResetScene makes, copied over the scene: the same start, without allocating the
// tables anew for every input.
void ResetToFreshScene() {
    static const SceneState fresh = [] {
        ResetScene();
        return Scene();
    }();
    Scene() = fresh;
}

// The library path Open makes of a name read, when that library exists: names that are not plain
// are refused.
std::string LibraryPathOf(const std::string& folder, const std::string& name) {
    return IsPlainFileName(name) ? JoinPath(folder, name) : std::string();
}

// The scene file's text after reading `text` into a fresh scene.
std::string ReadAndWrite(std::string text) {
    ResetToFreshScene();
    NotationReader in(std::move(text));
    SceneLoad load;
    ReadSceneFile(in, load);
    const SceneState& s = Scene();
    Require(s.NumPolys >= 0 && s.NumPolys <= MaxPolys, "polygon count outside the table");
    Require(load.polysLeftOut >= 0, "negative count left out");
    Scene().TexFilePath = LibraryPathOf(TexturesFolder(), load.texName);
    Scene().MatFilePath = LibraryPathOf(MaterialsFolder(), load.matName);
    return SceneFileText();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string first = ReadAndWrite(AsText(data, size));
    Require(ReadAndWrite(first) == first, "the scene read back differs from the scene written");
    return 0;
}
