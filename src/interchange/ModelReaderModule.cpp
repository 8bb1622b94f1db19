#include "interchange/ModelReaderModule.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

namespace {
struct LoadedModule {
    ServeModelRequestFunction serve = nullptr;
    std::string failure;
};

// The folders the loader searches for the program's own libraries, its run path first ($ORIGIN
// worked out). The module is looked for there by its full path: a name alone would be searched
// for the code that calls dlopen, which under the address sanitizer is the sanitizer's library.
std::vector<std::string> ProgramLibraryFolders() {
    void* program = ::dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size{};
    if (!program || ::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0) return {};
    const std::unique_ptr<Dl_serinfo, decltype(&std::free)> info(
        static_cast<Dl_serinfo*>(std::malloc(size.dls_size)), &std::free);
    if (!info) return {};
    *info = size;
    if (::dlinfo(program, RTLD_DI_SERINFOSIZE, info.get()) != 0 ||
        ::dlinfo(program, RTLD_DI_SERINFO, info.get()) != 0)
        return {};
    std::vector<std::string> folders;
    for (unsigned i = 0; i < info->dls_cnt; ++i)
        folders.emplace_back(info->dls_serpath[i].dls_name);
    return folders;
}

void* OpenModule() {
    for (const std::string& folder : ProgramLibraryFolders()) {
        const std::filesystem::path path = std::filesystem::path(folder) / ModelReaderModuleName;
        std::error_code ec;
        if (std::filesystem::is_regular_file(path, ec))
            return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return ::dlopen(ModelReaderModuleName, RTLD_NOW | RTLD_LOCAL);  // for the loader's reason
}

LoadedModule Load() {
    LoadedModule loaded;
    if (void* module = OpenModule())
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
