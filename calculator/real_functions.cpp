/*
 * Turns a calculator name and an argument into a result. FindCalcName maps the name to its table
 * index; ApplyCalcFunction switches on that index, computes in long double and converts the
 * outcome to Real6 at its common exit. Sine, cosine and what is built on them go through
 * ReduceHalfPi, which splits x into a quadrant and a small remainder, and then through one of two
 * series kernels chosen by the quadrant. Failures leave as exceptions, as a returned marker value
 * or through `code`.
 */
#include "calculator/real_functions.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace zk {

namespace {

// ---- Argument reduction by pi/2 -------------------------------------------------------------
//
// x = M * 2^E with a 64-bit integer M. x * 2/pi modulo 4 is found exactly from a window of the
// binary digits of 2/pi: the digits before the window only add multiples of 4, the digits after
// it change the product by less than 2^-180. The fraction is then multiplied by pi/2 in
// double-extended arithmetic. This keeps every argument, 10^22 and 2^127 included, correct to the
// last bit, and gives the same bits with every math library because only + - * / are used.

// Binary digits of 2/pi, the first word holding the digits of 2^-1 .. 2^-32.
constexpr std::array<std::uint32_t, 20> kTwoOverPi = {
    0xA2F9836E, 0x4E441529, 0xFC2757D1, 0xF534DDC0, 0xDB629599, 0x3C439041, 0xFE5163AB,
    0xDEBBC561, 0xB7246E3A, 0x424DD2E0, 0x06492EEA, 0x09D1921C, 0xFE1DEB1C, 0xB129A73E,
    0xE88235F5, 0x2EBB4484, 0xE99C7026, 0xB45F7E41, 0x3991D639, 0x835339F4,
};

// pi/2 = kHalfPiHi + kHalfPiLo, the first part rounded to 64 bits.
constexpr long double kHalfPiHi = 0xc90fdaa22168c235p-63L;
constexpr long double kHalfPiLo = -0xece675d1fc8f8cbbp-129L;

constexpr int kWindowBits = 256;
constexpr int kWindowLimbs = kWindowBits / 32;
constexpr int kProductLimbs = kWindowLimbs + 2;

// Returns the 32 digits of 2/pi that begin with the digit of 2^-t (t >= 1).
std::uint32_t TwoOverPiChunk(int t) {
    // For t = 5, o is 4, w is 0 and sh is 4: the low 28 bits of word 0 are followed by the top 4
    // bits of word 1, giving 0x2F9836E4. Words past the end of the table read as zero.
    const int o = t - 1;
    const int w = o / 32;
    const int sh = o % 32;
    const std::uint32_t first = w < static_cast<int>(kTwoOverPi.size()) ? kTwoOverPi[w] : 0;
    // Shifting a 32-bit value right by 32 would be undefined, so an aligned chunk returns here.
    if (sh == 0) return first;
    const std::uint32_t second =
        w + 1 < static_cast<int>(kTwoOverPi.size()) ? kTwoOverPi[w + 1] : 0;
    return (first << sh) | (second >> (32 - sh));
}

using Product = std::array<std::uint32_t, kProductLimbs>;  // least significant limb first

// Returns bit b of p; bits outside the product are zero.
bool BitAt(const Product& p, int b) {
    // The range test comes first, so BitsAt may ask for positions below 0, as ReduceHalfPi does
    // when few bits are left.
    return b >= 0 && b < 32 * kProductLimbs && ((p[b / 32] >> (b % 32)) & 1);
}

// Returns bits pos .. pos + n - 1 (n <= 64) of p as an integer.
std::uint64_t BitsAt(const Product& p, int pos, int n) {
    std::uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i) {
        const int b = pos + i;
        v = (v << 1) | (BitAt(p, b) ? 1 : 0);
    }
    return v;
}

// a * b = p + e exactly (Veltkamp split into 32-bit halves).
void TwoProduct(long double a, long double b, long double& p, long double& e) {
    constexpr long double kSplit = 0x1p32L + 1;
    p = a * b;
    // Adding and removing the large multiple rounds a to its upper half; al is the exact rest. The
    // half products fit a 64-bit significand, so e collects the rounding error of p. The
    // parentheses matter: algebraic regrouping would cancel e to zero.
    const long double ca = kSplit * a;
    const long double ah = ca - (ca - a);
    const long double al = a - ah;
    const long double cb = kSplit * b;
    const long double bh = cb - (cb - b);
    const long double bl = b - bh;
    e = ((ah * bh - p) + ah * bl + al * bh) + al * bl;
}

struct Reduced {
    int quadrant;        // x = (4k + quadrant) * pi/2 + r
    long double hi, lo;  // r = hi + lo, |r| <= pi/4
};

