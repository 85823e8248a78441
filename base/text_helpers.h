// Small text helpers shared by the launcher's tools.
//
// Texts are short strings: at most 255 single-byte characters. Every helper takes its text by
// value (an argument longer than 255 characters is first cut to 255) and returns a new text, cut
// to 255 characters. None of them fails.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/real6.h"

namespace zk {

inline constexpr std::size_t kShortStringMax = 255;

// Returns x rounded to `decimals` digits after the point in fixed-point notation ("-" for a
// negative value, no separators, a "." and exactly `decimals` digits when decimals > 0),
// preceded by blanks up to `width` characters (a longer text is not cut). A width below
// `decimals` counts as `decimals`; negative decimals count as 0.
// The value is first rounded to 18 significant digits (halves to even) and then cut to the
// decimals, rounding up from a first dropped digit of 5; positions beyond the 18th significant
// digit are "0". Examples: (42, 0, 0) -> "42"; (7, 4, 0) -> "   7"; (5, 0, 2) -> "5.00".
std::string NumToText(Real6 x, std::int16_t width, std::int16_t decimals);

// Returns x with up to 15 decimals, without trailing zeros after the point, without a trailing
// point and without leading blanks: 2.5 -> "2.5", 100 -> "100", 0.1 -> "0.100000000000023".
// A magnitude of 10^36 or more is written as the first digit, ".", 17 digits, "E+" and a
// four-digit exponent, with a leading "-" when negative: "8.68331761881188649E+0036".
std::string RealToText(Real6 x);

// Returns s without its leading and trailing blanks and NUL characters.
std::string TrimBlanks(std::string s);

// Returns s preceded by "0" characters up to `width` characters, at most 14 of them.
std::string PadZeros(std::string s, std::int16_t width);

// Returns s with every byte equal to old_char replaced by new_char.
std::string ReplaceChar(std::string s, char old_char, char new_char);

}  // namespace zk
