#!/usr/bin/env python3
"""Reference model of the calculator engine, written apart from the C++ code to check it.

Numbers are exact rationals (fractions.Fraction). Every extended-precision step is rounded
explicitly to a 64-bit significand (nearest, ties to even, as the x87 does), and every store to
the 6-byte real is rounded from there to a 40-bit significand (halves away from zero), so double
rounding happens exactly where the C++ engine has it. Transcendental functions come from mpmath
at 256 bits and are then rounded to 64 bits; a hook lets a caller move any single library result
by one unit in the last place of the extended format, to tell a real fault from a last-bit
difference of a math library.

Usage as a tool: `calc_oracle.py` reads one expression per line on standard input and prints what
the calculator's result line shows (like zcalc); `calc_oracle.py --selftest` checks the model's
own figures.
"""

import math
import sys
from fractions import Fraction as F

import mpmath

mpmath.mp.prec = 256
sys.setrecursionlimit(200000)

EXT_BITS = 64
R6_BITS = 40
R6_MAX = (2 - F(1, 2**39)) * F(2) ** 126
R6_MIN = F(1, 2**128)
EXT_MAX = (2 - F(1, 2**63)) * F(2) ** 16383
INT16_MIN, INT16_MAX = -32768, 32767
INT32_MIN, INT32_MAX = -(2**31), 2**31 - 1


# ---------------------------------------------------------------------------------------------
# Run-time exceptions

class RunError(Exception):
    """A fault of the arithmetic that leaves the evaluator as the run time's exception."""

    MESSAGES = {
        "overflow": "Floating point overflow",
        "zerodiv": "Floating point division by zero",
        "invalid": "Invalid floating point operation",
        "range": "Range check error",
    }

    def __init__(self, kind):
        super().__init__(self.MESSAGES[kind])
        self.kind = kind


# ---------------------------------------------------------------------------------------------
# Rounding

def _ilog2(a):
    """floor(log2 a) for a positive Fraction."""
    n, d = a.numerator, a.denominator
    e = n.bit_length() - d.bit_length()
    if e >= 0:
        if n < (d << e):
            e -= 1
    elif (n << -e) < d:
        e -= 1
    return e


def round_bits(x, bits, ties_away):
    """x rounded to a significand of `bits` bits (unbounded exponent)."""
    if x == 0:
        return F(0)
    neg = x < 0
    a = -x if neg else x
    e = _ilog2(a)
    shift = bits - 1 - e
    n, d = a.numerator, a.denominator
    if shift >= 0:
        n <<= shift
    else:
        d <<= -shift
    q, r = divmod(n, d)
    twice = 2 * r
    if twice > d or (twice == d and (ties_away or q & 1)):
        q += 1
    v = F(q) / F(2) ** shift if shift >= 0 else F(q * 2 ** (-shift))
    return -v if neg else v


def ext(x):
    """x as an 80-bit extended value; raises the overflow exception beyond its range."""
    v = round_bits(F(x), EXT_BITS, ties_away=False)
    if abs(v) > EXT_MAX:
        raise RunError("overflow")
    return v


# Which magnitude the flush to zero looks at: the rounded one (False), or the extended value
# before rounding (True), which also zeroes the few values just below 2^-128 that round up to it.
UNDERFLOW_BEFORE_ROUNDING = False


def store(x):
    """An extended value stored as a 6-byte real (the value that it then holds)."""
    if UNDERFLOW_BEFORE_ROUNDING and abs(F(x)) < R6_MIN:
        return F(0)
    v = round_bits(F(x), R6_BITS, ties_away=True)
    if abs(v) < R6_MIN:
        return F(0)
    if abs(v) > R6_MAX:
        raise RunError("overflow")
    return v


def is_real6(x):
    return x == 0 or (R6_MIN <= abs(x) <= R6_MAX and round_bits(x, R6_BITS, True) == x)


def real6_bytes(x):
    """The six stored bytes of a 6-byte real value."""
    if x == 0:
        return bytes(6)
    assert is_real6(x), x
    a = abs(x)
    k = _ilog2(a)
    frac_bits = int((a / F(2) ** k - 1) * 2**39)
    raw = frac_bits | ((1 << 39) if x < 0 else 0)
    return bytes([k + 129]) + raw.to_bytes(5, "little")


