/*
 * Keeps the run's single SceneState in a function-local unique_ptr, allocated on huge pages
 * through the class's own new and delete.
 */
#include "scene/SceneState.h"

#include <new>

#include "platform/HugePages.h"

namespace {
std::unique_ptr<SceneState>& Instance() {
    static std::unique_ptr<SceneState> scene = std::make_unique<SceneState>();
    return scene;
}
}  // namespace

void* SceneState::operator new(std::size_t bytes) {
    if (void* memory = AllocateHugePages(bytes)) return memory;
    throw std::bad_alloc();
}

void SceneState::operator delete(void* memory) { FreeHugePages(memory); }

SceneState& Scene() { return *Instance(); }

// The new instance is built before the old one is freed, and references taken from Scene() earlier
// point at the freed one afterwards.
void ResetScene() { Instance() = std::make_unique<SceneState>(); }
