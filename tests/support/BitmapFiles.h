#pragma once
// Bitmap files written byte by byte for the tests of the bitmap reader and its callers.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include <QImage>

#include "support/TempFolder.h"

namespace bitmap_files {
inline void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline std::string FileHeader(uint32_t fileSize, uint32_t pixelOffset) {
    std::string out = "BM";
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
    return out;
}
}  // namespace bitmap_files

// A 32-bit BMP with an alpha mask (version 5 header), every pixel 0xAARRGGBB.
inline void WriteBmpWithAlpha(const std::string& path, int width, int height, uint32_t argb) {
    using namespace bitmap_files;
    const uint32_t headerSize = 124, offset = 14 + headerSize;
    const uint32_t pixels = static_cast<uint32_t>(width * height * 4);
    std::string out = FileHeader(offset + pixels, offset);
    Put32(out, headerSize);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);   // planes
    Put16(out, 32);  // bits per pixel
    Put32(out, 3);   // bit fields
    Put32(out, pixels);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) Put32(out, mask);
    Put32(out, 0x73524742);  // 'sRGB'
    out.append(headerSize - (out.size() - 14), '\0');
    for (int i = 0; i < width * height; ++i) Put32(out, argb);
    TempFolder::Write(path, out);
}

// A 24-bit BMP whose pixels are never written: the file is as long as they need, but sparse, so a
// large one costs no disk (its pixels read as black).
inline bool WriteSparseBmp24(const std::string& path, int width, int height) {
    using namespace bitmap_files;
    const uint64_t row = (static_cast<uint64_t>(width) * 3 + 3) / 4 * 4;
    const uint64_t size = 54 + row * static_cast<uint64_t>(height);
    std::string out = FileHeader(static_cast<uint32_t>(size), 54);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, static_cast<uint32_t>(row * static_cast<uint64_t>(height)));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    TempFolder::Write(path, out);
    return ::truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

// An 8-bit BMP of 4 × 2 pixels with run-length pixels: one run of four, then the end of the
// bitmap, so the second row is left to the reader.
inline void WriteRunLengthBmp(const std::string& path) {
    using namespace bitmap_files;
    const std::string palette("\0\0\0\0\xff\xff\xff\0", 8);
    const std::string runs("\x04\x01\x00\x00\x00\x01", 6);
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    std::string out = FileHeader(offset + static_cast<uint32_t>(runs.size()), offset);
    for (uint32_t v : {40u, 4u, 2u}) Put32(out, v);
    Put16(out, 1);
    Put16(out, 8);
    for (uint32_t v : {1u, static_cast<uint32_t>(runs.size()), 2835u, 2835u, 2u, 0u}) Put32(out, v);
    TempFolder::Write(path, out + palette + runs);
}

// A 32-bit BMP of width × height whose header and file size claim all its pixels but which holds
// only the first `heldBytes` of them (a cut-off download, a damaged file).
inline void WriteTruncatedBmp32(const std::string& path, int width, int height,
                                uint32_t heldBytes) {
    using namespace bitmap_files;
    const uint32_t pixels = static_cast<uint32_t>(width * height * 4);
    std::string out = FileHeader(54 + pixels, 54);
    for (uint32_t v : {40u, static_cast<uint32_t>(width), static_cast<uint32_t>(height)})
        Put32(out, v);
    Put16(out, 1);
    Put16(out, 32);
    for (uint32_t v : {0u, pixels, 2835u, 2835u, 0u, 0u}) Put32(out, v);
    for (uint32_t k = 0; k < heldBytes; ++k) out += static_cast<char>(k * 37 % 256);
    TempFolder::Write(path, out);
}

// An 8-bit run-length BMP of 64 × 64 pixels that holds no run at all, only the end of the bitmap.
inline void WriteRunLengthBmpWithoutRuns(const std::string& path) {
    using namespace bitmap_files;
    const std::string palette("\0\0\0\0\xff\xff\xff\0", 8);
    const std::string runs("\x00\x01", 2);
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    std::string out = FileHeader(offset + static_cast<uint32_t>(runs.size()), offset);
    for (uint32_t v : {40u, 64u, 64u}) Put32(out, v);
    Put16(out, 1);
    Put16(out, 8);
    for (uint32_t v : {1u, static_cast<uint32_t>(runs.size()), 2835u, 2835u, 2u, 0u}) Put32(out, v);
    TempFolder::Write(path, out + palette + runs);
}

// A sparse file of just over 100 GiB that begins as a 32-bit BMP declaring 163840 × 163840
// pixels: it holds every pixel it declares, far more than any texture.
inline bool WriteHugeSparseBmp(const std::string& path) {
    using namespace bitmap_files;
    constexpr uint32_t Side = 163840;
    std::string out = FileHeader(0xFFFFFFFFu, 54);
    for (uint32_t v : {40u, Side, Side}) Put32(out, v);
    Put16(out, 1);
    Put16(out, 32);
    for (uint32_t v : {0u, 0u, 2835u, 2835u, 0u, 0u}) Put32(out, v);
    TempFolder::Write(path, out);
    return ::truncate(path.c_str(), (off_t{100} << 30) + 4096) == 0;
}

// A plain BMP (24 bits) of one colour, written by the toolkit.
inline bool WritePlainBmp(const std::string& path, int width, int height, QRgb color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image.save(QString::fromStdString(path), "BMP");
}

// A PNG, whatever the name says.
inline bool WritePng(const std::string& path, int width, int height, QRgb color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image.save(QString::fromStdString(path), "PNG");
}
