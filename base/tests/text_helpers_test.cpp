/*
 * Compares the helpers with tables of exact expected texts, which pins their rounding and padding
 * to the digit. Numeric cases pass through R and are stored as Real6 before they are formatted, so
 * their texts show the stored value and not the literal. The cut to 255 characters is checked by
 * length alone, after the tables.
 */
#include "base/text_helpers.h"

#include <gtest/gtest.h>

#include <string>

namespace zk {
namespace {

using namespace std::string_literals;

// Storing rounds to 40 significant bits: 0.1 becomes 0.10000000000002273..., which is why its text
// ends in 023.
Real6 R(long double x) { return Real6::FromExtended(x); }

TEST(RealToTextTest, FixedFormWithoutTrailingZerosOrPoint) {
    struct {
        long double x;
        const char* text;
    } cases[] = {
        {2.5L, "2.5"},
        {100, "100"},
        {10, "10"},
        {0, "0"},
        {-0.25L, "-0.25"},
        {0.1L, "0.100000000000023"},
        {1.0L / 3, "0.333333333333485"},
        {3.14L, "3.139999999999418"},
        {7, "7"},
        {-1234567, "-1234567"},
        {4e-16L, "0"},                  // below 0.5e-15
        {6e-16L, "0.000000000000001"},  // rounds up to the last decimal
        {0x1p-128L, "0"},
        {0x1p100L, "1267650600228229400000000000000"},  // 18 significant digits, then zeros
        {99999, "99999"},
        {0.5L, "0.5"},
        {1e35L, "99999999999936208000000000000000000"},
        {-123.125L, "-123.125"},
        {1e12L, "1000000000000"},
        {-1e-17L, "-0"},  // a negative value keeps its sign when its digits round away
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RealToText(R(c.x)), c.text);
    }
}

// The 18 digits are rounded, not cut: 2^126 is 850705917302346158 followed by 65843..., so the
// dropped 6 turns the final 158 into 159.
TEST(RealToTextTest, ExponentFormFrom10To36) {
    struct {
        long double x;
        const char* text;
    } cases[] = {
        {8683317618819969449542726010512867328.0L, "8.68331761881996945E+0036"},  // FACT(33)
        {0x1p126L, "8.50705917302346159E+0037"},
        {-0x1p126L, "-8.50705917302346159E+0037"},
        {0x1.fffffffffep+126L, "1.70141183460314489E+0038"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RealToText(R(c.x)), c.text);
    }
}

// With no decimals, -0.5 keeps no digit at all, yet its dropped 5 still rounds up, which gives
// "-1" and not "-0".
TEST(NumToTextTest, FixedPointRightAligned) {
    struct {
        long double x;
        std::int16_t width, decimals;
        const char* text;
    } cases[] = {
        {42, 0, 0, "42"},
        {7, 4, 0, "   7"},
        {-3, 0, 0, "-3"},
        {5, 0, 2, "5.00"},  // width 0 counts as 2; a longer text is not cut
        {5, 6, 2, "  5.00"},
        {2.5L, 0, 0, "3"},  // the cut rounds up from a 5
        {0.125L, 0, 2, "0.13"},
        {9.999L, 0, 2, "10.00"},  // the carry adds a digit
        {-0.5L, 0, 0, "-1"},
        {12.5L, 3, -2, " 13"},  // negative decimals count as 0
        {31, 0, 0, "31"},
        {1.0L / 3, 0, 20, "0.33333333333348491600"},  // zeros after the 18th digit
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(NumToText(R(c.x), c.width, c.decimals), c.text);
    }
    EXPECT_EQ(NumToText(R(1), 300, 0).size(), 255u);
    EXPECT_EQ(NumToText(R(1), 0, 32767).size(), 255u);
}

TEST(TrimBlanksTest, BlanksAndNulsAtBothEnds) {
    struct {
        // These are std::string, filled from s literals where needed, because a plain C string
        // would end at its first NUL.
        std::string in, out;
    } cases[] = {
        {"", ""},          {"   ", ""},        {"  A B  ", "A B"}, {"Smith\0\0\0"s, "Smith"},
        {"\0 x \0"s, "x"}, {"\tx\t", "\tx\t"},  // only blanks and NULs
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TrimBlanks(c.in), c.out);
    }
    EXPECT_EQ(TrimBlanks(std::string(300, 'x')).size(), 255u);
}

TEST(PadZerosTest, AtMostFourteenZeros) {
    struct {
        std::string in;
        std::int16_t width;
        std::string out;
    } cases[] = {
        {"7", 2, "07"},
        {"123", 2, "123"},
        {"", 3, "000"},
        {"5", 20, "000000000000005"},
        {"", 20, "00000000000000"},
        {"x", -5, "x"},
        {"ab", 4, "00ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(PadZeros(c.in, c.width), c.out);
    }
    // The limit of 14 zeros applies before the cut: 250 + 14 = 264 characters, of which the first
    // 255 stay.
    EXPECT_EQ(PadZeros(std::string(250, '1'), 300).size(), 255u);
}

TEST(ReplaceCharTest, EveryOccurrence) {
    EXPECT_EQ(ReplaceChar("12:30:45", ':', '.'), "12.30.45");
    EXPECT_EQ(ReplaceChar("", ':', '.'), "");
    EXPECT_EQ(ReplaceChar("aaa", 'a', 'a'), "aaa");
    // The literal is split because a hex escape takes every hex digit that follows, so the b would
    // otherwise become part of it.
    EXPECT_EQ(ReplaceChar("a\xE4"
                          "b\xE4",
                          '\xE4', 'x'),
              "axbx");
    EXPECT_EQ(ReplaceChar("x y", ' ', '\0'), "x\0y"s);
}

}  // namespace
}  // namespace zk
