#pragma once
// What the fuzz targets share: the check that ends the run with a message, and the comparison of
// two reads in which NaN equals NaN.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

inline void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

inline bool SameFloat(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;  // -0 and 0 are told apart, as the writer does
}

inline std::string AsText(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}
