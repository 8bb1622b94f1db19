#include "interchange/ModelReaderModule.h"

#include <dlfcn.h>

namespace {
struct LoadedModule {
    ServeModelRequestFunction serve = nullptr;
    std::string failure;
};

LoadedModule Load() {
    LoadedModule loaded;
    void* module = ::dlopen(ModelReaderModuleName, RTLD_NOW | RTLD_LOCAL);
    if (module)
        loaded.serve =
            reinterpret_cast<ServeModelRequestFunction>(::dlsym(module, ModelReaderEntryName));
    if (!loaded.serve) {
        const char* error = ::dlerror();
        loaded.failure = std::string("The model's reader could not be loaded") +
                         (error ? std::string(": ") + error : std::string()) + ".";
    }
    return loaded;
}
}  // namespace

bool ServeFromModelReaderModule(std::string_view request, std::string& stream,
                                std::string& reason) {
    static const LoadedModule module = Load();
    if (!module.serve) {
        reason = module.failure;
        return false;
    }
    return module.serve(request, stream, reason);
}
