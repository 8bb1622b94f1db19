/*
 * Tests the text notation that scene files are written in, and the file helpers that read and
 * replace those files. NotationWriter puts one value per line, each ended by CR LF, with floats in
 * C-locale form and names in double quotes. NotationReader takes values split by commas or line
 * ends; a value it cannot read is passed over and its target keeps its old value, so garbage never
 * stalls it. The file tests check that ReadWholeFile and OpenRegularFile take only regular files.
 * They also check that ReplaceFile writes a temporary file beside the target, keeps the target's
 * permissions, follows symbolic links and clears what crashed saves left behind.
 */
#include "scene/FileNotation.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <clocale>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <random>
#include <set>

#include "scene/SavingFiles.h"
#include "scene/SceneFiles.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"

namespace {
// Integers come out as plain decimal. Floats print in a compact form, so 3 stays "3" and 100000
// becomes "1e+05". Names are always quoted, even when empty or holding a comma.
TEST(NotationWriterTest, WritesOneValuePerLineWithCrLf) {
    NotationWriter w;
    w.WriteInt16(-3);
    w.WriteInt32(70000);
    w.WriteFloat(0.5f);
    w.WriteFloat(-0.25f);
    w.WriteFloat(1e-5f);
    w.WriteFloat(3);
    w.WriteFloat(100000);
    w.WriteFloat(0.1f);
    w.WriteString("");
    w.WriteString("Bricks, red.tex");
    EXPECT_EQ(
        "-3\r\n70000\r\n0.5\r\n-0.25\r\n1e-05\r\n3\r\n1e+05\r\n0.1\r\n\"\"\r\n"
        "\"Bricks, red.tex\"\r\n",
        w.Text());
}

TEST(NotationWriterTest, FloatsUseAPointWhateverTheLocale) {
    // Only the C locales may exist on this machine; try a comma locale when there is one.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null for a locale that is not installed, so the loop stops at the first
    // one that exists; if none exists, the C locale stays and the test only checks that case.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
        if (std::setlocale(LC_ALL, name)) break;
    }
    NotationWriter w;
    w.WriteFloat(2.75f);
    NotationReader r("1.5");
    float f = 0;
    const bool read = r.ReadFloat(f);
    // Both the write and the read ran under the chosen locale; it is put back before any check so
    // the tests that follow see the old locale.
    std::setlocale(LC_ALL, before.c_str());
    EXPECT_EQ("2.75\r\n", w.Text());
    EXPECT_TRUE(read);
    EXPECT_EQ(1.5f, f);
}

// Bits are compared rather than values, so 0.0 and -0.0 count as different. 16777217.0f is already
// rounded to 16777216 in a float, and the list also covers the largest, smallest normal and
// denormal values.
TEST(NotationWriterTest, EveryFloatReadsBackToTheSameBits) {
    std::vector<float> values = {0.0f,
                                 -0.0f,
                                 1.0f / 3,
                                 0.1f,
                                 16777217.0f,
                                 std::numeric_limits<float>::max(),
                                 std::numeric_limits<float>::lowest(),
                                 std::numeric_limits<float>::min(),
                                 std::numeric_limits<float>::denorm_min(),
                                 1e-40f,
                                 123456.79f,
                                 -7.5e-12f};
    // A fixed seed gives the same 200000 values on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    while (values.size() < 200000) {
        // Random 32-bit words cover every exponent; infinities and NaNs are left out here because
        // another test handles them.
        const float f = std::bit_cast<float>(static_cast<uint32_t>(random()));
        if (std::isfinite(f)) values.push_back(f);
    }
    NotationWriter w;
    for (float f : values) w.WriteFloat(f);
    NotationReader r(w.Text());
    for (float expected : values) {
        float got = 12345;
        ASSERT_TRUE(r.ReadFloat(got)) << expected;
        ASSERT_EQ(std::bit_cast<uint32_t>(expected), std::bit_cast<uint32_t>(got)) << expected;
    }
    EXPECT_TRUE(r.AtEnd());
}

