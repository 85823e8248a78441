// Real6: the 6-byte real number of the calculator and the number-to-text helpers.
//
// Value set: zero, or +-m * 2^k with a 40-bit significand m (1 <= m < 2, the leading 1 not stored)
// and k in -128..126. No infinity, no not-a-number, no negative zero, no gradual underflow.
// Arithmetic is carried out in 80-bit extended precision (long double, 64-bit significand) and
// every result is rounded to 40 bits, halves away from zero, when it is stored.
#pragma once

#include <array>
#include <compare>
#include <cstdint>

#include "base/run_errors.h"

namespace zk {

class Real6 {
  public:
    // The six storage bytes: byte 0 is k + 129 (0 means zero whatever the others hold); bytes 1..5
    // hold the 39 stored significand bits, least significant byte first, with the sign in the top
    // bit of byte 5.
    using Bytes = std::array<std::uint8_t, 6>;

    // Zero.
    constexpr Real6() = default;

    // Returns x stored as Real6: the significand rounded to 40 bits, halves away from zero; a
    // magnitude below 2^-128 gives zero without an error.
    // Throws FloatOverflowError when the rounded magnitude exceeds (2 - 2^-39) * 2^126 or x is
    // infinite, FloatInvalidOperationError when x is not a number.
    static Real6 FromExtended(long double x);

    // Returns the value held in the storage bytes b (exact).
    static Real6 FromBytes(const Bytes& b);

    // Returns the value of the largest magnitude, (2 - 2^-39) * 2^126.
    static constexpr Real6 Max() { return Real6(0x1.fffffffffep+126); }
    // Returns the smallest non-zero magnitude, 2^-128.
    static constexpr Real6 MinPositive() { return Real6(0x1p-128); }

    // Returns the value widened exactly to extended precision.
    constexpr long double Extended() const { return v_; }
    // Returns the storage bytes of the value.
    Bytes ToBytes() const;

    constexpr bool IsZero() const { return v_ == 0; }
    constexpr bool IsNegative() const { return v_ < 0; }

    // Exact: Real6 is symmetric and zero has no sign.
    constexpr Real6 operator-() const { return v_ == 0 ? Real6() : Real6(-v_); }

    friend constexpr bool operator==(Real6 a, Real6 b) { return a.v_ == b.v_; }
    friend constexpr auto operator<=>(Real6 a, Real6 b) { return a.v_ <=> b.v_; }

  private:
    // A 40-bit significand with an exponent of -128..126 is exact in a double; the value is kept
    // that way so that it widens to long double without conversion work.
    constexpr explicit Real6(double v) : v_(v) {}

    double v_ = 0;

    friend struct Real6Constants;
};

// The constants of the calculator, each with its exact stored bytes.
struct Real6Constants {
    // e rounded to Real6, 2.71828182846002164... (bytes 82 A3 58 54 F8 2D).
    static constexpr Real6 E() { return Real6(0x1.5bf0a8b146p+1); }
    // pi rounded to Real6, 3.14159265358830453... (bytes 82 21 A2 DA 0F 49).
    static constexpr Real6 Pi() { return Real6(0x1.921fb54442p+1); }
    // The value that ACOS, ASIN and TANH give outside their range (bytes 91 00 00 80 4F 43).
    static constexpr Real6 OutOfRange() { return Real6(99999.0); }
};

// Arithmetic of two stored values, computed in extended precision and stored.
// Each throws FloatOverflowError when the result is beyond the range of Real6.
Real6 operator+(Real6 a, Real6 b);
Real6 operator-(Real6 a, Real6 b);
Real6 operator*(Real6 a, Real6 b);
// Throws FloatDivideByZeroError when b is zero, FloatOverflowError as above.
Real6 operator/(Real6 a, Real6 b);

// Returns x stored as Real6 and widened back to extended precision (the rounding of every store).
// Throws as Real6::FromExtended.
inline long double StoreExtended(long double x) { return Real6::FromExtended(x).Extended(); }

}  // namespace zk
