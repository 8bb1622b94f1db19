/*
 * These tests cover the library files: the text written for textures and materials, parsing it
 * back, reading and writing on disk, packing colours into 8-bit components, and finding bitmap
 * names in the Textures folder. The fixture points the application folder at a temporary folder
 * for each test. Parsing gives either a whole library or nothing. A count larger than the tables
 * are read up to the table size, and the rest is recorded as left out.
 */
#include "appearance/LibraryFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "scene/AppFolder.h"
#include "support/TempFolder.h"

namespace {
class LibraryFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = AppFolder();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
    }
    void TearDown() override { SetAppFolder(before_); }

    TempFolder app;

private:
    std::string before_;
};

// Three materials' worth of distinct values, so a field written in the wrong place shows.
Material SampleMaterial() {
    Material m;
    m.ambient = {0.8f, 0.2f, 0.25f, 0.5f};
    m.diffuse = {0.75f, 0.125f, 0, 1};
    m.emissive = {0.1f, 0.3f, 0.4f, 0.6f};
    m.power = 12.5f;
    m.specular = {1, 0.9f, 0.05f, 0.7f};
    return m;
}

// The count line, the quoted name and 17 values: four colours of four components each, with power
// between emissive and specular.
const char* const SampleMaterialText =
    "1\r\n"
    "\"Red brick\"\r\n"
    "0.5\r\n0.8\r\n0.2\r\n0.25\r\n"  // ambient: alpha, red, green, blue
    "1\r\n0.75\r\n0.125\r\n0\r\n"    // diffuse
    "0.6\r\n0.1\r\n0.3\r\n0.4\r\n"   // emissive
    "12.5\r\n"                       // power
    "0.7\r\n1\r\n0.9\r\n0.05\r\n";   // specular

TEST_F(LibraryFilesTest, TextureLibraryWritesNamesAndEightBitComponents) {
    const std::vector<LibTexture> textures = {
        {"wall.bmp", PackTextureColor(0.5f, 1.5f, -0.3f)},
        {"Floor Tiles.bmp", PackTextureColor(0, 0, 1)},
    };
    // Clamped and written as 8-bit: 0.5 becomes 128/255, 1.5 becomes 1, and -0.3 becomes 0. An
    // empty list is just its count.
    EXPECT_EQ(TextureLibraryText(textures),
              "2\r\n"
              "\"wall.bmp\"\r\n0.5019608\r\n1\r\n0\r\n"
              "\"Floor Tiles.bmp\"\r\n0\r\n0\r\n1\r\n");
    EXPECT_EQ(TextureLibraryText({}), "0\r\n");
}

TEST_F(LibraryFilesTest, TextureLibraryReadsAnyDecimalFormAndOtherSeparators) {
    // The reader accepts LF or CRLF, blank lines, commas, unquoted names, exponents and signs. In
    // the packed word, alpha is 0xFF, then red, green and blue bytes: .5, 1 and 0 give 0xFF80FF00,
    // and 1E-05, -.25 and +1 give 0xFF0000FF.
    const auto file = ParseTextureLibrary("2\n\"a.bmp\"\n.5\n1\n0\r\n\r\nb.bmp,1E-05,-.25,+1\n");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->leftOut, 0);
    ASSERT_EQ(file->textures.size(), 2u);
    EXPECT_EQ(file->textures[0], (LibTexture{"a.bmp", 0xFF80FF00u}));
    EXPECT_EQ(file->textures[1], (LibTexture{"b.bmp", 0xFF0000FFu}));
}

TEST_F(LibraryFilesTest, ColourPackingPinsComponentsToEightBits) {
    struct Case {
        float component;
        uint32_t byte;
    } cases[] = {{0.5f, 128},
                 {1.5f, 255},
                 {-0.3f, 0},
                 {1, 255},
                 {0, 0},
                 {0.3f, 77},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 255}};
    for (const Case& c : cases) {
        const uint32_t packed = PackTextureColor(c.component, c.component, c.component);
        EXPECT_EQ(packed, 0xFF000000u | c.byte << 16 | c.byte << 8 | c.byte) << c.component;
    }
    // Read back, a component is its byte over 255, so 0.5 returns as 128/255, not 0.5.
    EXPECT_FLOAT_EQ(TextureColorRed(PackTextureColor(0.5f, 0, 0)), 128 / 255.0f);
    EXPECT_FLOAT_EQ(TextureColorGreen(PackTextureColor(0, 0.5f, 0)), 128 / 255.0f);
    EXPECT_FLOAT_EQ(TextureColorBlue(PackTextureColor(0, 0, 0.5f)), 128 / 255.0f);
}

