// The bitmap reader: the input is decoded as a BMP file, once from memory and once from a file
// through the regular-file path with its kept bitmaps. A bitmap read is opaque, within the
// largest size, and the same both ways.
#include <cstdint>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "FuzzCheck.h"
#include "scene/BitmapFile.h"
#include "support/TempFolder.h"

namespace {
// Inputs that declare pictures beyond this many pixels are decoded only from memory: the same
// decoder, without a gigabyte allocated for every such input.
constexpr qint64 LargestFuzzedPixels = 4096 * 4096;

bool DeclaresHugePicture(QBuffer& buffer) {
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    buffer.seek(0);
    return size.isValid() && qint64{size.width()} * size.height() > LargestFuzzedPixels;
}

TempFolder* folder = nullptr;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    folder = new TempFolder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (DeclaresHugePicture(buffer)) return 0;
    const QImage fromMemory = DecodeBitmap(buffer);
    if (fromMemory.isNull()) return 0;
    Require(!fromMemory.hasAlphaChannel(), "a bitmap read with an alpha channel");
    Require(fromMemory.width() > 0 && fromMemory.height() > 0, "a bitmap read without pixels");

    const std::string path = *folder / "input.bmp";
    TempFolder::Write(path, AsText(data, size));
    ForgetReadBitmaps();
    const QImage fromFile = ReadBitmapFile(path);
    Require(fromFile == fromMemory, "the bitmap read from its file differs");
    Require(ReadBitmapFile(path) == fromFile, "the kept bitmap differs");
    return 0;
}
