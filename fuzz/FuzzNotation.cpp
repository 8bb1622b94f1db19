// The files' notation: values of the kinds chosen by the first byte are read until the text ends;
// what was read is written and read again, and both reads must agree. The same text read from a
// file in pieces of a size chosen by the second byte must give every read the same answer.
#include <cstdint>
#include <variant>
#include <vector>

#include "FuzzCheck.h"
#include "scene/FileNotation.h"
#include "support/TempFolder.h"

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

TempFolder* folder = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = new TempFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t pattern = data[0];
    const std::string text = AsText(data + 2, size - 2);
    NotationReader in(text);
    const std::string path = *folder / "input.txt";
    TempFolder::Write(path, text);
    NotationReader inPieces = NotationReader::OfFile(path, 1 + data[1] % 64);
    Require(inPieces.Opened(), "the text's file cannot be opened");
    std::vector<Value> read;
    std::vector<int> kinds;
    // Every read takes one value, read or skipped, so the text ends after at most its size.
    size_t reads = 0;
    while (!in.AtEnd()) {
        Require(reads <= size, "a read took no value");
        Value v, vInPieces;
        const int kind = KindOf(pattern, reads++);
        const bool ok = ReadOne(in, kind, v);
        Require(ReadOne(inPieces, kind, vInPieces) == ok, "a read in pieces answers otherwise");
        if (ok) {
            Require(Same(v, vInPieces), "a value read in pieces differs");
            read.push_back(v);
            kinds.push_back(kind);
        }
    }
    // Both refuse a text that is not the notation (UTF-16) alike; otherwise both read it whole.
    Require(inPieces.AtEnd() && inPieces.Failed() == in.Failed(),
            "reading in pieces left values over");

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