Reduced ReduceHalfPi(long double x) {
    // NaN fails ordered comparisons, hence isfinite. The upper bound keeps e at 64 or less, which
    // the digit table covers.
    if (!std::isfinite(x) || std::fabs(x) >= 0x1p128L) throw FloatInvalidOperationError();
    const long double ax = std::fabs(x);
    if (ax <= 0.78539816339744830961L) return {0, x, 0};
    int ex = 0;
    const long double f = std::frexp(ax, &ex);
    const auto m = static_cast<std::uint64_t>(std::ldexp(f, 64));
    const int e = ex - 64;  // ax = m * 2^e, -64 < e < 65

    // Skipped digits have weight 2^-(e-2) or more; times m * 2^e they give multiples of 4, which
    // leave the quadrant alone. For x = 2^127, e is 64 and s is 63; for x = 3, e is -62 and s
    // stays 1.
    const int s = e - 1 > 1 ? e - 1 : 1;  // first digit of 2/pi in the window
    std::array<std::uint32_t, kWindowLimbs> w{};
    for (int c = 0; c < kWindowLimbs; ++c) w[kWindowLimbs - 1 - c] = TwoOverPiChunk(s + 32 * c);

    Product p{};
    const std::uint32_t mw[2] = {static_cast<std::uint32_t>(m),
                                 static_cast<std::uint32_t>(m >> 32)};
    for (int i = 0; i < 2; ++i) {
        std::uint64_t carry = 0;
        for (int j = 0; j < kWindowLimbs; ++j) {
            // The sum cannot overflow: (2^32 - 1)^2 + 2 * (2^32 - 1) is exactly 2^64 - 1.
            const std::uint64_t t = std::uint64_t{mw[i]} * w[j] + p[i + j] + carry;
            p[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        for (int k = i + kWindowLimbs; carry != 0 && k < kProductLimbs; ++k) {
            const std::uint64_t t = std::uint64_t{p[k]} + carry;
            p[k] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
    }

    // The last digit of the window has weight 2^-(s + 255), so bit `point` of the product is the
    // units bit: 254 for x = 2^127, 318 for x = 3. It and the next bit up are the quadrant.
    const int point = s + kWindowBits - 1 - e;  // bits below `point` are the fraction
    int quadrant = static_cast<int>(BitsAt(p, point, 2));
    bool negate = false;
    // For x = 3, x * 2/pi is about 1.910: quadrant 1 becomes 2, the fraction becomes 0.090 and
    // negate gives r = 3 - pi, about -0.1416. This step bounds |r| by pi/4, which the kernels
    // need.
    if (BitAt(p, point - 1)) {  // fraction >= 1/2: reduce towards the next multiple
        // Two's complement of the fraction bits: 2^point - fraction.
        std::uint64_t borrow = 0;
        for (int b = 0; b < point; b += 32) {
            const int limb = b / 32;
            // In the last round only the bits below `point` are negated; higher bits in the same
            // limb are kept.
            const std::uint64_t keep =
                point - b >= 32 ? 0xFFFFFFFFull : ((std::uint64_t{1} << (point - b)) - 1);
            const std::uint64_t v = p[limb] & keep;
            const std::uint64_t r = (0 - v - borrow) & keep;
            borrow = (v != 0 || borrow != 0) ? 1 : 0;
            p[limb] = static_cast<std::uint32_t>((p[limb] & ~keep) | r);
        }
        quadrant = (quadrant + 1) & 3;
        negate = true;
    }
    // Starting at the highest set bit keeps full precision when x is close to a multiple of pi/2
    // and the fraction has many leading zeros. With no bit set, hi and lo stay 0.
    int top = point - 1;
    while (top >= 0 && !BitAt(p, top)) --top;
    long double hi = 0, lo = 0;
    if (top >= 0) {
        const long double fh =
            std::ldexp(static_cast<long double>(BitsAt(p, top - 63, 64)), top - 63 - point);
        const long double fl =
            std::ldexp(static_cast<long double>(BitsAt(p, top - 127, 64)), top - 127 - point);
        long double ph = 0, pe = 0;
        TwoProduct(fh, kHalfPiHi, ph, pe);
        const long double tail = pe + (fh * kHalfPiLo + fl * kHalfPiHi);
        // tail is small against ph, so lo receives just what rounding hi lost.
        hi = ph + tail;
        lo = tail - (hi - ph);
    }
    if (negate) {
        hi = -hi;
        lo = -lo;
    }
    // The work was done on |x|, and the sign mirrors both parts: for x = -2, quadrant 1 becomes 3
    // and r turns from 0.429 to -0.429. The mask turns 4 back into 0.
    if (x < 0) {
        hi = -hi;
        lo = -lo;
        quadrant = (4 - quadrant) & 3;
    }
    return {quadrant, hi, lo};
}

// ---- Kernels on |x| <= pi/4 (Taylor series, exact factorials, one rounding per coefficient) ---

template <int N>
struct InverseFactorials {
    long double v[N + 1];
    constexpr InverseFactorials() : v() {
        long double f = 1;
        for (int n = 0; n <= N; ++n) {
            if (n > 0) f *= n;
            v[n] = 1.0L / f;
        }
    }
};
// The kernels read up to index 25 (sine, k = 12); a longer series needs a larger N.
constexpr InverseFactorials<26> kInvFact;

// sin(hi + lo) for |hi + lo| <= pi/4, |lo| tiny against |hi|.
long double KernelSin(long double hi, long double lo) {
    const long double z = hi * hi;
    long double poly = 0;
    for (int k = 12; k >= 1; --k) {
        const long double c = kInvFact.v[2 * k + 1];
        poly = (k % 2 ? -c : c) + z * poly;
    }
    // hi is added last, so rounding errors of the small correction hardly count. lo enters through
    // the derivative, with cos(hi) taken as 1 - z/2.
    return hi + (hi * z * poly + lo * (1 - 0.5L * z));
}

// cos(hi + lo) for |hi + lo| <= pi/4, |lo| tiny against |hi|.
long double KernelCos(long double hi, long double lo) {
    const long double z = hi * hi;
    long double poly = 0;
    for (int k = 12; k >= 2; --k) {
        const long double c = kInvFact.v[2 * k];
        poly = (k % 2 ? -c : c) + z * poly;
    }
    const long double hz = 0.5L * z;
    const long double w = 1 - hz;
    // (1 - w) - hz recovers what rounding lost in w; -hi * lo is the first-order effect of lo.
    return w + (((1 - w) - hz) + (z * z * poly - hi * lo));
}

// ---- The table ---------------------------------------------------------------------------------

long double Stored(long double x) { return StoreExtended(x); }

Real6 Out() { return Real6Constants::OutOfRange(); }

long double TruncTo16Bits(long double x) {
    const long double n = std::trunc(x);
    if (n < -32768 || n > 32767) throw RangeCheckError();
    return n;
}

long double Asin(long double x) {
    const long double a = std::fabs(x);
    const long double s = Stored(std::sqrt(1 - a * a));
    // Needs |x| <= 1, which the callers check. Above 0.7 the complementary form avoids dividing by
    // a small s: for a = 1, s is 0 and the result is pi/2. For a = 0.6, s is 0.8 and atan(0.75) is
    // about 0.6435.
    long double r = a > 0.7L ? kHalfPiExtended - std::atan(s / a) : std::atan(a / s);
    r = Stored(r);
    return x < 0 ? -r : r;
}

long double Sinh(long double x) {
    const long double a = std::fabs(x);
    long double r;
    // Past 21 the dropped e^-a is less than 6e-19 of e^a.
    if (a > 21) {
        r = std::exp(a) / 2;
    } else if (a > 0.5L) {
        r = (std::exp(a) - std::exp(-a)) / 2;
    } else {
        // Near zero the two exponentials almost cancel, so a quotient of polynomials in a^2
        // replaces their difference. Since q0 equals p0, the result tends to a, and zero gives
        // zero. The coefficients pass through Real6 once, on first use.
        static const long double p0 = Real6::FromExtended(-630767.364049911L).Extended();
        static const long double p1 = Real6::FromExtended(-89912.7202204466L).Extended();
        static const long double p2 = Real6::FromExtended(-2894.21135598794L).Extended();
        static const long double p3 = Real6::FromExtended(-26.3056321339682L).Extended();
        static const long double q0 = p0;
        static const long double q1 = Real6::FromExtended(15215.1737879068L).Extended();
        static const long double q2 = Real6::FromExtended(-173.678953558207L).Extended();
        const long double z = Stored(a * a);
        const long double num = Stored(a * (((p3 * z + p2) * z + p1) * z + p0));
        const long double den = Stored(((z + q2) * z + q1) * z + q0);
        r = num / den;
    }
    r = Stored(r);
    return x < 0 ? -r : r;
}

long double Cosh(long double x) {
    const long double a = std::fabs(x);
    if (a > 21) return std::exp(a) / 2;
    return (std::exp(a) + std::exp(-a)) / 2;
}

long double Tan(long double x) { return SinExtended(x) / CosExtended(x); }

long double RoundHalfEven(long double x) {
    const long double f = std::floor(x);
    const long double d = x - f;  // exact
    long double r = f;
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4, and -2.5 has f = -3, which is
    // odd, so it gives -2. The range is tested after rounding, so 2147483647.5 throws.
    if (d > 0.5L || (d == 0.5L && std::fmod(f, 2) != 0)) r = f + 1;
    if (r < -2147483648.0L || r > 2147483647.0L) throw FloatInvalidOperationError();
    return r;
}

// The order must match CalcName entry by entry, because FindCalcName casts the index found here to
// the enum.
constexpr std::string_view kNames[] = {
    "ABS",  "ACOS", "ASIN", "ATAN", "COS",   "COT", "SEC", "CSC", "RTOD", "DTOR", "COSH", "SINH",
    "TANH", "FACT", "FRAC", "INT",  "ROUND", "LOG", "E",   "PI",  "SIN",  "SQRT", "TAN",
};

}  // namespace

long double SinExtended(long double x) {
    const Reduced r = ReduceHalfPi(x);
    // sin(r + q * pi/2) is sin r, cos r, -sin r, -cos r for q = 0 to 3. For x = 3, q is 2 and
    // -sin(-0.1416) gives 0.1411.
    switch (r.quadrant) {
        case 0:
            return KernelSin(r.hi, r.lo);
        case 1:
            return KernelCos(r.hi, r.lo);
        case 2:
            return -KernelSin(r.hi, r.lo);
        default:
            return -KernelCos(r.hi, r.lo);
    }
}

long double CosExtended(long double x) {
    const Reduced r = ReduceHalfPi(x);
    switch (r.quadrant) {
        case 0:
            return KernelCos(r.hi, r.lo);
        case 1:
            return -KernelSin(r.hi, r.lo);
        case 2:
            return -KernelCos(r.hi, r.lo);
        default:
            return KernelSin(r.hi, r.lo);
    }
}

std::optional<CalcName> FindCalcName(std::string_view name) {
    for (std::size_t i = 0; i < std::size(kNames); ++i) {
        if (kNames[i] == name) return static_cast<CalcName>(i);
    }
    return std::nullopt;
}

Real6 CalcConstant(CalcName n) {
    if (n == CalcName::kE) return Real6Constants::E();
    if (n == CalcName::kPi) return Real6Constants::Pi();
    return Real6();
}

Real6 ApplyCalcFunction(CalcName n, Real6 arg, std::int16_t& code) {
    const long double x = arg.Extended();
    long double v = 0;
    switch (n) {
        case CalcName::kAbs:
            v = std::fabs(x);
            break;
        case CalcName::kAcos:
            if (x < -1 || x > 1) return Out();
            v = kHalfPiExtended - Asin(x);
            break;
        case CalcName::kAsin:
            if (std::fabs(x) > 1) return Out();
            v = Asin(x);
            break;
        case CalcName::kAtan:
            v = std::atan(x);
            break;
        case CalcName::kCos:
            v = CosExtended(x);
            break;
        case CalcName::kCot: {
            const long double t = Stored(Tan(x));
            if (t == 0) throw FloatDivideByZeroError();
            v = 1 / t;
            break;
        }
        case CalcName::kSec:
            v = 1 / CosExtended(x);
            break;
        case CalcName::kCsc: {
            const long double s = SinExtended(x);
            if (s == 0) throw FloatDivideByZeroError();
            v = 1 / s;
            break;
        }
        case CalcName::kRtod:
            v = x * 180 / kPiExtended;
            break;
        case CalcName::kDtor:
            v = x * kPiExtended / 180;
            break;
        case CalcName::kCosh:
            v = Cosh(x);
            break;
        case CalcName::kSinh:
            v = Sinh(x);
            break;
        case CalcName::kTanh: {
            const long double a = std::fabs(x);
            // The limit applies to |x|, so TANH(-22) returns the same positive marker as TANH(22).
            if (a > 21) return Out();
            const long double q = Stored(Stored(Sinh(a)) / Stored(Cosh(a)));
            v = x < 0 ? -q : q;
            break;
        }
        case CalcName::kFact: {
            const long double last = TruncTo16Bits(x);
            long double p = 1;
            // FACT(5.9) multiplies 2 to 5 and gives 120. A truncated value below 2, negative ones
            // included, skips the loop and gives 1.
            for (long double i = 2; i <= last; ++i) p = Stored(p * i);
            v = p;
            break;
        }
        case CalcName::kFrac:
            // The sign of x is kept: FRAC(-2.75) is -0.75.
            v = x - std::trunc(x);
            break;
        case CalcName::kInt:
            v = std::trunc(x);
            break;
        case CalcName::kRound:
            v = RoundHalfEven(x);
            break;
        case CalcName::kLog:
            if (x <= 0) throw FloatInvalidOperationError();
            // Base 10 by change of base, so LOG(1000) is about 3.
            v = std::log(x) / std::log(10.0L);
            break;
        case CalcName::kE:
        case CalcName::kPi:
            return CalcConstant(n);
        case CalcName::kSin:
            v = SinExtended(x);
            break;
        case CalcName::kSqrt:
            if (x < 0) {
                if (code == 0) code = 5;
                return Real6();
            }
            v = std::sqrt(x);
            break;
        case CalcName::kTan:
            v = Tan(x);
            break;
    }
    return Real6::FromExtended(v);
}

}  // namespace zk
