#pragma once
// The one reader of bitmaps (library textures, their previews, the render's textures, the Direct
// Creator's pictures, the export's copies). A bitmap is read only from a regular file, opened
// without waiting, and decoded from the bytes read as BMP, whatever its name says. The alpha
// channel of a 32-bit bitmap has no effect: every bitmap comes back opaque.
#include <cstdint>
#include <string>

#include <QImage>

class QIODevice;

// The largest side of a texture; a picture of 16384 × 16384 at 32 bits is the largest bitmap
// the reader decodes.
inline constexpr int MaxBitmapSide = 16384;

// The decoded bitmap at path, opaque; a null image for anything that is not a regular file
// holding a BMP the reader can decode. The last bitmaps read are kept by path, size and time of
// change, so a preview shown again does not decode the same file again. The busy pointer shows
// while a large bitmap is decoded.
QImage ReadBitmapFile(const std::string& path);
// The bitmap a device holds (the fuzz target's door to the decoder).
QImage DecodeBitmap(QIODevice& device);
// The bitmap file at path opened for copying it elsewhere piece by piece (the caller closes it):
// -1 for anything that is not a regular file, and for a file larger than a BMP of the largest
// texture.
int OpenBitmapForCopy(const std::string& path);
// Forgets the bitmaps kept (tests start from nothing kept).
void ForgetReadBitmaps();
