/*
 * Turns Real6 values into decimal text with integer arithmetic, and trims, pads and edits short
 * strings. Both number formatters first call ToDecimal18, which expands the binary value exactly
 * and rounds it to 18 digits. FixedText then rounds those digits a second time, at the wanted
 * decimal place, unless RealToText chooses its exponent form. The helpers share no state, and each
 * bounds its result to kShortStringMax.
 */
#include "base/text_helpers.h"

#include <cmath>
#include <vector>

namespace zk {

namespace {

// A value rounded to 18 significant decimal digits: value = 0.d1d2...d18 * 10^(exp10 + 1), i.e.
// the first digit stands for 10^exp10. Zero has no digits.
struct Decimal18 {
    // Taken from the value before any rounding, so it stays set when FixedText drops every digit:
    // -1e-17 gives "-0".
    bool negative = false;
    std::string digits;  // empty for zero, else 18 digits with a non-zero first digit
    int exp10 = 0;
};

// Unsigned integer in base 10^9, least significant limb first.
class DecimalBig {
  public:
    // The loop runs at least once, so even 0 has a limb and ToString can read limbs_.back().
    explicit DecimalBig(std::uint64_t v) {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(v % kBase));
            v /= kBase;
        } while (v != 0);
    }
    // A limb is below 10^9 and f below 2^32, so the product plus carry fits in 64 bits.
    void Multiply(std::uint32_t f) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t t = std::uint64_t{limb} * f + carry;
            limb = static_cast<std::uint32_t>(t % kBase);
            carry = t / kBase;
        }
        // The carry can itself reach 10^9, as f may be 2^30, so it may need more than one new
        // limb.
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }
    std::string ToString() const {
        std::string s = std::to_string(limbs_.back());
        for (std::size_t i = limbs_.size() - 1; i-- > 0;) {
            const std::string part = std::to_string(limbs_[i]);
            // Limbs below the top one need their leading zeros: limbs 5 and 1 stand for
            // 1000000005, not 15.
            s.append(9 - part.size(), '0');
            s += part;
        }
        return s;
    }

  private:
    static constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs_;
};

// Exact: x = m * 2^e is written out in full in decimal and then rounded, halves to even.
Decimal18 ToDecimal18(long double x) {
    Decimal18 d;
    // Zero must leave here, since the loop that shifts out zero bits would never end on it.
    if (x == 0) return d;
    d.negative = x < 0;
    int ex = 0;
    // f lies in [0.5, 1), so f * 2^64 fills the 64 bits of m. For 2.5, f is 0.625 and ex is 2;
    // shifting out the zero bits leaves m = 5 and e = -1. Multiplying by 5 then gives 25 with
    // scale10 = -1.
    const long double f = std::frexp(std::fabs(x), &ex);
    auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));
    int e = ex - 64;
    while ((m & 1) == 0) {
        m >>= 1;
        ++e;
    }
    DecimalBig big(m);
    int scale10 = 0;  // value = big * 10^scale10
    if (e >= 0) {
        for (int left = e; left > 0; left -= 30) big.Multiply(1u << (left < 30 ? left : 30));
    } else {
        // m / 2^k = m * 5^k / 10^k
        for (int left = -e; left > 0; left -= 13) {
            // 13 is the largest step, because 5^13 fits in 32 bits and 5^14 does not.
            std::uint32_t p = 1;
            for (int i = 0; i < (left < 13 ? left : 13); ++i) p *= 5;
            big.Multiply(p);
        }
        scale10 = e;
    }
    std::string s = big.ToString();
    d.exp10 = static_cast<int>(s.size()) - 1 + scale10;
    if (s.size() <= 18) {
        s.append(18 - s.size(), '0');
    } else {
        const char first_dropped = s[18];
        bool rest_zero = true;
        for (std::size_t i = 19; i < s.size() && rest_zero; ++i) rest_zero = s[i] == '0';
        const bool odd = (s[17] - '0') % 2 == 1;
        // An exact half goes up only from an odd 18th digit; any non-zero digit after the 5 makes
        // it more than half.
        const bool up = first_dropped > '5' || (first_dropped == '5' && (!rest_zero || odd));
        s.resize(18);
        if (up) {
            int i = 17;
            while (i >= 0 && s[i] == '9') s[i--] = '0';
            if (i >= 0) {
                ++s[i];
            } else {
                // Every digit was a 9: now all are 0, and a 1 goes in front of 17 of them.
                s.assign(1, '1');
                s.append(17, '0');
                ++d.exp10;
            }
        }
    }
    d.digits = s;
    return d;
}

