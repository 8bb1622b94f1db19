// Highway's library measures its timer while it is being loaded, which cost every start of the
// program a few milliseconds, though only the software rasterizer's vector code uses it, and only
// once it draws. So the program is not linked with the library: the three of its functions that
// the dispatch and the tests call are defined here, and load it at their first call. The Abort of
// its assertions, which code compiled for the sanitizers calls, is defined here as well.
//
// Without the library (not installed, or a version that lacks a function) the code compiled for
// the baseline processor runs: the dispatch then knows of no other target.
#include <dlfcn.h>
#include <hwy/highway.h>
#include <hwy/targets.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

namespace {
#define NORRIK_HWY_TEXT(x) #x
#define NORRIK_HWY_SONAME(major) "libhwy.so." NORRIK_HWY_TEXT(major)

void* HighwayLibrary() {
    static void* const library = [] {
        void* handle = ::dlopen(NORRIK_HWY_SONAME(HWY_MAJOR), RTLD_NOW | RTLD_LOCAL);
        if (!handle)
            std::fprintf(stderr, "NorrikCAD: %s; baseline vector code only\n", ::dlerror());
        return handle;
    }();
    return library;
}

// The library's function by its mangled name, or null.
template <typename Function>
Function Resolve(const char* symbol) {
    void* library = HighwayLibrary();
    return library ? reinterpret_cast<Function>(::dlsym(library, symbol)) : nullptr;
}

using GetChosenTargetFn = hwy::ChosenTarget& (*)();
using SupportedTargetsFn = int64_t (*)();
using SetSupportedTargetsForTestFn = void (*)(int64_t);

hwy::ChosenTarget& BaselineTarget() {
    static hwy::ChosenTarget chosen;
    return chosen;
}
}  // namespace

namespace hwy {
ChosenTarget& GetChosenTarget() {
    static const auto real = Resolve<GetChosenTargetFn>("_ZN3hwy15GetChosenTargetEv");
    return real ? real() : BaselineTarget();
}

int64_t SupportedTargets() {
    static const auto real = Resolve<SupportedTargetsFn>("_ZN3hwy16SupportedTargetsEv");
    return real ? real() : HWY_STATIC_TARGET;
}

void Abort(const char* file, int line, const char* format, ...) {
    char message[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(message, sizeof message, format, arguments);
    va_end(arguments);
    std::fprintf(stderr, "Abort at %s:%d: %s\n", file, line, message);
    std::abort();
}

void SetSupportedTargetsForTest(int64_t targets) {
    static const auto real =
        Resolve<SetSupportedTargetsForTestFn>("_ZN3hwy26SetSupportedTargetsForTestEl");
    if (real) real(targets);
}
}  // namespace hwy
