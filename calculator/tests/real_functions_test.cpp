/*
 * Looks up calculator functions by table name, applies them to Real6 arguments and compares the
 * stored Real6 result with an expected value. Arguments and expected values given in extended
 * precision go through R, so most checks demand exact equality after the same rounding;
 * EXPECT_NEAR is kept for comparisons with outside references. The Call helpers also check the
 * error code, while exceptions pass through them to EXPECT_THROW. The extended sine and cosine are
 * tested directly first, because later cases build their expected values from them.
 */
#include "calculator/real_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace zk {
namespace {

Real6 R(long double x) { return Real6::FromExtended(x); }

// Without code_out the error code must stay 0, so every plain call also asserts that no error was
// reported. A caller expecting a code passes a pointer and checks it itself.
Real6 Call(const char* name, Real6 x, std::int16_t* code_out = nullptr) {
    const auto n = FindCalcName(name);
    EXPECT_TRUE(n.has_value()) << name;
    std::int16_t code = 0;
    const Real6 v = ApplyCalcFunction(*n, x, code);
    if (code_out)
        *code_out = code;
    else
        EXPECT_EQ(code, 0) << name;
    return v;
}
// The argument is rounded to Real6 before the function sees it, so an expected value must start
// from R(x), not from the literal, when x is not exactly representable.
Real6 Call(const char* name, long double x) { return Call(name, R(x)); }

const Real6 kPi = Real6Constants::Pi();

TEST(CalcNameTest, TableOrderAndExactNames) {
    const char* names[] = {"ABS",   "ACOS", "ASIN", "ATAN", "COS",  "COT",  "SEC",  "CSC",
                           "RTOD",  "DTOR", "COSH", "SINH", "TANH", "FACT", "FRAC", "INT",
                           "ROUND", "LOG",  "E",    "PI",   "SIN",  "SQRT", "TAN"};
    // A name's position here must equal its enum value: COS is at index 4, so its enumerator must
    // be 4. Reordering either side alone fails.
    for (std::size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        ASSERT_TRUE(FindCalcName(names[i]).has_value());
        EXPECT_EQ(static_cast<std::size_t>(*FindCalcName(names[i])), i);
    }
    // Matching is exact and case-sensitive: prefixes (D, P), a longer name (SINX), lower case and
    // the empty string all find nothing.
    for (const char* bad : {"EXP", "LN", "D", "SINX", "sin", "", "P"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(FindCalcName(bad).has_value());
    }
    EXPECT_TRUE(IsCalcConstant(CalcName::kE));
    EXPECT_TRUE(IsCalcConstant(CalcName::kPi));
    EXPECT_FALSE(IsCalcConstant(CalcName::kSin));
}

TEST(SinCosExtendedTest, MatchesAHighPrecisionReferenceToOneUnit) {
    struct {
        double x;
        long double sin, cos;
    } cases[] = {
#include "calculator/tests/sincos_reference.inc"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        const long double s = SinExtended(c.x);
        const long double co = CosExtended(c.x);
        // One unit of the 64-bit significand of the reference value.
        EXPECT_LE(std::fabs(s - c.sin), std::ldexp(1.0L, std::ilogb(c.sin) - 63)) << (double)s;
        // The tolerance follows the size of the reference: for 0.75, ilogb is -1 and the allowed
        // difference is 2^-64.
        EXPECT_LE(std::fabs(co - c.cos), std::ldexp(1.0L, std::ilogb(c.cos) - 63)) << (double)co;
        EXPECT_EQ(SinExtended(-c.x), -s);
        EXPECT_EQ(CosExtended(-c.x), co);
    }
}

TEST(SinCosExtendedTest, HalfPiConstantIsTheNearestExtended) {
    EXPECT_EQ(kHalfPiExtended, 0xc90fdaa22168c235p-63L);
    EXPECT_EQ(kPiExtended, 2 * kHalfPiExtended);
    EXPECT_THROW(SinExtended(0x1p128L), FloatInvalidOperationError);
    EXPECT_THROW(CosExtended(INFINITY), FloatInvalidOperationError);
}

TEST(CalcFunctionTest, Trigonometry) {
    // PI/2 as stored misses pi/2 by about 7e-13. Near its peak the sine drops by only half the
    // square of that, about 3e-25, which rounding to Real6 removes.
    EXPECT_EQ(Call("SIN", kPi / R(2)), R(1));
    // PI of Real6 lies a little below pi: sin(PI) = sin(pi - PI), about 1.49e-12, not 0.
    EXPECT_EQ(Call("SIN", kPi), R(1.48870949609732462471772794717e-12L));
    EXPECT_EQ(Call("COS", 0), R(1));
    EXPECT_EQ(Call("SIN", 0), Real6());
    // sin(10^22 as stored) from an 800-bit evaluation, stored.
    EXPECT_EQ(Call("SIN", 1e22L).Extended(), 0x1.31afcf7ef0p-1L);
    EXPECT_EQ(Call("TAN", 1), R(SinExtended(1) / CosExtended(1)));
    EXPECT_NEAR(static_cast<double>(Call("TAN", 1).Extended()), 1.5574077246549023, 1e-11);
    // COT divides by the already rounded TAN, so it rounds twice; SEC and CSC below divide in
    // extended and round once.
    EXPECT_EQ(Call("COT", 1), R(1) / Call("TAN", 1));
    EXPECT_EQ(Call("SEC", 1), R(1 / CosExtended(1)));
    EXPECT_EQ(Call("CSC", 1), R(1 / SinExtended(1)));
    EXPECT_EQ(Call("ATAN", 1), R(kPiExtended / 4));
    EXPECT_NEAR(static_cast<double>(Call("DTOR", 30).Extended()), 0.523598775598, 1e-12);
    // 179.99999999991... in extended; the stored value is 180.
    EXPECT_EQ(Call("RTOD", kPi), R(180));
    EXPECT_EQ(Call("RTOD", 1), R(180 / kPiExtended));
}

TEST(CalcFunctionTest, ArcSineAndCosine) {
    EXPECT_EQ(Call("ASIN", 1), R(kHalfPiExtended));
    EXPECT_EQ(Call("ASIN", -1), R(-kHalfPiExtended));
    EXPECT_EQ(Call("ACOS", -1), kPi);
    // pi/2 minus the stored ASIN(1): not zero.
    EXPECT_EQ(Call("ACOS", 1), R(kHalfPiExtended - R(kHalfPiExtended).Extended()));
    EXPECT_EQ(Call("ASIN", 0), Real6());
    // Both branches (0.7 is the boundary) give arcsin to the stored precision.
    for (long double x : {0.1L, 0.5L, 0.69999L, 0.7L, 0.70001L, 0.9L, 0.999999L}) {
        SCOPED_TRACE(static_cast<double>(x));
        const Real6 v = Call("ASIN", x);
        // The reference takes the stored x. Near 0.999999 the arcsine's slope is about 700, so the
        // rounding error of x alone (up to 4.5e-13) could exceed the tolerance.
        EXPECT_NEAR(static_cast<double>(v.Extended()),
                    std::asin(static_cast<double>(R(x).Extended())), 1e-11);
        EXPECT_EQ(Call("ASIN", -x), -v);
        // ACOS subtracts the rounded ASIN, so ASIN's rounding error carries into it.
        EXPECT_EQ(Call("ACOS", x), R(kHalfPiExtended - v.Extended()));
    }
    const Real6 out = Real6Constants::OutOfRange();
    EXPECT_EQ(Call("ACOS", 2), out);
    EXPECT_EQ(Call("ACOS", -1.5L), out);
    EXPECT_EQ(Call("ASIN", -2), out);
    // 1 + 2^-39 is the next Real6 above 1: the domain check has no slack.
    EXPECT_EQ(Call("ASIN", 1 + 0x1p-39L), out);
}

TEST(CalcFunctionTest, HyperbolicBranches) {
    // The rational approximation up to 0.5, the exponentials above.
    const Real6 s05 = Call("SINH", 0.5L);
    EXPECT_NEAR(static_cast<double>(s05.Extended()), std::sinh(0.5), 1e-11);
    const Real6 s06 = R(0.6L);
    EXPECT_EQ(Call("SINH", s06), R((std::exp(s06.Extended()) - std::exp(-s06.Extended())) / 2));
    EXPECT_EQ(Call("SINH", 21), R((std::exp(21.0L) - std::exp(-21.0L)) / 2));
    // exp(-22) is about 8e-20 of exp(22), far below the last place of a Real6, so half of exp(22)
    // is the whole result.
    EXPECT_EQ(Call("SINH", 22), R(std::exp(22.0L) / 2));
    EXPECT_EQ(Call("COSH", 22), R(std::exp(22.0L) / 2));
    EXPECT_EQ(Call("COSH", 1), R((std::exp(1.0L) + std::exp(-1.0L)) / 2));
    EXPECT_EQ(Call("COSH", -1), Call("COSH", 1));
    EXPECT_EQ(Call("SINH", -1), -Call("SINH", 1));
    EXPECT_EQ(Call("SINH", -0.25L), -Call("SINH", 0.25L));
    EXPECT_EQ(Call("SINH", 0), Real6());
    EXPECT_EQ(Call("TANH", -1), -Call("TANH", 1));
    EXPECT_EQ(Call("TANH", 1), Call("SINH", 1) / Call("COSH", 1));
    EXPECT_NEAR(static_cast<double>(Call("TANH", 0.3L).Extended()), std::tanh(0.3), 1e-11);
    EXPECT_EQ(Call("TANH", 21), R(1));
    // TANH is still 1 at 21, but by 30 it returns the out-of-range value, with code 0 and no
    // exception.
    EXPECT_EQ(Call("TANH", 30), Real6Constants::OutOfRange());
    EXPECT_EQ(Call("TANH", -30), Real6Constants::OutOfRange());
    EXPECT_THROW(Call("SINH", 100), FloatOverflowError);
    EXPECT_THROW(Call("COSH", -100), FloatOverflowError);
}

TEST(CalcFunctionTest, FactorialIntegerParts) {
    EXPECT_EQ(Call("FACT", 5.9L), R(120));
    EXPECT_EQ(Call("FACT", 0), R(1));
    EXPECT_EQ(Call("FACT", -3), R(1));
    EXPECT_EQ(Call("FACT", -32768), R(1));
    // 33! is the largest factorial that fits; 34!, about 2.95e38, is beyond Real6's limit of about
    // 1.7e38.
    EXPECT_NEAR(static_cast<double>(Call("FACT", 33).Extended()), 8.68331761881e36, 1e26);
    EXPECT_THROW(Call("FACT", 34), FloatOverflowError);
    EXPECT_THROW(Call("FACT", 32767), FloatOverflowError);
    // The argument must fit 16 bits once truncated. Outside -32768..32767 the range check fires
    // before any multiplication can overflow.
    EXPECT_THROW(Call("FACT", 40000), RangeCheckError);
    EXPECT_THROW(Call("FACT", -32769), RangeCheckError);
    EXPECT_THROW(Call("FACT", 1e30L), RangeCheckError);

    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    EXPECT_EQ(Call("ROUND", 2.5L), R(2));
    EXPECT_EQ(Call("ROUND", 3.5L), R(4));
    EXPECT_EQ(Call("ROUND", -2.5L), R(-2));
    EXPECT_EQ(Call("ROUND", -3.5L), R(-4));
    EXPECT_EQ(Call("ROUND", 2.4L), R(2));
    EXPECT_EQ(Call("ROUND", -2.6L), R(-3));
    EXPECT_EQ(Call("ROUND", 2147483647), R(2147483647));
    EXPECT_EQ(Call("ROUND", -2147483648.4L), R(-2147483648.0L));
    // The tie rounds to 2147483648, one more than a signed 32-bit integer holds.
    EXPECT_THROW(Call("ROUND", 2147483647.5L), FloatInvalidOperationError);
    EXPECT_THROW(Call("ROUND", 1e20L), FloatInvalidOperationError);

    EXPECT_EQ(Call("INT", -2.7L), R(-2));
    EXPECT_EQ(Call("INT", 2.7L), R(2));
    const Real6 frac = Call("FRAC", -2.7L);
    EXPECT_EQ(frac, R(R(-2.7L).Extended() + 2));
    EXPECT_NEAR(static_cast<double>(frac.Extended()), -0.7, 1e-11);
    EXPECT_EQ(Call("ABS", -2.5L), R(2.5L));
}

TEST(CalcFunctionTest, LogarithmAndSquareRoot) {
    EXPECT_EQ(Call("LOG", 1000), R(3));
    EXPECT_EQ(Call("LOG", 1), Real6());
    EXPECT_EQ(Call("LOG", Real6Constants::E()),
              R(std::log(Real6Constants::E().Extended()) / std::log(10.0L)));
    EXPECT_THROW(Call("LOG", 0), FloatInvalidOperationError);
    EXPECT_THROW(Call("LOG", -1), FloatInvalidOperationError);
    EXPECT_EQ(Call("SQRT", 0), Real6());
    EXPECT_EQ(Call("SQRT", 16), R(4));
    EXPECT_EQ(Call("SQRT", 2), R(std::sqrt(2.0L)));
    std::int16_t code = 0;
    // A negative root returns zero with code 5, whereas LOG raises for its bad arguments.
    EXPECT_EQ(Call("SQRT", R(-4), &code), Real6());
    EXPECT_EQ(code, 5);
}

TEST(CalcFunctionTest, ZeroDivisorsInsideFunctionsRaise) {
    EXPECT_THROW(Call("CSC", 0), FloatDivideByZeroError);
    EXPECT_THROW(Call("COT", 0), FloatDivideByZeroError);
    // The sine here is tiny but not zero, so the division goes through and its quotient is too
    // large for Real6.
    EXPECT_THROW(Call("CSC", Real6::MinPositive()), FloatOverflowError);
}

TEST(CalcFunctionTest, ConstantsIgnoreTheArgument) {
    std::int16_t code = 0;
    EXPECT_EQ(ApplyCalcFunction(CalcName::kPi, R(7), code), Real6Constants::Pi());
    EXPECT_EQ(CalcConstant(CalcName::kE), Real6Constants::E());
    EXPECT_EQ(code, 0);
}

}  // namespace
}  // namespace zk
