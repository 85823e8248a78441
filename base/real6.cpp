#include "base/real6.h"

#include <cmath>

namespace zk {

namespace {

constexpr int kMinExponent = -128;  // k of the smallest magnitude, 2^-128
constexpr int kMaxExponent = 126;   // k of the largest magnitude
constexpr int kExponentBias = 129;

}  // namespace

Real6 Real6::FromExtended(long double x) {
    if (std::isnan(x)) throw FloatInvalidOperationError();
    if (std::isinf(x)) throw FloatOverflowError();
    if (x == 0) return Real6();
    const long double a = std::fabs(x);
    int e = 0;
    const long double f = std::frexp(a, &e);  // a = f * 2^e, 0.5 <= f < 1
    // roundl rounds halves away from zero; the scaled significand is below 2^40, so exact.
    long double n = std::round(std::ldexp(f, 40));
    int k = e - 1;
    if (n == 0x1p40L) {
        n = 0x1p39L;
        ++k;
    }
    // Both range checks look at the rounded value: a magnitude just under 2^-128 that rounds up
    // to it is kept, as one just under the largest value that rounds beyond it overflows.
    if (k < kMinExponent) return Real6();
    if (k > kMaxExponent) throw FloatOverflowError();
    const double v = static_cast<double>(std::ldexp(n, k - 39));
    return Real6(x < 0 ? -v : v);
}

Real6 Real6::FromBytes(const Bytes& b) {
    if (b[0] == 0) return Real6();
    std::uint64_t frac = 0;
    for (int i = 5; i >= 1; --i) frac = (frac << 8) | b[i];
    const bool negative = (frac >> 39) & 1;
    frac &= (std::uint64_t{1} << 39) - 1;
    const std::uint64_t m = frac | (std::uint64_t{1} << 39);
    const int k = b[0] - kExponentBias;
    const double v = std::ldexp(static_cast<double>(m), k - 39);
    return Real6(negative ? -v : v);
}

Real6::Bytes Real6::ToBytes() const {
    Bytes b{};
    if (v_ == 0) return b;
    int e = 0;
    const double f = std::frexp(std::fabs(v_), &e);
    const int k = e - 1;
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 40));  // exact, 2^39 <= m < 2^40
    std::uint64_t frac = m & ((std::uint64_t{1} << 39) - 1);
    if (v_ < 0) frac |= std::uint64_t{1} << 39;
    b[0] = static_cast<std::uint8_t>(k + kExponentBias);
    for (int i = 1; i <= 5; ++i) {
        b[i] = static_cast<std::uint8_t>(frac & 0xFF);
        frac >>= 8;
    }
    return b;
}

Real6 operator+(Real6 a, Real6 b) { return Real6::FromExtended(a.Extended() + b.Extended()); }
Real6 operator-(Real6 a, Real6 b) { return Real6::FromExtended(a.Extended() - b.Extended()); }
Real6 operator*(Real6 a, Real6 b) { return Real6::FromExtended(a.Extended() * b.Extended()); }
Real6 operator/(Real6 a, Real6 b) {
    if (b.IsZero()) throw FloatDivideByZeroError();
    return Real6::FromExtended(a.Extended() / b.Extended());
}

}  // namespace zk