// A hand-written file: mixed line ends, commas, spaces, blank lines and every float form.
TEST(NotationReaderTest, ReadsTheHandWrittenForms) {
    // The blank CR LF line holds no value, so after .5 and -.25 the next float is 1E-05. The tab
    // before a line end and the spaces around .5 are dropped, and x.mat is a name without quotes.
    NotationReader r(
        "2\r\n\"a, b.tex\",\"\"\n"
        "  .5 ,-.25\r\n"
        "\r\n"
        "1E-05\n"
        "3,+2,-7.5e+2\t\r\n"
        "-12\r\n"
        "x.mat\n"
        "\"say \"hi\".tex\"\r\n");
    int16_t count = 0;
    std::string a, b, bare, quotes;
    float f[6] = {};
    int32_t i32 = 0;
    EXPECT_TRUE(r.ReadInt16(count));
    EXPECT_TRUE(r.ReadString(a));
    EXPECT_TRUE(r.ReadString(b));
    for (float& slot : f) EXPECT_TRUE(r.ReadFloat(slot));
    EXPECT_TRUE(r.ReadInt32(i32));
    EXPECT_TRUE(r.ReadString(bare));
    EXPECT_TRUE(r.ReadString(quotes));
    EXPECT_TRUE(r.AtEnd());
    // Once the reader is at the end, a further read fails.
    EXPECT_FALSE(r.ReadFloat(f[0]));

    EXPECT_EQ(2, count);
    EXPECT_EQ("a, b.tex", a);
    EXPECT_EQ("", b);
    EXPECT_EQ(0.5f, f[0]);
    EXPECT_EQ(-0.25f, f[1]);
    EXPECT_EQ(1e-5f, f[2]);
    EXPECT_EQ(3.0f, f[3]);
    EXPECT_EQ(2.0f, f[4]);
    EXPECT_EQ(-750.0f, f[5]);
    EXPECT_EQ(-12, i32);
    EXPECT_EQ("x.mat", bare);
    EXPECT_EQ("say \"hi\".tex", quotes);
}

// Reads the text as a row of floats; NaN in `expected` marks a value that cannot be read.
struct FloatCase {
    const char* text;
    std::vector<float> expected;
};

// Each case lists the reads in order, and -99 in the slot shows a failed read left it alone. Take
// "\"unterminated, 5\r\n10": an open quote runs to the line end, so its comma does not split it
// and 5 is never read, which gives {X, 10}.
TEST(NotationReaderTest, UnreadableFloatsAreSkippedAndTheSlotKeepsItsValue) {
    const float X = std::numeric_limits<float>::quiet_NaN();
    const FloatCase cases[] = {
        {"1\r\nabc\r\n2", {1, X, 2}},
        {"nancy,info,-infinite,3", {X, X, X, 3}},
        {"0x10\r\n0x1p3\r\n4", {X, X, 4}},
        {"1.5.5\n2", {X, 2}},
        {"1 2\n3", {X, 3}},
        {"\"5\"\n6", {X, 6}},
        {"-\n.\n+\n-.\n7", {X, X, X, X, 7}},
        {"1,,2", {1, X, 2}},
        {"1e\r\n1e+\r\n8", {X, X, 8}},
        {"+-1\r\n9", {X, 9}},
        {"\"unterminated, 5\r\n10", {X, 10}},
    };
    for (const FloatCase& c : cases) {
        NotationReader r(c.text);
        for (size_t i = 0; i < c.expected.size(); ++i) {
            float slot = -99;
            const bool read = r.ReadFloat(slot);
            if (std::isnan(c.expected[i])) {
                EXPECT_FALSE(read) << c.text << " #" << i;
                EXPECT_EQ(-99.0f, slot) << c.text << " #" << i;
            } else {
                EXPECT_TRUE(read) << c.text << " #" << i;
                EXPECT_EQ(c.expected[i], slot) << c.text << " #" << i;
            }
        }
        // Being at the end after exactly the listed reads shows that each failed read consumed its
        // own value and no more.
        EXPECT_TRUE(r.AtEnd()) << c.text;
    }
}

