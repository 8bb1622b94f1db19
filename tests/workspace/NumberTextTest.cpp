/*
 * Checks the text form of numbers. SystemNumberText writes a value with the given count of
 * significant digits: plainly while it is moderate, otherwise as a mantissa, E and a signed
 * two-digit exponent. DoubleText and SingleText take the decimal separator from QLocale's default.
 */
#include "workspace/NumberText.h"

#include <gtest/gtest.h>
#include <QLocale>

namespace {
TEST(NumberTextTest, DoublesAndSinglesAsTheSystemWritesThem) {
    // The default locale is process-wide, so each test sets the one it needs.
    QLocale::setDefault(QLocale::c());
    struct Case {
        double value;
        int digits;
        const char* text;
    } cases[] = {
        {1, 15, "1"},
        {2.5, 15, "2.5"},
        {-3, 7, "-3"},
        {0.5, 7, "0.5"},
        {1.0 / 3, 15, "0.333333333333333"},
        {static_cast<float>(0.1), 7, "0.1"},
        {static_cast<float>(1.0 / 3), 7, "0.3333333"},
        {0.0001, 15, "0.0001"},
        {0.00001, 15, "1E-05"},
        {1234567, 7, "1234567"},
        {12345678, 7, "1.234568E+07"},
        {123456789012345, 15, "123456789012345"},
        {1e15, 15, "1E+15"},
        {0, 15, "0"},
        {-0.0, 7, "0"},
    };
    // 0.0001 stays plain but 0.00001 turns into 1E-05, 12345678 rounds to 1.234568E+07 at 7
    // digits, and -0.0 is written as 0.
    for (const Case& c : cases) EXPECT_EQ(c.text, SystemNumberText(c.value, c.digits)) << c.value;
}

TEST(NumberTextTest, TheDecimalSeparatorIsTheLocalesOne) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ("2,5", DoubleText(2.5));
    EXPECT_EQ("1,5E-07", SingleText(1.5e-7f));
    // Restores the C locale so that later tests see '.' again.
    QLocale::setDefault(QLocale::c());
}
}  // namespace
