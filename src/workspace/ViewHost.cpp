/*
 * Holds the installed view host in one file-level pointer.
 */
#include "workspace/ViewHost.h"

namespace {
ViewHost* installed = nullptr;
}

ViewHost* TheViewHost() { return installed; }

void InstallViewHost(ViewHost* host) { installed = host; }