// What the writer writes for the values that are not finite reads back as the same value.
TEST(NotationWriterTest, NonFiniteValuesReadBackAsWritten) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    NotationWriter w;
    // The sign of a NaN is written as well, so -nan reads back with its sign bit set, as signbit
    // shows for got[3].
    for (float f : {inf, -inf, nan, -nan}) w.WriteFloat(f);
    EXPECT_EQ("inf\r\n-inf\r\nnan\r\n-nan\r\n", w.Text());
    NotationReader r(w.Text());
    float got[4] = {1, 2, 3, 4};
    for (float& slot : got) EXPECT_TRUE(r.ReadFloat(slot));
    EXPECT_EQ(inf, got[0]);
    EXPECT_EQ(-inf, got[1]);
    EXPECT_TRUE(std::isnan(got[2]) && !std::signbit(got[2]));
    EXPECT_TRUE(std::isnan(got[3]) && std::signbit(got[3]));
}

// The bits a plain reader (strtof) gives: the words for the values that are not finite in any
// case, and decimals beyond a float's range taken as infinity or as zero or the tiniest value.
TEST(NotationReaderTest, ReadsTheFormsAPlainReaderTakes) {
    // These are IEEE single-precision bit patterns. Overflow such as 1e39 becomes infinity, and
    // underflow such as 1e-50 becomes a zero that keeps its sign. 8e-46 is more than half of the
    // smallest denormal, about 1.4e-45, so it rounds up to bits 1.
    const struct {
        const char* text;
        uint32_t bits;
    } cases[] = {
        {"inf", 0x7f800000},      {"-inf", 0xff800000},   {"+INF", 0x7f800000},
        {"Infinity", 0x7f800000}, {"1e39", 0x7f800000},   {"-3.5e38", 0xff800000},
        {"1e-50", 0x00000000},    {"-1e-50", 0x80000000}, {"8e-46", 0x00000001},
        {"1e-45", 0x00000001},    {"1e400", 0x7f800000},  {"-.1e-400", 0x80000000},
    };
    for (const auto& c : cases) {
        // The "5" on the next line shows that a read ends at its own value and leaves the next one
        // in place.
        NotationReader r(std::string(c.text) + "\r\n5");
        float slot = 42, next = 0;
        EXPECT_TRUE(r.ReadFloat(slot)) << c.text;
        EXPECT_EQ(c.bits, std::bit_cast<uint32_t>(slot)) << c.text;
        EXPECT_TRUE(r.ReadFloat(next)) << c.text;
        EXPECT_EQ(5.0f, next) << c.text;
    }
    // Only NaN-ness is checked, since a payload such as nan(123) does not have to survive.
    for (const char* text : {"nan", "NaN", "-nan", "nan(123)"}) {
        NotationReader r(text);
        float slot = 42;
        EXPECT_TRUE(r.ReadFloat(slot)) << text;
        EXPECT_TRUE(std::isnan(slot)) << text;
    }
    // Whole numbers stay decimal: an infinite count or index is no value.
    NotationReader r("inf\r\nnan\r\n1e39\r\n7");
    // ReadInt32 takes decimal values only, so inf and nan fail, and 1e39 fails because it is
    // outside int32. Each failure still moves on, so the fourth read gets 7.
    int32_t whole = 3;
    EXPECT_FALSE(r.ReadInt32(whole));
    EXPECT_FALSE(r.ReadInt32(whole));
    EXPECT_FALSE(r.ReadInt32(whole));
    EXPECT_TRUE(r.ReadInt32(whole));
    EXPECT_EQ(7, whole);
}