// Fixed-point text of d with `decimals` digits after the point (none and no point for 0).
std::string FixedText(const Decimal18& d, int decimals) {
    std::string g = d.digits;  // digits kept after the cut; g[0] stands for 10^e
    int e = d.exp10;
    if (!g.empty()) {
        // Digit k stands for 10^(e-k), so digits 0 to e + decimals stay: 9.999 with 2 decimals
        // keeps 3.
        const int keep = e + decimals + 1;
        if (keep < static_cast<int>(g.size())) {
            // When keep is 0 the first digit decides; when it is negative the value is under a
            // tenth of the last place and cannot round up.
            const bool up = keep >= 0 && g[static_cast<std::size_t>(keep)] >= '5';
            g.resize(keep > 0 ? static_cast<std::size_t>(keep) : 0);
            if (up) {
                int i = static_cast<int>(g.size()) - 1;
                while (i >= 0 && g[static_cast<std::size_t>(i)] == '9') g[i--] = '0';
                if (i >= 0) {
                    ++g[static_cast<std::size_t>(i)];
                } else {
                    // Reached when all kept digits were 9, or when none were kept. In the second
                    // case e + 1 is the last place: 6e-16 with 15 decimals becomes 1 at 10^-15.
                    g.insert(g.begin(), '1');
                    ++e;
                }
            }
        }
    }
    auto digit_at = [&](int power) {
        // Places outside the kept digits read as 0, both the leading zeros of 0.25 and those past
        // the 18th digit.
        const int k = e - power;
        return k >= 0 && k < static_cast<int>(g.size()) ? g[static_cast<std::size_t>(k)] : '0';
    };
    std::string out;
    if (d.negative) out += '-';
    for (int p = e > 0 ? e : 0; p >= 0; --p) out += digit_at(p);
    if (decimals > 0) {
        out += '.';
        for (int p = -1; p >= -decimals && out.size() <= kShortStringMax; --p) out += digit_at(p);
    }
    return out;
}

std::string Cut(std::string s) {
    if (s.size() > kShortStringMax) s.resize(kShortStringMax);
    return s;
}

}  // namespace

std::string NumToText(Real6 x, std::int16_t width, std::int16_t decimals) {
    if (decimals < 0) decimals = 0;
    if (width < decimals) width = decimals;
    std::string s = FixedText(ToDecimal18(x.Extended()), decimals);
    if (static_cast<int>(s.size()) < width)
        s.insert(0, static_cast<std::size_t>(width) - s.size(), ' ');
    return Cut(std::move(s));
}

std::string RealToText(Real6 x) {
    const Decimal18 d = ToDecimal18(x.Extended());
    // exp10 is tested after rounding, so a value whose 18 digits round up to 10^36 also takes this
    // form.
    if (!d.digits.empty() && d.exp10 >= 36) {
        std::string s(1, d.negative ? '-' : ' ');
        s += d.digits[0];
        s += '.';
        s += d.digits.substr(1);
        const std::string exp = std::to_string(d.exp10);
        s += "E+" + std::string(4 - exp.size(), '0') + exp;
        return TrimBlanks(std::move(s));
    }
    // Asking for 15 decimals guarantees a point, which stops the removal of zeros: 100 shrinks to
    // "100." and then "100", never "1".
    std::string s = FixedText(d, 15);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return Cut(std::move(s));
}

std::string TrimBlanks(std::string s) {
    // The cut comes before the trim, so leading blanks count towards the 255 characters.
    s = Cut(std::move(s));
    auto blank = [](char c) { return c == ' ' || c == '\0'; };
    while (!s.empty() && blank(s.back())) s.pop_back();
    std::size_t first = 0;
    while (first < s.size() && blank(s[first])) ++first;
    return s.substr(first);
}

std::string PadZeros(std::string s, std::int16_t width) {
    s = Cut(std::move(s));
    // Signed arithmetic lets a text longer than width give a negative n, which adds nothing.
    int n = width - static_cast<int>(s.size());
    if (n > 14) n = 14;
    if (n > 0) s.insert(0, static_cast<std::size_t>(n), '0');
    return Cut(std::move(s));
}

std::string ReplaceChar(std::string s, char old_char, char new_char) {
    s = Cut(std::move(s));
    for (char& c : s) {
        if (c == old_char) c = new_char;
    }
    return s;
}

}  // namespace zk
