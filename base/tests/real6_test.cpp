#include "base/real6.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace zk {
namespace {

using Bytes = Real6::Bytes;

TEST(Real6Test, ExtendedHasA64BitSignificand) {
    // Results must be the same on every build; both compilers must give the x87 format.
    EXPECT_EQ(LDBL_MANT_DIG, 64);
}

TEST(Real6Test, ConstantsHaveTheirStoredBytes) {
    struct {
        const char* name;
        Real6 value;
        Bytes bytes;
    } cases[] = {
        {"E", Real6Constants::E(), {0x82, 0xA3, 0x58, 0x54, 0xF8, 0x2D}},
        {"PI", Real6Constants::Pi(), {0x82, 0x21, 0xA2, 0xDA, 0x0F, 0x49}},
        {"99999", Real6Constants::OutOfRange(), {0x91, 0x00, 0x00, 0x80, 0x4F, 0x43}},
        {"zero", Real6(), {0, 0, 0, 0, 0, 0}},
        {"-1", Real6::FromExtended(-1), {0x81, 0, 0, 0, 0, 0x80}},
        {"max", Real6::Max(), {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"min", Real6::MinPositive(), {0x01, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.ToBytes(), c.bytes);
        EXPECT_EQ(Real6::FromBytes(c.bytes), c.value);
    }
    // The constants are the rounded extended values of e and pi.
    EXPECT_EQ(Real6::FromExtended(std::exp(1.0L)), Real6Constants::E());
    EXPECT_EQ(Real6::FromExtended(3.14159265358979323846L), Real6Constants::Pi());
    EXPECT_EQ(Real6::FromExtended(99999), Real6Constants::OutOfRange());
}

TEST(Real6Test, ZeroExponentByteMeansZeroWhateverTheOtherBytes) {
    EXPECT_TRUE(Real6::FromBytes({0, 0xFF, 0x12, 0x34, 0x56, 0xFF}).IsZero());
}

TEST(Real6Test, StoreRoundsTo40BitsHalvesAwayFromZero) {
    const long double ulp1 = 0x1p-39L;  // spacing of values in [1, 2)
    struct {
        long double in;
        long double out;
    } cases[] = {
        {1 + ulp1 / 2, 1 + ulp1},                 // half: away from zero
        {-(1 + ulp1 / 2), -(1 + ulp1)},           // negative half: away from zero
        {1 + 3 * ulp1 / 2, 1 + 2 * ulp1},         // half from an odd neighbour: still up
        {1 + ulp1 / 2 - 0x1p-63L, 1},             // just below half
        {2 - ulp1 / 2, 2},                        // carry into the exponent
        {0.1L, 0x1.999999999ap-4L},               // 0.1000000000000227373675...
        {3.14L, 0x1.91eb851eb8p+1L},              // 3.1399999999994179...
        {1.0L / 3, 0x1.5555555556p-2L},           // 0.33333333333348491...
        {0x1p-128L, 0x1p-128L},                   // smallest magnitude
        {0x1p-128L * (1 - 0x1p-60L), 0x1p-128L},  // rounds up to it: kept
        {0x1p-128L * (1 - 0x1p-39L), 0},          // below it after rounding: zero, no error
        {-0x1p-200L, 0},                          // no negative zero
        {-0.0L, 0},
        {0x1.fffffffffep+126L, 0x1.fffffffffep+126L},
        {0x1.fffffffffep+126L + 0x1p+85L, 0x1.fffffffffep+126L},  // rounds down: fits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<double>(c.in));
        const Real6 r = Real6::FromExtended(c.in);
        EXPECT_EQ(r.Extended(), c.out);
        EXPECT_FALSE(std::signbit(r.Extended()) && r.IsZero());
    }
}

TEST(Real6Test, StoreBeyondTheRangeOverflows) {
    const long double cases[] = {
        0x1.fffffffffep+126L + 0x1p+86L,  // rounds up to 2^127
        0x1p127L,
        -0x1p127L,
        1e39L,
        HUGE_VALL,
        -HUGE_VALL,
    };
    for (long double x : cases) {
        SCOPED_TRACE(static_cast<double>(x));
        EXPECT_THROW(Real6::FromExtended(x), FloatOverflowError);
    }
    EXPECT_THROW(Real6::FromExtended(NAN), FloatInvalidOperationError);
}

TEST(Real6Test, ArithmeticIsExtendedThenStored) {
    const Real6 one = Real6::FromExtended(1);
    const Real6 three = Real6::FromExtended(3);
    EXPECT_EQ((one / three).Extended(), 0x1.5555555556p-2L);
    // 1 + 2^-40 is exact in extended and is a half of the Real6 spacing: away from zero.
    const Real6 tiny = Real6::FromExtended(0x1p-40L);
    EXPECT_EQ((one + tiny).Extended(), 1 + 0x1p-39L);
    EXPECT_EQ((one - tiny).Extended(), 1 - 0x1p-40L);  // exact below 1
    EXPECT_THROW(Real6::Max() * Real6::FromExtended(2), FloatOverflowError);
    EXPECT_THROW(Real6::Max() + Real6::Max(), FloatOverflowError);
    EXPECT_TRUE((Real6::MinPositive() * Real6::FromExtended(0.5L)).IsZero());
    EXPECT_THROW(one / Real6(), FloatDivideByZeroError);
    EXPECT_EQ(-Real6(), Real6());
    EXPECT_EQ((three - three).ToBytes(), Real6().ToBytes());
}

TEST(Real6Test, BytesRoundTripForEveryExponent) {
    for (int k = -128; k <= 126; ++k) {
        SCOPED_TRACE(k);
        const long double x = std::ldexp(1.6180339887498948482L, k);
        const Real6 r = Real6::FromExtended(-x);
        const Bytes b = r.ToBytes();
        EXPECT_EQ(b[0], k + 129);
        EXPECT_EQ(b[5] & 0x80, 0x80);
        EXPECT_EQ(Real6::FromBytes(b), r);
    }
}

}  // namespace
}  // namespace zk