// A name is carried when it reads back as itself with every value after it in place.
TEST(NotationWriterTest, CarriesExactlyTheNamesThatReadBackAsThemselves) {
    // A name is refused when it holds a double quote or any CR or LF, because the reader would end
    // or split it there. Commas and spaces at either end survive inside the quotes.
    const struct {
        std::string name;
        bool carried;
    } cases[] = {
        {"wall.tex", true},        {"", true},
        {"Bricks, red.tex", true}, {" spaced name ", true},
        {"say \"hi\".tex", false}, {"a\",7", false},
        {"a\r\nb", false},         {"a\nb", false},
        {"a\rb", false},           {"\"", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.carried, NotationCanCarry(c.name)) << c.name;
        // Refused names are not written. For a carried name, the 7 after it shows that the string
        // did not swallow the next value.
        if (!c.carried) continue;
        NotationWriter w;
        w.WriteString(c.name);
        w.WriteInt16(7);
        NotationReader r(w.Text());
        std::string name = "kept";
        int16_t next = 0;
        EXPECT_TRUE(r.ReadString(name));
        EXPECT_TRUE(r.ReadInt16(next));
        EXPECT_EQ(c.name, name);
        EXPECT_EQ(7, next) << c.name;
    }
}

// Each read is checked against the range of its target type. Forms such as 1E3 are accepted, and
// halves round to even: 2.5 gives 2, 3.5 gives 4 and -0.5 gives 0. 1.5e9 and the 20-digit number
// fail instead of wrapping.
TEST(NotationReaderTest, IntegersKeepTheirRangeAndRoundWholeFloatsHalfToEven) {
    const struct {
        const char* text;
        bool read;
        int16_t value;
    } cases16[] = {
        {"32767", true, 32767}, {"-32768", true, -32768}, {"32768", false, 0},
        {"-32769", false, 0},   {"2.5", true, 2},         {"3.5", true, 4},
        {"-0.5", true, 0},      {"1E3", true, 1000},      {"+7", true, 7},
        {"1.5e9", false, 0},    {"12abc", false, 0},      {"99999999999999999999", false, 0},
    };
    for (const auto& c : cases16) {
        // The "5" after each case shows that a read consumed only its own value, whether it worked
        // or not.
        NotationReader r(std::string(c.text) + "\r\n5\r\n");
        int16_t slot = -1, next = 0;
        EXPECT_EQ(c.read, r.ReadInt16(slot)) << c.text;
        // A failed read leaves the slot at -1.
        EXPECT_EQ(c.read ? c.value : -1, slot) << c.text;
        EXPECT_TRUE(r.ReadInt16(next)) << c.text;
        EXPECT_EQ(5, next) << c.text;
    }
    // -2147483649 is one below INT32_MIN, so it is refused and b keeps 1, while 70000 after it is
    // still read.
    NotationReader r("2147483647,-2147483649,70000");
    int32_t a = 0, b = 1, c = 0;
    EXPECT_TRUE(r.ReadInt32(a));
    EXPECT_FALSE(r.ReadInt32(b));
    EXPECT_TRUE(r.ReadInt32(c));
    EXPECT_EQ(INT32_MAX, a);
    EXPECT_EQ(1, b);
    EXPECT_EQ(70000, c);
}

TEST(NotationReaderTest, ReadingPastTheEndChangesNothing) {
    // Text of only spaces and line ends counts as ended, the same as empty text.
    NotationReader empty("");
    NotationReader blank(" \r\n\r\n\n");
    for (NotationReader* r : {&empty, &blank}) {
        int16_t i = 4;
        float f = 5;
        std::string s = "kept";
        EXPECT_TRUE(r->AtEnd());
        EXPECT_FALSE(r->ReadInt16(i));
        EXPECT_FALSE(r->ReadFloat(f));
        EXPECT_FALSE(r->ReadString(s));
        EXPECT_EQ(4, i);
        EXPECT_EQ(5.0f, f);
        EXPECT_EQ("kept", s);
    }
}

