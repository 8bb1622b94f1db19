/*
 * Holds one non-owning pointer to the Prompts in use; the caller keeps the object alive while it
 * is installed.
 */
#include "platform/Prompts.h"

#include <cassert>

namespace {
Prompts* installed = nullptr;
}

Prompts& ThePrompts() {
    // Only debug builds check this assertion.
    assert(installed && "no Prompts installed");
    return *installed;
}

void InstallPrompts(Prompts* prompts) { installed = prompts; }

Prompts* InstalledPrompts() { return installed; }