TEST_F(LibraryFilesTest, MaterialLibraryBothWays) {
    EXPECT_EQ(MaterialLibraryText({{"Red brick", SampleMaterial()}}), SampleMaterialText);

    const auto file = ParseMaterialLibrary(SampleMaterialText);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->materials.size(), 1u);
    EXPECT_EQ(file->materials[0].name, "Red brick");
    const Material& m = file->materials[0].material;
    const Material want = SampleMaterial();
    EXPECT_EQ(m.ambient, want.ambient);
    EXPECT_EQ(m.diffuse, want.diffuse);
    EXPECT_EQ(m.emissive, want.emissive);
    EXPECT_EQ(m.power, want.power);
    EXPECT_EQ(m.specular, want.specular);
}

// A library is taken completely or not at all: these must never give a half-read library.
TEST_F(LibraryFilesTest, IncompleteOrBrokenLibrariesAreUnreadable) {
    const char* textures[] = {
        "",                                     // no count
        "-1\r\n",                               // negative count
        "two\r\n",                              // count that is no number
        "2\r\n\"a.bmp\"\r\n0\r\n0\r\n0\r\n",    // second entry missing
        "1\r\n\"a.bmp\"\r\n0\r\nred\r\n0\r\n",  // a component that is no number
        "1\r\n\"a.bmp\r\n0\r\n0\r\n0\r\n",      // unterminated quote
    };
    for (const char* text : textures) EXPECT_FALSE(ParseTextureLibrary(text)) << text;

    std::string oneValueShort = SampleMaterialText;
    // Cuts the text from the last specular value to the end, so one value is missing.
    oneValueShort.erase(oneValueShort.rfind("0.05"));
    std::string notANumber = SampleMaterialText;
    notANumber.replace(notANumber.find("12.5"), 4, "much");
    for (const std::string& text : {std::string("-3\r\n"), oneValueShort, notANumber})
        EXPECT_FALSE(ParseMaterialLibrary(text)) << text;

    EXPECT_FALSE(ReadTextureLibrary(app / "missing.tex"));
    // A folder is refused like a missing file.
    EXPECT_FALSE(ReadMaterialLibrary(app.Path()));  // a folder
}

// No file size ends the reading: a library is read only as far as its entries go (here files
// made 100 GiB long without using disk), and a value longer than any value can be (a file of NUL
// bytes) makes the library unreadable.
TEST_F(LibraryFilesTest, HugeFilesAreReadOnlyAsFarAsTheirEntriesGo) {
    // 100 << 30 bytes. Extending the file with truncate fills the new length with NUL bytes
    // without using disk.
    const off_t huge = off_t{100} << 30;
    const std::string textures = app / "huge.tex", materials = app / "huge.mat";
    TempFolder::Write(textures, "1\r\n\"a.bmp\"\r\n0\r\n0\r\n0\r\n");
    TempFolder::Write(materials, SampleMaterialText);
    ASSERT_EQ(0, ::truncate(textures.c_str(), huge));
    ASSERT_EQ(0, ::truncate(materials.c_str(), huge));
    const std::optional<TextureLibraryFile> t = ReadTextureLibrary(textures);
    ASSERT_TRUE(t);
    EXPECT_EQ(1u, t->textures.size());
    const std::optional<MaterialLibraryFile> m = ReadMaterialLibrary(materials);
    ASSERT_TRUE(m);
    EXPECT_EQ("Red brick", m->materials.at(0).name);

    // Now the file is only NUL bytes, with no count to read.
    TempFolder::Write(textures, "");
    ASSERT_EQ(0, ::truncate(textures.c_str(), huge));
    EXPECT_FALSE(ReadTextureLibrary(textures));
}