// Up to 199 random characters from digits, signs, quotes, separators, letters and two odd bytes,
// read with the three read kinds in turn. The cap of 1000 reads turns a stalled reader into a
// failed assertion instead of a hang.
TEST(NotationReaderTest, GarbageNeverStopsTheReader) {
    std::mt19937 random(7);
    const std::string alphabet = "0123456789.,-+eE\"\r\n \tabc\x01\xff";
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 200, ' ');
        for (char& c : text) c = alphabet[random() % alphabet.size()];
        NotationReader r(text);
        std::string s;
        float f;
        int16_t i;
        int reads = 0;
        while (!r.AtEnd() && reads < 1000) {
            switch (reads++ % 3) {
                case 0:
                    r.ReadFloat(f);
                    break;
                case 1:
                    r.ReadInt16(i);
                    break;
                default:
                    r.ReadString(s);
                    break;
            }
        }
        ASSERT_TRUE(r.AtEnd()) << "reader stuck on: " << text;  // every read consumes a value
    }
}

// The text is filled only on success; a missing file, a folder and an empty path all fail and
// leave "kept".
TEST(NotationFilesTest, ReadWholeFileTakesOnlyRegularFiles) {
    TempFolder dir;
    TempFolder::Write(dir / "a.txt", "1\r\n2");
    std::string text = "kept";
    EXPECT_TRUE(ReadWholeFile(dir / "a.txt", text));
    EXPECT_EQ("1\r\n2", text);
    text = "kept";
    EXPECT_FALSE(ReadWholeFile(dir / "missing.txt", text));
    EXPECT_FALSE(ReadWholeFile(dir.Path(), text));
    EXPECT_FALSE(ReadWholeFile("", text));
    EXPECT_EQ("kept", text);
}

// Counting entries shows whether a temporary file was left in the folder.
size_t EntriesIn(const std::string& folder) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

TEST(NotationFilesTest, ReplaceFileReplacesWholeAndLeavesNoTemporaryFile) {
    TempFolder dir;
    const std::string path = dir / "scene.obj";
    TempFolder::Write(path, "old content that is longer");
    // The old content is longer than "new", so the exact read-back shows the whole file was
    // replaced and not overwritten in place.
    EXPECT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ("new", TempFolder::Read(path));
    EXPECT_TRUE(ReplaceFile(dir / "fresh.obj", ""));
    EXPECT_EQ("", TempFolder::Read(dir / "fresh.obj"));
    // The two entries are scene.obj and fresh.obj, so no temporary file remains.
    EXPECT_EQ(2u, EntriesIn(dir.Path()));
}

// A crash during a save leaves its temporary file. However many there are, the next save of the
// file succeeds and removes them, and nothing else.
TEST(NotationFilesTest, ASaveRemovesTheTemporaryFilesEarlierSavesLeftBehind) {
    // A leftover is ".scene.obj.saving" with no suffix, with digits, or with six letters or
    // digits. ".savingAb12Cd" is removed, while ".savingAb12Cde", ".savings" and ".saving.bak" are
    // kept, as are the names of other files.
    TempFolder dir;
    const std::string path = dir / "scene.obj";
    TempFolder::Write(path, "old");
    TempFolder::Write(dir / ".scene.obj.saving", "cut off");
    for (int n = 1; n < 100; ++n)
        TempFolder::Write(dir / (".scene.obj.saving" + std::to_string(n)), "cut off");
    TempFolder::Write(dir / ".scene.obj.savingAb12Cd", "cut off");
    const char* kept[] = {".scene.obj.savings", ".scene.obj.saving.bak", ".other.obj.saving1",
                          "scene.obj.saving1", ".scene.obj.savingAb12Cde"};
    for (const char* name : kept) TempFolder::Write(dir / name, "not a leftover");
    // "Folder" and "Link12" are six characters long, so these entries show that folders and
    // symbolic links are never removed, even when their names fit the pattern.
    std::filesystem::create_directory(dir / ".scene.obj.savingFolder");
    TempFolder::Write(dir / "outside", "linked");
    std::filesystem::create_symlink(dir / "outside", dir / ".scene.obj.savingLink12");

    EXPECT_TRUE(ReplaceFile(path, "new"));
    EXPECT_EQ("new", TempFolder::Read(path));
    for (const char* name : kept) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir / ".scene.obj.savingFolder"));
    EXPECT_EQ("linked", TempFolder::Read(dir / ".scene.obj.savingLink12"));
    // The five kept names, plus scene.obj, the folder, "outside" and the link, make four more
    // entries.
    EXPECT_EQ(std::size(kept) + 4, EntriesIn(dir.Path()));
}

