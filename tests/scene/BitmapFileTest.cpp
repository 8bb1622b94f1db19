#include "scene/BitmapFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/BitmapFiles.h"
#include "support/NamedPipe.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"

namespace {
class BitmapFileTest : public ::testing::Test {
protected:
    void SetUp() override { ForgetReadBitmaps(); }
    void TearDown() override { ForgetReadBitmaps(); }
    TempFolder dir;
};

// Only a regular file holding a BMP is a bitmap: the content decides, never the name.
TEST_F(BitmapFileTest, ReadsBmpContentOnly) {
    ASSERT_TRUE(WritePlainBmp(dir / "Plain.bmp", 4, 2, 0xFF336699u));
    ASSERT_TRUE(WritePng(dir / "Png.bmp", 4, 2, 0xFF336699u));
    TempFolder::Write(dir / "Text.bmp", "BM but nothing more");
    // Its last row cut off, or its pixels said to start past its end: damaged.
    const std::string plainBytes = TempFolder::Read(dir / "Plain.bmp");
    TempFolder::Write(dir / "Short.bmp", plainBytes.substr(0, plainBytes.size() - 4));
    std::string farOff = plainBytes;
    farOff[11] = '\x40';  // the pixels' offset + 16384
    TempFolder::Write(dir / "FarOff.bmp", farOff);
    std::string longHeader = plainBytes;
    longHeader[14] = '\x7f';  // a header running into the pixels and past the file's end
    TempFolder::Write(dir / "LongHeader.bmp", longHeader);
    WriteRunLengthBmp(dir / "Runs.bmp");  // pixels a run skips would be undefined
    WriteRunLengthBmpWithoutRuns(dir / "NoRuns.bmp");
    WriteTruncatedBmp32(dir / "Truncated32.bmp", 64, 64, 1000);
    ASSERT_TRUE(WriteHugeSparseBmp(dir / "HugeSparse.bmp"));
    TempFolder::Write(dir / "Empty.bmp", "");
    std::filesystem::create_directory(dir / "Folder.bmp");
    std::filesystem::create_symlink(dir / "Plain.bmp", dir / "Link.bmp");

    const QImage plain = ReadBitmapFile(dir / "Plain.bmp");
    ASSERT_EQ(QSize(4, 2), plain.size());
    EXPECT_EQ(0xFF336699u, plain.pixel(3, 1));
    EXPECT_EQ(QSize(4, 2), ReadBitmapFile(dir / "Link.bmp").size());
    for (const char* name : {"Png.bmp", "Text.bmp", "Short.bmp", "FarOff.bmp", "LongHeader.bmp",
                             "Runs.bmp", "NoRuns.bmp", "Truncated32.bmp", "HugeSparse.bmp",
                             "Empty.bmp", "Folder.bmp", "Missing.bmp"})
        EXPECT_TRUE(ReadBitmapFile(dir / name).isNull()) << name;
}

// A copy is made from a regular file no larger than a BMP of the largest texture.
TEST_F(BitmapFileTest, CopiesAreMadeFromRegularFilesOfBoundedSize) {
    ASSERT_TRUE(WritePlainBmp(dir / "Plain.bmp", 4, 2, 0xFF336699u));
    std::filesystem::create_directory(dir / "Folder.bmp");
    TempFolder::Write(dir / "Huge.bmp", "BM");
    ASSERT_EQ(0, ::truncate((dir / "Huge.bmp").c_str(), off_t{100} << 30));  // sparse, 100 GiB
    const int fd = OpenBitmapForCopy(dir / "Plain.bmp");
    ASSERT_GE(fd, 0);
    std::string bytes(4096, '\0');
    bytes.resize(static_cast<size_t>(std::max<ssize_t>(::read(fd, bytes.data(), bytes.size()), 0)));
    ::close(fd);
    EXPECT_EQ(TempFolder::Read(dir / "Plain.bmp"), bytes);
    for (const char* name : {"Huge.bmp", "Folder.bmp", "Missing.bmp"})
        EXPECT_LT(OpenBitmapForCopy(dir / name), 0) << name;
    EXPECT_TRUE(ReadBitmapFile(dir / "Huge.bmp").isNull());
}

TEST_F(BitmapFileTest, NeverWaitsOnANamedPipe) {
    const NamedPipe pipe(dir / "Pipe.bmp");
    ASSERT_TRUE(pipe.Made());
    QImage image;
    EXPECT_TRUE(pipe.FinishesWithoutWaiting([&] { image = ReadBitmapFile(pipe.Path()); }));
    EXPECT_TRUE(image.isNull());
    int opened = 0;
    EXPECT_TRUE(pipe.FinishesWithoutWaiting([&] { opened = OpenBitmapForCopy(pipe.Path()); }));
    EXPECT_LT(opened, 0);
}

// The alpha bytes of a 32-bit bitmap have no effect: a pixel with alpha 0 shows its colour.
TEST_F(BitmapFileTest, AlphaChannelIsIgnored) {
    WriteBmpWithAlpha(dir / "Clear.bmp", 2, 2, 0x00C08040u);
    const QImage image = ReadBitmapFile(dir / "Clear.bmp");
    ASSERT_EQ(QSize(2, 2), image.size());
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(0xFFC08040u, image.pixel(1, 1));
}

// A 4-bit bitmap with two colours whose pixels use values 10 and 5: those pixels are black.
TEST_F(BitmapFileTest, PixelsBeyondTheColourTableAreBlack) {
    const unsigned char bytes[] = {
        0x42, 0x4d, 0x42, 0,    0,    0,    0,    0,    0,    0,    0x3e, 0,    0,    0, 0x28, 0, 0,
        0,    8,    0,    0,    0,    0xff, 0xff, 0xff, 0xff, 1,    0,    4,    0,    0, 0,    0, 0,
        4,    0,    0,    0,    0x13, 0x0b, 0,    0,    0x13, 0x0b, 0,    0,    2,    0, 0,    0, 0,
        0,    0,    0,    0x40, 0x80, 0xc0, 0,    0xff, 0xff, 0xff, 0,    0xa5, 0x10, 0, 0};
    TempFolder::Write(dir / "Short table.bmp",
                      std::string(reinterpret_cast<const char*>(bytes), sizeof bytes));
    const QImage image = ReadBitmapFile(dir / "Short table.bmp");
    ASSERT_EQ(QSize(8, 1), image.size());
    const QRgb expected[] = {0xFF000000u, 0xFF000000u, 0xFFFFFFFFu, 0xFFC08040u,
                             0xFFC08040u, 0xFFC08040u, 0xFFC08040u, 0xFFC08040u};
    for (int x = 0; x < 8; ++x) EXPECT_EQ(expected[x], image.pixel(x, 0)) << "pixel " << x;
}

// 8192 × 8192 at 24 bits decodes to 256 MiB, beyond the toolkit's own limit; the file is sparse.
TEST_F(BitmapFileTest, LargeTexturesDecode) {
    ASSERT_TRUE(WriteSparseBmp24(dir / "Large.bmp", 8192, 8192));
    const QImage image = ReadBitmapFile(dir / "Large.bmp");
    EXPECT_EQ(QSize(8192, 8192), image.size());
    EXPECT_EQ(0xFF000000u, image.pixel(8191, 0));
}

// The same file is decoded once; a changed file is decoded again.
TEST_F(BitmapFileTest, SameFileIsDecodedOnce) {
    ScriptedPrompts prompts;
    ASSERT_TRUE(WritePlainBmp(dir / "Kept.bmp", 2, 2, 0xFF112233u));
    const QImage first = ReadBitmapFile(dir / "Kept.bmp");
    EXPECT_EQ(first.cacheKey(), ReadBitmapFile(dir / "Kept.bmp").cacheKey());

    ASSERT_TRUE(WritePlainBmp(dir / "Kept.bmp", 4, 4, 0xFF445566u));
    const QImage changed = ReadBitmapFile(dir / "Kept.bmp");
    EXPECT_EQ(QSize(4, 4), changed.size());
    EXPECT_EQ(0xFF445566u, changed.pixel(0, 0));
}

// A large bitmap shows the busy pointer while it is decoded, and takes it away after.
TEST_F(BitmapFileTest, BusyPointerWhileALargeBitmapDecodes) {
    ScriptedPrompts prompts;
    ASSERT_TRUE(WriteSparseBmp24(dir / "Big.bmp", 2048, 1024));
    EXPECT_FALSE(ReadBitmapFile(dir / "Big.bmp").isNull());
    EXPECT_EQ(2, prompts.BusyCalls());
    EXPECT_FALSE(prompts.Busy());
    EXPECT_FALSE(ReadBitmapFile(dir / "Big.bmp").isNull());
    EXPECT_EQ(2, prompts.BusyCalls());  // kept: not decoded again
}
}  // namespace
