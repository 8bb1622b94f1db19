#include "scene/SceneState.h"

namespace {
std::unique_ptr<SceneState>& Instance() {
    static std::unique_ptr<SceneState> scene = std::make_unique<SceneState>();
    return scene;
}
}  // namespace

SceneState& Scene() { return *Instance(); }

void ResetScene() { Instance() = std::make_unique<SceneState>(); }