TEST(NotationFilesTest, TemporaryNamesAreNewEachTime) {
    TempFolder dir;
    std::set<std::string> names;
    for (int i = 0; i < 50; ++i) {
        std::string temp;
        // The folder is given with its trailing slash, and the file name is passed separately.
        const int fd = CreateSavingFile(dir.Path() + "/", "scene.obj", temp);
        ASSERT_GE(fd, 0);
        ::close(fd);
        // Every generated name must also be recognised as a leftover, so that a crash in any save
        // can be cleaned up later.
        EXPECT_TRUE(IsSavingFileOf(FileTitle(temp), "scene.obj")) << temp;
        names.insert(temp);
    }
    EXPECT_EQ(50u, names.size());
    // All 50 temporary files count as leftovers of scene.obj, so the folder ends empty.
    RemoveSavingLeftovers(dir.Path() + "/", "scene.obj");
    EXPECT_EQ(0u, EntriesIn(dir.Path()));
}

TEST(NotationFilesTest, AFailedReplaceKeepsTheOldFile) {
    TempFolder dir;
    const std::string path = dir / "scene.obj";
    TempFolder::Write(path, "old");
    std::filesystem::create_directory(dir / "folder.obj");
    // Each refused target leaves scene.obj holding "old".
    EXPECT_FALSE(ReplaceFile(dir / "folder.obj", "new"));          // a folder is not replaced
    EXPECT_FALSE(ReplaceFile(dir / "no/such/folder.obj", "new"));  // no folder to write in
    EXPECT_FALSE(ReplaceFile(path + "/x.obj", "new"));             // a file as folder
    EXPECT_FALSE(ReplaceFile("", "new"));
    {
        // A FileReplacement writes its temporary file at once and touches the target only when
        // committed; leaving the scope uncommitted removes the temporary file.
        FileReplacement pending(path);
        EXPECT_TRUE(pending.Write("new"));
        EXPECT_EQ(3u, EntriesIn(dir.Path()));  // the temporary file beside it
    }                                          // never committed
    EXPECT_EQ("old", TempFolder::Read(path));
    EXPECT_EQ(2u, EntriesIn(dir.Path()));
}
// The file-type bits are masked off. If stat fails, the zeroed struct gives mode 0.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// The permissions of the replaced file, whatever the umask gave the temporary file.
TEST(NotationFilesTest, AReplacedFileKeepsItsPermissions) {
    TempFolder dir;
    // Each mode is set on the target before the replace, so the mode that follows must come from
    // the old file and not from the umask.
    for (const mode_t mode : {0600, 0640, 0755, 0666}) {
        const std::string path = dir / ("kept" + std::to_string(mode));
        TempFolder::Write(path, "old");
        ASSERT_EQ(0, ::chmod(path.c_str(), mode));
        EXPECT_TRUE(ReplaceFile(path, "new"));
        EXPECT_EQ("new", TempFolder::Read(path));
        EXPECT_EQ(mode, ModeOf(path)) << std::oct << mode;
    }
}