TEST_F(LibraryFilesTest, CountsBeyondTheTablesReadWhatFitsAndCountTheRest) {
    // The count says 1003, but only 1000 entries follow. Reading stops when the table is full, so
    // the 3 missing entries are counted, not an error.
    std::string text = "1003\r\n";
    for (int i = 0; i < 1000; ++i) text += "\"t" + std::to_string(i) + ".bmp\"\r\n0\r\n0\r\n1\r\n";
    const auto textures = ParseTextureLibrary(text);  // the last three entries are not even there
    ASSERT_TRUE(textures);
    EXPECT_EQ(textures->textures.size(), 1000u);
    EXPECT_EQ(textures->textures.back().name, "t999.bmp");
    EXPECT_EQ(textures->leftOut, 3);

    std::string materials = "30000\r\n";
    // substr(3) drops the sample's "1\r\n" count, so each copy adds one entry.
    for (int i = 0; i < 100; ++i) materials += std::string(SampleMaterialText).substr(3);
    const auto mats = ParseMaterialLibrary(materials);
    ASSERT_TRUE(mats);
    EXPECT_EQ(mats->materials.size(), 100u);
    // 30000 declared minus 100 read.
    EXPECT_EQ(mats->leftOut, 29900);

    // The writer never writes more than the table holds.
    std::vector<LibTexture> many(1001, {"a.bmp", 0xFF000000u});
    // 1001 entries are written with a count of 1000.
    EXPECT_TRUE(TextureLibraryText(many).starts_with("1000\r\n"));
}

TEST_F(LibraryFilesTest, NamesThatAreNotPlainKeepTheirPlaceAndAreWrittenBackUnchanged) {
    const std::string text =
        "4\r\n\"a.bmp\"\r\n0\r\n0\r\n0\r\n\"../up.bmp\"\r\n1\r\n0\r\n0\r\n\"sub/b.bmp\"\r\n"
        "0\r\n1\r\n0\r\n\"say \"hi\".bmp\"\r\n0\r\n0\r\n1\r\n";
    const auto file = ParseTextureLibrary(text);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->textures.size(), 4u);
    EXPECT_EQ(file->textures[1].name, "../up.bmp");
    EXPECT_EQ(file->textures[3].name, "say \"hi\".bmp");  // a quote inside reads back too
    // Names that leave the folder or go into a sub-folder find no bitmap path, yet they keep their
    // place in the list.
    EXPECT_EQ(TextureBitmapPath(file->textures[1].name), "");
    EXPECT_EQ(TextureBitmapPath(file->textures[2].name), "");
    // Byte for byte, quotes inside names included.
    EXPECT_EQ(TextureLibraryText(file->textures), text);
}

TEST_F(LibraryFilesTest, BitmapNamesAreFoundInTheTexturesFolderIgnoringCase) {
    TempFolder::Write(app / "Textures/Wall.bmp", "x");
    // The file's own spelling is returned for any letter case. A name with no file still gets its
    // place in the folder, and an empty name gets an empty path.
    EXPECT_EQ(TextureBitmapPath("Wall.bmp"), app / "Textures/Wall.bmp");
    EXPECT_EQ(TextureBitmapPath("WALL.BMP"), app / "Textures/Wall.bmp");
    EXPECT_EQ(TextureBitmapPath("gone.bmp"), app / "Textures/gone.bmp");
    EXPECT_EQ(TextureBitmapPath(""), "");
}

TEST_F(LibraryFilesTest, WritingReplacesTheFileOnlyWhenItCanBeWritten) {
    const std::string path = app / "Materials/lib.mat";
    ASSERT_TRUE(WriteMaterialLibrary(path, {{"Red brick", SampleMaterial()}}));
    EXPECT_EQ(TempFolder::Read(path), SampleMaterialText);
    const auto back = ReadMaterialLibrary(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(MaterialLibraryText(back->materials), SampleMaterialText);

    const std::string tex = app / "Textures/lib.tex";
    TempFolder::Write(tex, "old");
    std::filesystem::permissions(tex, std::filesystem::perms::owner_read);  // refused even as root
    EXPECT_FALSE(WriteTextureLibrary(tex, {{"a.bmp", 0xFF000000u}}));
    // A failed write leaves the old content in place.
    EXPECT_EQ(TempFolder::Read(tex), "old");
    EXPECT_FALSE(WriteTextureLibrary(app / "no/such/folder.tex", {}));
}
}  // namespace
