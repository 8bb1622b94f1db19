// The one function the model reader's module shows: the guarded reader's child looks it up by
// this name when it loads the module (ModelReaderModule.cpp).
#include <type_traits>

#include "interchange/ModelReaderModule.h"
#include "interchange/reader/ModelExtract.h"

extern "C" __attribute__((visibility("default"))) bool NorrikServeModelRequest(
    std::string_view request, std::string& stream, std::string& reason) {
    return ServeModelRequest(request, stream, reason);
}

static_assert(std::is_same_v<decltype(&NorrikServeModelRequest), ServeModelRequestFunction>);