// A file its owner may not write is refused as writing it would be, also when root runs this.
TEST(NotationFilesTest, AWriteProtectedFileIsNotReplaced) {
    TempFolder dir;
    const std::string path = dir / "protected.obj";
    TempFolder::Write(path, "old");
    // Every mode lacks owner write, including 0066, where group and others may write; root could
    // open these anyway, so the refusal has to come from the mode itself.
    for (const mode_t mode : {0444, 0400, 0000, 0066}) {
        ASSERT_EQ(0, ::chmod(path.c_str(), mode));
        EXPECT_FALSE(ReplaceFile(path, "new")) << std::oct << mode;
        EXPECT_EQ(mode, ModeOf(path));
    }
    ::chmod(path.c_str(), 0644);
    EXPECT_EQ("old", TempFolder::Read(path));
    // Only the original file remains, with no temporary file beside it.
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}

// The links are a relative one, a link to that link, a dangling one whose target gets created, and
// one that points to itself. Writing goes through to the final target, the 0600 mode survives the
// chain, and every link stays a link.
TEST(NotationFilesTest, ASymbolicLinkIsFollowedAndStays) {
    TempFolder dir;
    std::filesystem::create_directory(dir / "real");
    TempFolder::Write(dir / "real/scene.obj", "old");
    ::chmod((dir / "real/scene.obj").c_str(), 0600);
    std::filesystem::create_symlink("real/scene.obj", dir / "relative.obj");
    std::filesystem::create_symlink(dir / "relative.obj", dir / "chain.obj");
    std::filesystem::create_symlink(dir / "real/new.obj", dir / "dangling.obj");
    std::filesystem::create_symlink("loop.obj", dir / "loop.obj");

    EXPECT_TRUE(ReplaceFile(dir / "relative.obj", "first"));
    EXPECT_EQ("first", TempFolder::Read(dir / "real/scene.obj"));
    EXPECT_TRUE(ReplaceFile(dir / "chain.obj", "second"));
    EXPECT_EQ("second", TempFolder::Read(dir / "real/scene.obj"));
    EXPECT_EQ(0600u, ModeOf(dir / "real/scene.obj"));
    EXPECT_TRUE(ReplaceFile(dir / "dangling.obj", "made"));  // as opening it for writing would
    EXPECT_EQ("made", TempFolder::Read(dir / "real/new.obj"));
    EXPECT_FALSE(ReplaceFile(dir / "loop.obj", "never"));

    for (const char* link : {"relative.obj", "chain.obj", "dangling.obj", "loop.obj"})
        EXPECT_TRUE(std::filesystem::is_symlink(dir / link)) << link;
    // The four links plus the real folder.
    EXPECT_EQ(4u + 1u, EntriesIn(dir.Path()));
    EXPECT_EQ(2u, EntriesIn(dir / "real"));
}

TEST(NotationFilesTest, NamedPipesAreNeitherReadNorReplaced) {
    TempFolder dir;
    const NamedPipe pipe(dir / "pipe.obj");
    ASSERT_TRUE(pipe.Made());
    std::string text = "kept";
    int fd = 0;
    // Opening a pipe that has no writer could block. FinishesWithoutWaiting checks that both calls
    // return, and OpenRegularFile gives -1 for the pipe.
    EXPECT_TRUE(pipe.FinishesWithoutWaiting([&] {
        fd = OpenRegularFile(pipe.Path());
        EXPECT_FALSE(ReadWholeFile(pipe.Path(), text));
    }));
    EXPECT_EQ(-1, fd);
    EXPECT_EQ("kept", text);
    EXPECT_FALSE(ReplaceFile(pipe.Path(), "new"));
    // Only the pipe is left, so the refused replace made no temporary file.
    EXPECT_EQ(1u, EntriesIn(dir.Path()));
}
}  // namespace
