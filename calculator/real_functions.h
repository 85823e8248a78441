// The constants and functions that calculator expressions can name, and the extended-precision
// kernels they are built on.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/real6.h"

namespace zk {

// The names of the table, in the order in which the evaluator compares a name.
// clang-format off
enum class CalcName : std::uint8_t {
    kAbs, kAcos, kAsin, kAtan, kCos, kCot, kSec, kCsc, kRtod, kDtor, kCosh, kSinh, kTanh,
    kFact, kFrac, kInt, kRound, kLog, kE, kPi, kSin, kSqrt, kTan,
};
// clang-format on

// Returns the table entry whose name is exactly `name` (upper case), or nullopt.
std::optional<CalcName> FindCalcName(std::string_view name);

// Returns true for E and PI, which take no argument.
constexpr bool IsCalcConstant(CalcName n) { return n == CalcName::kE || n == CalcName::kPi; }

// Returns the value of a constant (E or PI); for a function name returns zero.
Real6 CalcConstant(CalcName n);

// Returns the function `n` applied to x, stored.
// SQRT of a negative x sets `code` to 5 when it is still 0 and returns zero; no other entry
// touches `code`. ACOS and ASIN outside -1..1 and TANH beyond +-21 return 99999.
// Throws FloatOverflowError for a result beyond the range of Real6 (FACT(34), SINH(100)),
// FloatDivideByZeroError for CSC(0) and COT(0), FloatInvalidOperationError for LOG of x <= 0 and
// for ROUND beyond the 32-bit signed range, RangeCheckError for FACT of an x whose truncated
// value lies outside -32768..32767.
Real6 ApplyCalcFunction(CalcName n, Real6 x, std::int16_t& code);

// Extended-precision sine and cosine with an exact argument reduction by pi/2, identical on every
// build; accurate to about one unit of the 64-bit significand for every finite x with
// |x| < 2^128 (every Real6 value).
// Throws FloatInvalidOperationError for a larger or non-finite x.
long double SinExtended(long double x);
long double CosExtended(long double x);

// The 80-bit extended constants used inside the functions.
inline constexpr long double kPiExtended = 3.14159265358979323846264338327950288L;
inline constexpr long double kHalfPiExtended = 1.57079632679489661923132169163975144L;

}  // namespace zk
