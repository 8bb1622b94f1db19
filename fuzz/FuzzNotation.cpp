// The files' notation: values of the kinds chosen by the first byte are read until the text ends;
// what was read is written and read again, and both reads must agree.
#include <cstdint>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "scene/FileNotation.h"

namespace {
using Value = std::variant<int16_t, int32_t, float, std::string>;

// The kind of the n-th read: two bits of the first byte per read, repeating every four reads.
int KindOf(uint8_t pattern, size_t n) { return (pattern >> (2 * (n % 4))) & 3; }

bool ReadOne(NotationReader& in, int kind, Value& value) {
    switch (kind) {
        case 0: {
            int16_t v = 0;
            return in.ReadInt16(v) && (value = v, true);
        }
        case 1: {
            int32_t v = 0;
            return in.ReadInt32(v) && (value = v, true);
        }
        case 2: {
            float v = 0;
            return in.ReadFloat(v) && (value = v, true);
        }
        default: {
            std::string v;
            return in.ReadString(v) && (value = v, true);
        }
    }
}

void WriteOne(NotationWriter& out, const Value& value) {
    if (auto* i16 = std::get_if<int16_t>(&value)) out.WriteInt16(*i16);
    if (auto* i32 = std::get_if<int32_t>(&value)) out.WriteInt32(*i32);
    if (auto* f = std::get_if<float>(&value)) out.WriteFloat(*f);
    if (auto* s = std::get_if<std::string>(&value)) out.WriteString(*s);
}

bool Same(const Value& a, const Value& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) return SameFloat(*f, std::get<float>(b));
    return a == b;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t pattern = data[0];
    NotationReader in(AsText(data + 1, size - 1));
    std::vector<Value> read;
    std::vector<int> kinds;
    // Every read takes one value, read or skipped, so the text ends after at most its size.
    size_t reads = 0;
    while (!in.AtEnd()) {
        Require(reads <= size, "a read took no value");
        Value v;
        const int kind = KindOf(pattern, reads++);
        if (ReadOne(in, kind, v)) {
            read.push_back(v);
            kinds.push_back(kind);
        }
    }

    NotationWriter out;
    for (const Value& v : read) WriteOne(out, v);
    NotationReader again(out.Text());
    for (size_t i = 0; i < read.size(); ++i) {
        Value v;
        Require(ReadOne(again, kinds[i], v), "a written value cannot be read back");
        Require(Same(v, read[i]), "a value read back differs from the one written");
    }
    Require(again.AtEnd(), "reading back left values over");
    return 0;
}