def step_ext(v, direction):
    """The extended neighbour of a 64-bit value v, one unit in the last place up or down."""
    if direction == 0:
        return v
    if v == 0:
        return F(direction, 2**16445)
    if v < 0:
        return -step_ext(-v, -direction)
    e = _ilog2(v)
    ulp = F(2) ** (e - 63)
    if direction > 0:
        return v + ulp
    if v == F(2) ** e:
        return v - ulp / 2
    return v - ulp


def trunc(x):
    """x truncated toward zero, as an integer."""
    n, d = x.numerator, x.denominator
    return -((-n) // d) if n < 0 else n // d


def round_half_even(x):
    fl = math.floor(x)
    r = x - fl
    if r > F(1, 2) or (r == F(1, 2) and fl % 2 == 1):
        return fl + 1
    return fl


# ---------------------------------------------------------------------------------------------
# Constants

def _to_mpf(x):
    x = F(x)
    n, d = x.numerator, x.denominator
    k = d.bit_length() - 1
    assert d == 1 << k, "only binary fractions reach the math library"
    return mpmath.ldexp(mpmath.mpf(n), -k)


def _from_mpf(m):
    sign, man, exp, _ = mpmath.mpf(m)._mpf_
    if man == 0:
        return F(0)
    v = F(man) * F(2) ** exp
    return -v if sign else v


PI_EXT = ext(_from_mpf(mpmath.pi))
HALF_PI_EXT = PI_EXT / 2
E_R6 = store(ext(_from_mpf(mpmath.e)))
PI_R6 = store(PI_EXT)
OUT_OF_RANGE = F(99999)
SEVEN_TENTHS = ext(F(7, 10))


def decimal_real6(text):
    """A decimal constant as the program holds it: converted to extended, then stored."""
    return store(ext(F(text)))


SINH_P = [decimal_real6(s) for s in
          ("-630767.364049911", "-89912.7202204466", "-2894.21135598794", "-26.3056321339682")]
SINH_Q = [decimal_real6(s) for s in
          ("-630767.364049911", "15215.1737879068", "-173.678953558207")]


# ---------------------------------------------------------------------------------------------
# Math library (extended precision) with a one-unit perturbation hook

class Library:
    """sin, cos, atan, ln and exp, correctly rounded to 64 bits; sqrt is exact-rounded."""

    def __init__(self, offsets=None):
        self.offsets = offsets or {}
        self.calls = []

    def _call(self, name, fn, x):
        v = ext(_from_mpf(fn(_to_mpf(x))))
        idx = len(self.calls)
        self.calls.append((name, x))
        return step_ext(v, self.offsets.get(idx, 0))

    def sin(self, x):
        return self._call("sin", mpmath.sin, x)

    def cos(self, x):
        return self._call("cos", mpmath.cos, x)

    def atan(self, x):
        return self._call("atan", mpmath.atan, x)

    def exp(self, x):
        if x > 20000:  # far beyond the extended range; mpmath would build a huge number
            raise RunError("overflow")
        return self._call("exp", mpmath.exp, x)

    def ln(self, x):
        if x <= 0:
            raise RunError("invalid")
        return self._call("ln", mpmath.log, x)

    @staticmethod
    def sqrt(x):
        if x < 0:
            raise RunError("invalid")
        return ext(_from_mpf(mpmath.sqrt(_to_mpf(x))))


# ---------------------------------------------------------------------------------------------
# Function table (argument and result are 6-byte reals)

class Functions:
    def __init__(self, lib):
        self.lib = lib

    def ABS(self, x):
        return store(abs(x))

    def ASIN(self, x):
        a = abs(x)
        if a > 1:
            return OUT_OF_RANGE
        s = store(self.lib.sqrt(ext(1 - ext(a * a))))
        if a > SEVEN_TENTHS:
            r = ext(HALF_PI_EXT - self.lib.atan(ext(s / a)))
        else:
            r = self.lib.atan(ext(a / s))
        r = store(r)
        return -r if x < 0 else r

    def ACOS(self, x):
        if x < -1 or x > 1:
            return OUT_OF_RANGE
        return store(ext(HALF_PI_EXT - self.ASIN(x)))

    def ATAN(self, x):
        return store(self.lib.atan(x))

    def COS(self, x):
        return store(self.lib.cos(x))

    def SIN(self, x):
        return store(self.lib.sin(x))

    def TAN(self, x):
        s = self.lib.sin(x)
        c = self.lib.cos(x)
        return store(ext(s / c))

    @staticmethod
    def _reciprocal(v):
        if v == 0:
            raise RunError("zerodiv")
        return ext(1 / v)

    def COT(self, x):
        return store(self._reciprocal(self.TAN(x)))

    def SEC(self, x):
        return store(self._reciprocal(self.lib.cos(x)))

    def CSC(self, x):
        return store(self._reciprocal(self.lib.sin(x)))

    def RTOD(self, x):
        return store(ext(ext(x * 180) / PI_EXT))

    def DTOR(self, x):
        return store(ext(ext(x * PI_EXT) / 180))

    def COSH(self, x):
        a = abs(x)
        if a > 21:
            return store(ext(self.lib.exp(a) / 2))
        return store(ext(ext(self.lib.exp(a) + self.lib.exp(-a)) / 2))

    def SINH(self, x):
        a = abs(x)
        if a > 21:
            r = store(ext(self.lib.exp(a) / 2))
        elif a > F(1, 2):
            r = store(ext(ext(self.lib.exp(a) - self.lib.exp(-a)) / 2))
        else:
            p0, p1, p2, p3 = SINH_P
            q0, q1, q2 = SINH_Q
            z = store(ext(a * a))
            t = ext(ext(p3 * z) + p2)
            t = ext(ext(t * z) + p1)
            t = ext(ext(t * z) + p0)
            num = store(ext(a * t))
            t = ext(z + q2)
            t = ext(ext(t * z) + q1)
            t = ext(ext(t * z) + q0)
            den = store(t)
            r = store(ext(num / den))
        return -r if x < 0 else r

    def TANH(self, x):
        a = abs(x)
        if a > 21:
            return OUT_OF_RANGE
        s = self.SINH(a)
        c = self.COSH(a)
        q = store(ext(s / c))
        return -q if x < 0 else q

    def FACT(self, x):
        n = trunc(x)
        if not INT16_MIN <= n <= INT16_MAX:
            raise RunError("range")
        p = F(1)
        for i in range(2, n + 1):
            p = store(ext(p * i))
        return p

    def INT(self, x):
        return store(F(trunc(x)))

    def FRAC(self, x):
        return store(ext(x - self.INT(x)))

    def ROUND(self, x):
        n = round_half_even(x)
        if not INT32_MIN <= n <= INT32_MAX:
            raise RunError("invalid")
        return store(F(n))

    def LOG(self, x):
        return store(ext(self.lib.ln(x) / self.lib.ln(F(10))))

    def SQRT(self, x):
        return store(self.lib.sqrt(x))


NAMES = ["ABS", "ACOS", "ASIN", "ATAN", "COS", "COT", "SEC", "CSC", "RTOD", "DTOR", "COSH",
         "SINH", "TANH", "FACT", "FRAC", "INT", "ROUND", "LOG", "E", "PI", "SIN", "SQRT", "TAN"]

ERROR_TEXTS = {
    1: "Expected parentheses",
    2: "Missing/Invalid number",
    3: "Unknown or misspelled function",
    4: "Parentheses don't match",
    5: "Imaginary result",
    6: "Overflow",
    9: "Division by zero",
}


def error_text(code):
    return ERROR_TEXTS.get(code, "")


# ---------------------------------------------------------------------------------------------
# Text helpers

SHORT = 255


def _digits18(a):
    """(D, e): a > 0 as an 18-digit integer D (ties to even) with a ~ D * 10**(e - 17)."""
    e = math.floor(math.log10(a.numerator) - math.log10(a.denominator))
    while a >= F(10) ** (e + 1):
        e += 1
    while a < F(10) ** e:
        e -= 1
    d = round_half_even(a * F(10) ** (17 - e))
    if d == 10**18:
        d, e = 10**17, e + 1
    return d, e


def _fixed(x, decimals):
    """x in fixed-point notation with `decimals` decimals, from the 18-digit conversion."""
    neg = x < 0
    a = -x if neg else x
    if a == 0:
        n = 0
    else:
        d, e = _digits18(a)
        k = e - 17  # decimal exponent of the last of the 18 digits
        if k >= -decimals:
            n = d * 10 ** (k + decimals)
        else:
            drop = -decimals - k
            if drop > 18:
                n = 0
            else:
                n, rest = divmod(d, 10**drop)
                if rest // 10 ** (drop - 1) >= 5:
                    n += 1
    ip, fp = divmod(n, 10**decimals)
    s = str(ip)
    if decimals > 0:
        s += "." + str(fp).rjust(decimals, "0")
    return ("-" if neg else "") + s


def real_to_text(x):
    a = abs(x)
    if a >= F(10) ** 36:
        d, e = _digits18(a)
        ds = str(d)
        s = ("-" if x < 0 else " ") + ds[0] + "." + ds[1:] + "E+" + str(e).rjust(4, "0")
    else:
        s = _fixed(x, 15).rjust(50)
    while s.endswith("0"):
        s = s[:-1]
    if s.endswith("."):
        s = s[:-1]
    s = s.lstrip(" ")
    return s[:SHORT]


def num_to_text(x, width, decimals):
    decimals = max(decimals, 0)
    width = max(width, decimals)
    return _fixed(x, decimals).rjust(width)[:SHORT]


def trim_blanks(s):
    return s[:SHORT].rstrip(" \0").lstrip(" \0")


def pad_zeros(s, width):
    n = max(0, min(14, width - len(s)))
    return ("0" * n + s)[:SHORT]


def replace_char(s, old, new):
    return s[:SHORT].replace(old, new)


# ---------------------------------------------------------------------------------------------
# Evaluator

OPERATORS = "^*/+-"
LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
DIGITS = "0123456789"


def bracket_right(t, p):
    """Puts ")" behind the operand that begins after 1-based position p of list t."""
    q = p + 1
    while True:
        if q > len(t):
            t.append(")")
            return
        c = t[q - 1]
        if c in OPERATORS or c == ")":
            t.insert(q - 1, ")")
            return
        if c == "(":
            depth = 0
            while q <= len(t):
                c = t[q - 1]
                if c == "(":
                    depth += 1
                elif c == ")":
                    depth -= 1
                    if depth == 0:
                        t.insert(q, ")")
                        return
                q += 1
            t.insert(len(t) - 1, ")")
            return
        q += 1


def bracket_left(t, p):
    """Puts "(" in front of the operand that ends before 1-based position p of list t."""
    q = p - 1
    while True:
        if q < 1:
            t.insert(0, "(")
            return
        c = t[q - 1]
        if c in OPERATORS or c == "(":
            t.insert(q, "(")
            return
        if c == ")":
            depth = 0
            while q >= 1:
                c = t[q - 1]
                if c == ")":
                    depth += 1
                elif c == "(":
                    depth -= 1
                    if depth == 0:
                        t.insert(q - 1, "(")
                        return
                q -= 1
            t.insert(1, "(")
            return
        q -= 1


def _bracket_pass(t, start, selected):
    i = start
    while i <= len(t):
        if selected(t, i):
            bracket_right(t, i)
            bracket_left(t, i)
            i += 2
        else:
            i += 1


def add_parentheses(text, limit=None):
    """The bracketing step. limit=None keeps every character (the longer working text)."""
    t = list("(" + text + ")")
    passes = [
        (2, lambda t, i: t[i - 1] == "-" and t[i - 2] not in DIGITS + LETTERS + ".)"),
        (1, lambda t, i: t[i - 1] in LETTERS),
        (1, lambda t, i: t[i - 1] == "^"),
        (1, lambda t, i: t[i - 1] in "*/"),
        (1, lambda t, i: t[i - 1] in "+-"),
    ]
    for start, sel in passes:
        _bracket_pass(t, start, sel)
        if limit is not None:
            del t[limit:]
    return "".join(t[1:-1])


def parens_balanced(text):
    return text.count("(") == text.count(")")


class _Reader:
    def __init__(self, text, fns):
        self.s = text
        self.i = 0
        self.code = 0
        self.fns = fns

    def peek(self):
        return self.s[self.i] if self.i < len(self.s) else ""

    def set_code(self, c):
        # The first code set is the one reported.
        if self.code == 0:
            self.code = c

    def group(self):
        v = self.operand()
        if self.code != 0:
            return v
        c = self.peek()
        if c in ("+", "-", "*"):
            self.i += 1
            r = self.group()
            if c == "+":
                v = store(ext(v + r))
            elif c == "-":
                v = store(ext(v - r))
            else:
                v = store(ext(v * r))
        elif c == "/":
            self.i += 1
            r = self.group()
            if self.code == 0:
                if r == 0:
                    self.set_code(9)
                else:
                    v = store(ext(v / r))
        elif c == "^":
            self.i += 1
            r = self.group()
            n = trunc(r)
            if not INT16_MIN <= n <= INT16_MAX:
                raise RunError("range")
            v = power(v, n)
        elif c == ")":
            self.i += 1
        return v

    def operand(self):
        neg = False
        if self.peek() == "-":
            self.i += 1
            neg = True
        if self.peek() == "(":
            self.i += 1
            v = self.group()
        else:
            v = self.atom()
        return -v if neg else v

    def _run(self, chars):
        j = self.i
        while j < len(self.s) and self.s[j] in chars:
            j += 1
        run, self.i = self.s[self.i:j], j
        return run

    def atom(self):
        c = self.peek()
        if c != "" and c in LETTERS:
            name = self._run(LETTERS)
            if name == "E":
                return E_R6
            if name == "PI":
                return PI_R6
            if name not in NAMES:
                self.set_code(3)
                return F(0)
            if self.peek() != "(":
                self.set_code(1)
                return F(0)
            self.i += 1
            x = self.group()
            if name == "SQRT" and x < 0:
                self.set_code(5)
                return F(0)
            return getattr(self.fns, name)(x)
        if c != "" and c in DIGITS + ".":
            return decimal_value(self._run(DIGITS + "."))
        if c == "$":
            self.i += 1
            return digits_value(self._run("0123456789ABCDEFabcdef"), 16)
        if c == "%":
            self.i += 1
            return digits_value(self._run("01"), 2)
        self.set_code(2)
        return F(0)


def power(v, n):
    """1 multiplied n times by v, each product stored."""
    p = F(1)
    if n <= 0:
        return p
    if v in (0, 1):
        return v
    if v == -1:
        return F(-1) if n % 2 else F(1)
    for _ in range(n):
        p = store(ext(p * v))
        if p == 0:
            break
    return p


def decimal_value(run):
    if run.count(".") > 1:
        return F(0)
    ip, _, fp = run.partition(".")
    v = F(int(ip or "0")) + (F(int(fp), 10 ** len(fp)) if fp else 0)
    return store(ext(v))


def digits_value(run, base):
    v = F(0)
    for ch in run:
        v = store(ext(v * base + "0123456789ABCDEF".index(ch.upper())))
    return v


def prepare(text):
    """Steps 1 to 4 of the evaluation: copy, upper-case, blanks out, "**" to "^"."""
    t = text[:SHORT]
    t = "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in t)
    t = t.replace(" ", "")
    while "**" in t:
        i = t.index("**")
        t = t[:i] + "^" + t[i + 2:]
    return t


def evaluate(text, offsets=None, limit=None):
    """EvaluateExpression: returns (value, code, lib); raises RunError."""
    lib = Library(offsets)
    t = prepare(text)
    if t == "":
        return None, 8, lib
    if not parens_balanced(t):
        return None, 4, lib
    b = add_parentheses(t, limit)
    r = _Reader(b, Functions(lib))
    v = r.group()
    return (v if r.code == 0 else None), r.code, lib


def result_line(text, offsets=None, underflow_before_rounding=False):
    """(shown text, kind, library calls): kind is 'value', 'code' or the exception's kind."""
    global UNDERFLOW_BEFORE_ROUNDING
    lib = None
    UNDERFLOW_BEFORE_ROUNDING = underflow_before_rounding
    try:
        v, code, lib = evaluate(text, offsets)
    except RunError as err:
        return str(err), err.kind, None
    except RecursionError:
        return "<oracle: nesting too deep>", "oracle", None
    finally:
        UNDERFLOW_BEFORE_ROUNDING = False
    if code != 0:
        return error_text(code), "code", lib.calls
    return real_to_text(v), "value", lib.calls


# ---------------------------------------------------------------------------------------------
# Self-test of the model's own figures

def selftest():
    failures = []

    def check(what, got, want):
        if got != want:
            failures.append(f"{what}: got {got!r}, want {want!r}")

    check("E bytes", real6_bytes(E_R6).hex(" ").upper(), "82 A3 58 54 F8 2D")
    check("PI bytes", real6_bytes(PI_R6).hex(" ").upper(), "82 21 A2 DA 0F 49")
    check("99999 bytes", real6_bytes(OUT_OF_RANGE).hex(" ").upper(), "91 00 00 80 4F 43")
    check("E digits", str(mpmath.mpf(_to_mpf(E_R6)))[:20], "2.718281828460021642")
    check("PI digits", mpmath.nstr(_to_mpf(PI_R6), 18), "3.14159265358830453")
    check("PI ext", str(_to_mpf(PI_EXT))[:20], "3.141592653589793238")
    check("0.1", str(_to_mpf(decimal_value("0.1")))[:24], "0.1000000000000227373675")
    check("3.14", str(_to_mpf(decimal_value("3.14")))[:18], "3.1399999999994179")
    third = store(ext(F(1) / decimal_value("3")))
    check("1/3", str(_to_mpf(third))[:19], "0.33333333333348491")
    check("max", mpmath.nstr(_to_mpf(R6_MAX), 12), "1.7014118346e+38")
    check("min", mpmath.nstr(_to_mpf(R6_MIN), 12), "2.93873587706e-39")
    for x, want in [(F(5, 2), "2.5"), (F(100), "100"), (F(0), "0"), (F(-1, 4), "-0.25"),
                    (F(10), "10"), (F(1, 10**20), "0"), (decimal_value("0.1"), "0.100000000000023")]:
        check(f"RealToText({x})", real_to_text(x), want)
    check("NumToText 42", num_to_text(F(42), 0, 0), "42")
    check("NumToText 7", num_to_text(F(7), 4, 0), "   7")
    check("NumToText -3", num_to_text(F(-3), 0, 0), "-3")
    check("NumToText 5.00", num_to_text(F(5), 0, 2), "5.00")
    check("TrimBlanks", [trim_blanks(s) for s in ["", "   ", "  A B  ", "AB\0\0"]],
          ["", "", "A B", "AB"])
    check("PadZeros", [pad_zeros("7", 2), pad_zeros("123", 2), pad_zeros("", 3),
                       pad_zeros("5", 20)], ["07", "123", "000", "00000000000000" + "5"])
    check("ReplaceChar", replace_char("a:b:c", ":", "."), "a.b.c")
    for text, want in [("1+2*3", "(1+(2*3))"), ("8-2-1", "((8-2)-1)"), ("2^3^2", "((2^3)^2)"),
                       ("-2^2", "(((-2))^2)"), ("2*-3", "(2*((-3)))"),
                       ("-1-1/3", "(((-1))-(1/3))"), ("2*(3)-1", "((2*(3))-1)"),
                       ("PI*2", "(((PI))*2)"), ("SIN(PI/2)", "(((SIN((((PI))/2)))))"),
                       ("$FF+1", "((($FF))+1)")]:
        check(f"bracketing {text}", add_parentheses(text), want)
    return failures


def main(argv):
    if len(argv) > 1 and argv[1] == "--selftest":
        failures = selftest()
        for f in failures:
            print(f)
        print("selftest:", "FAILED" if failures else "ok")
        return 1 if failures else 0
    stdin = sys.stdin.buffer
    out = sys.stdout
    for raw in stdin:
        line = raw.rstrip(b"\n").rstrip(b"\r").decode("latin-1")
        out.write(result_line(line)[0] + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
