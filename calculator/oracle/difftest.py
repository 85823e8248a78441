#!/usr/bin/env python3
"""Differential test of zcalc against the reference model in calc_oracle.py.

    difftest.py [options] ZCALC [ARG...]

ZCALC is the zcalc program (or, with --prefix, a program that runs it, such as Wine). It is fed
one expression per line on standard input and must print one result line per expression.

Two sets are run:
  (a) the documented figures of the evaluator, the real type and the text helpers: each case
      holds the figure the documentation states; the model and zcalc must both meet it, and
      zcalc must also print exactly what the model prints;
      with them, the edges of the rules and texts at and beyond 255 characters, held to the
      model only;
  (b) --count generated expressions (seeded, the seed is printed): zcalc and the model must print
      the same text, line by line.

One tolerance, counted and printed, not failing the run:
  library: the model, with one or more of its sin, cos, atan, ln and exp results moved by one
      unit in the 64th significant bit, prints what zcalc printed (the engine must be right to
      about the 64-bit significand, not to the last bit).
The flush to zero looks at the value rounded to 40 bits, as the overflow check does: a value
just under 2^-128 that rounds up to it is kept. No tolerance is granted there.

Exit status 0 when every case passes, 1 otherwise.
"""

import argparse
import itertools
import math
import os
import random
import re
import shlex
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import calc_oracle as oracle  # noqa: E402


# ---------------------------------------------------------------------------------------------
# Documented figures. Expectation forms:
#   "=T"   exactly the text T          "~T"   the text begins with T ("…" figures)
#   "#N"   the message of result code N ("" for code 8)
#   "!K"   the run time's exception of kind K (overflow, zerodiv, invalid, range)
#   ("approx", x, rel)   a number within rel of x
#   ("re", R)            the text matches the regular expression R
#   ("same", E) / ("neg", E)   the same text as expression E / that text negated

EVALUATOR_FIGURES = [
    # worked examples
    ("1+2*3", "=7"), ("8-2-1", "=5"), ("2^3^2", "=64"), ("-2^2", "=4"), ("2*-3", "=-6"),
    ("-1-1/3", "~-1.33333333333"), ("2*(3)-1", "=5"), ("PI*2", "~6.2831853071766"),
    ("SIN(PI/2)", "=1"), ("$FF+1", "=256"),
    # binding and grouping
    ("8/4/2", "=1"), ("(-3)^2", "=9"), ("-3^2", "=9"), ("1-(-1)", "=2"),
    ("2^-1", "=1"), ("2^0.9", "=1"), ("0^0", "=1"),
    ("2PI", "=2"), ("3(2)", "=3"), ("1E5", "=1"), ("1E-5", "=1"), ("%102", "=2"),
    ("PI(2)", "~3.14159265358"),
    # functions inside arguments
    ("SIN(1+2)*3", ("approx", 3 * math.sin(3), 1e-10)),
    ("ATAN(1)-1", ("approx", math.pi / 4 - 1, 1e-10)),
    ("LOG(E*10)", ("approx", math.log10(math.e * 10), 1e-10)),
    ("ABS(2-PI)", ("approx", math.pi - 2, 1e-10)),
    # exponents
    ("2^126", ("re", r"8\.50705917302\d{6}E\+0037")), ("2^127", "!overflow"),
    ("2^32768", "!range"), ("2^40000", "!range"),
    # blanks and "**"
    ("2**3", "=8"), ("2 * * 3", "=8"), ("2 *   * 3", "=8"), ("sin(0)", "=0"),
    ("S I N ( 0 )", "=0"), ("1 000", "=1000"),
    # empty and unbalanced
    ("", "#8"), ("   ", "#8"), ("(1", "#4"), ("1)", "#4"), (")(", "#2"), ("2)*(3", "=6"),
    # literals
    ("$FF", "=255"), ("$ff", "=255"), ("%101", "=5"), ("$", "=0"), ("%", "=0"),
    ("#FF", "#2"), ("1.2.3", "=0"), (".", "=0"), (".5", "=0.5"), ("5.", "=5"),
    ("$FFFF", "=65535"),
    # names
    ("D2R(30)", "#3"), ("EXP(1)", "#3"), ("EXP", "#3"), ("LN", "#3"), ("X", "#3"),
    ("DTOR(30)", "~0.523598775598"), ("SIN30", "#1"), ("ABS", "#1"), ("SQRT(-4)", "#5"),
    ("ACOS(2)", "=99999"),
    # code 2
    ("+5", "#2"), ("2*+3", "#2"), ("--5", "#2"), ("2+", "#2"),
    # division
    ("1/0", "#9"), ("1/(1-1)", "#9"), ("(1/0)+2", "#9"), ("CSC(0)", "!zerodiv"),
    # exceptions
    ("10^39", "!overflow"), ("170141183461000000000000000000000000000", "!overflow"),
    ("$" + "F" * 32, "!overflow"), ("FACT(34)", "!overflow"), ("LOG(0)", "!invalid"),
    # decimal input keeps 40 bits
    ("0.1", "=0.100000000000023"), ("3.14", "~3.13999999999"),
    ("1/3", "~0.33333333333348"),
]

FUNCTION_FIGURES = [
    ("SIN(PI/2)", "=1"), ("SIN(PI)", ("approx", 1.49e-12, 0.01)), ("COS(0)", "=1"),
    ("DTOR(30)", "~0.523598775598"), ("RTOD(PI)", "~179.99999999991"),
    ("ASIN(1)", ("approx", math.pi / 2, 1e-11)), ("ACOS(-1)", ("approx", math.pi, 1e-11)),
    ("ACOS(2)", "=99999"), ("ASIN(-2)", "=99999"), ("TANH(30)", "=99999"),
    ("TANH(-30)", "=99999"),
    ("SINH(0.5)", ("approx", math.sinh(0.5), 1e-11)),
    ("SINH(0.6)", ("approx", math.sinh(0.6), 1e-11)),
    ("SINH(21)", ("approx", math.sinh(21), 1e-11)),
    ("SINH(22)", ("approx", math.sinh(22), 1e-11)),
    ("COSH(-1)", ("same", "COSH(1)")), ("SINH(-1)", ("neg", "SINH(1)")),
    ("TANH(-1)", ("neg", "TANH(1)")),
    ("FACT(5.9)", "=120"), ("FACT(0)", "=1"), ("FACT(-3)", "=1"),
    ("FACT(33)", ("re", r"8\.68331761881\d{6}E\+0036")), ("FACT(34)", "!overflow"),
    ("FACT(40000)", "!range"),
    ("ROUND(2.5)", "=2"), ("ROUND(3.5)", "=4"), ("ROUND(-2.5)", "=-2"), ("INT(-2.7)", "=-2"),
    ("FRAC(-2.7)", ("approx", -0.7, 1e-10)), ("LOG(1000)", "=3"), ("LOG(0)", "!invalid"),
    ("LOG(-1)", "!invalid"), ("SQRT(-4)", "#5"), ("SQRT(0)", "=0"),
    ("SINH(100)", "!overflow"), ("COSH(100)", "!overflow"), ("COT(0)", "!zerodiv"),
]

TEXT_FIGURES = [
    ("5/2", "=2.5"), ("100", "=100"), ("0", "=0"), ("-1/4", "=-0.25"),
    ("1/10000000000000000", "=0"), ("0.1", "=0.100000000000023"), ("10", "=10"),
    ("FACT(33)", ("re", r"8\.\d{17}E\+0036")),
]

# Figures that disagree with the rules they illustrate; the rules hold, so for these zcalc is
# held to the model only. Each entry: expression, why.
FIGURES_OVERRULED = {
    "RTOD(PI)": "179.99999999991... is the extended quotient PI*180/pi = 180 - 8.5e-11; the "
                "stored result is 180, as the 40-bit neighbours of 180 are 2^-32 = 2.3e-10 apart",
}

# Further cases at the edges of the rules, held to the model (no documented figure).
RULE_EDGES = [
    "ROUND(2147483647.4)", "ROUND(2147483647.5)", "ROUND(-2147483648.5)", "ROUND(-2147483648.6)",
    "ROUND(-0.5)", "ROUND(0.5)", "ROUND(1.5)", "ROUND(-1.5)", "FACT(-32768)", "FACT(-32769)",
    "FACT(32767)", "FACT(32767.9)", "FACT(32768)", "2^32767", "2^-32768", "2^-32769",
    "1^32767", "(-1)^32767", "-1^32767", "0.5^200", "0.9^32767", "1.0000001^32767",
    "-1/100000000000000000000", "0-1/100000000000000000000", "-0", "-(0)", "0*-1", "-SIN(0)",
    "1/10^38/10^38", "2^126*1.9999999999", "2^126*2", "-2^126*2", "1/2^126/2", "1/2^126/4", "1/2^126/8", "-1/2^126/4",
    "$FFFFFFFFFFFF", "$FFFFFFFFFFF", "$FFFFFFFFFF", "$10000000001", "%" + "1" * 41,
    "%" + "1" * 45, "$" + "f" * 31, "$" + "F" * 31 + "0", "$" + "7" + "F" * 31,
    "170141183460469231731687303715884105727", "170141183459999999999999999999999999999",
    "0.00000000000000000000000000000000000000293873587706",
    "0.000000000000000000000000000000000000002",
    "999999999999.5", "99999999999.95", "0.0000000000000005", "0.0000000000000015",
    "0.0000000000000004999", "123456789012345678", "1234567890123456789012345678901234567",
    "SIN(10000000000000000000000)", "COS(10000000000000000000000)",
    "TAN(10000000000000000000000)", "SIN(2^126)", "COS(2^126*1.5)", "SIN(2^64)", "SIN(2^63)",
    "SIN(1000000)", "COS(1000000)", "TAN(1000000)", "SIN(10)", "TAN(PI/2)", "COT(PI/2)",
    "SEC(PI/2)", "CSC(PI)", "TAN(1/2^126/4)", "COT(1/2^126/4)", "CSC(1/2^126/2)", "SIN(1/2^126/4)",
    "ASIN(0.7)", "ASIN(0.70000000001)", "ASIN(-0.7)", "ASIN(1)", "ASIN(-1)", "ASIN(0)",
    "ACOS(1)", "ACOS(0)", "ACOS(0.5)", "ACOS(-0.5)", "ACOS(1.0000000001)",
    "ATAN(2^126)", "ATAN(-1)", "ATAN(0)", "TANH(21)", "TANH(21.000001)", "TANH(-21)",
    "TANH(0.5)", "TANH(0.25)", "SINH(0.5000000001)", "SINH(-0.5)", "SINH(0.0001)", "SINH(0)",
    "SINH(1/2^126/4)", "SINH(88)", "SINH(89)", "COSH(88)", "COSH(89)", "COSH(0)", "COSH(21)",
    "COSH(21.0000001)", "SINH(12000)", "COSH(-12000)", "SINH(2^126)",
    "LOG(1)", "LOG(10)", "LOG(2^126)", "LOG(1/2^126/4)", "LOG(0.001)", "LOG(100000)",
    "SQRT(2)", "SQRT(2^126)", "SQRT(1/2^126/2)", "SQRT(-0)", "SQRT(-1/2^126/4)",
    "RTOD(1)", "RTOD(2^126)", "DTOR(180)", "DTOR(2^126)", "RTOD(-PI)",
    "FRAC(2.5)", "FRAC(-0.25)", "FRAC(2^100+0.5)", "INT(2^100)", "INT(-0.5)", "FRAC(1)",
    "ABS(-0)", "ABS(-2^126)", "E", "PI", "-E", "-PI", "E^3", "PI^2",
    "SQRT(-4)+1", "SQRT(-1/0)", "SQRT(-(1/0))", "SQRT((-1)/0)", "SIN30+1", "1+SIN30",
    "10^38*(10^38*(1/0))", "10^38*(10^38*SQRT(-1))", "1/0*10^38*10^38", "CSC(1/0)",
    "LOG(1/0)", "FACT(1/0)", "2^(1/0)", "(1/0)^40000", "2^(40000*(1/0))",
    "1e5", "1E5+1", "2(3)+4", "2 3", "2)(3", "(2)(3)", "((2))", "(((((((((1)))))))))",
    "()", "(())", "()+1", "1+()", "-()", "-", "--", "-(-(-1))", "-(-1)", "2--3", "2---3",
    "2*-(-3)", "2^-(-3)", "-2^-2", "2/-4", "2+-4", "2-+4", "+", "*", "/", "^", "**", "***",
    "2***3", "2****3", "2*/3", "2/*3", "2^^3", "#", "#1", "1#", "1+#", "?", "\t1", "1\t+1",
    "$G", "$-1", "$$1", "%%1", "%-1", "%2", "$.5", "%.5", ".$1", "1.$", "..", "1..", "..1",
    "PIE", "EPI", "E(1)", "EE", "SINSIN(1)", "SIN(SIN(SIN(1)))", "sIn(1)", "aBs(-3)",
    "SIN()", "SIN(", "SIN)", "SIN(1", "SIN(1))", "SIN((1)", "(SIN(1)", "SIN(-)", "SIN(+1)",
    "ABS(-2)^2", "-ABS(-2)", "FACT(3)!", "FACT(3)^FACT(3)", "3^FACT(3)", "E^PI",
    "1+2+3+4+5+6+7+8+9+10", "1-2-3-4-5", "100/10/10/10", "2^2^2^2", "2*3^2*2", "2+3*4^2-1",
    "(1+2)*(3+4)/(5-6)", "((1+2)*3+4)*5", "-(1+2)*-(3+4)", "1/3*3", "1/3+1/3+1/3",
    "0.1+0.2", "0.1*3", "1-0.9", "1000000*1000000", "99999*99999", "1/7", "22/7",
    "2^39+1", "2^40+1", "2^40-1", "2^41+1", "2^41+3", "1+1/2^40", "1+1/2^41", "1-1/2^41",
    "1+3/2^42", "%1" + "0" * 40 + "1", "$" + "1" + "0" * 10 + "1",
    "ROUND(2^31)", "ROUND(-2^31)", "ROUND(-2^31-1)", "ROUND(2^31-1)", "ROUND(2^31-0.5)",
    "ROUND(2^31-1.5)", "INT(2^31)", "INT(-2^39-0.5)", "FACT(-32768.5)", "FACT(32767.5)",
    "2^-32768.5", "2^-32768.9", "2^(0-32768.5)", "1^32767.9", "2^-0.9",
    # products and quotients whose 64-bit rounding lands on a 40-bit half (double rounding)
    "$EC8D116ECF*$8C78D76C32", "$E595E60AF5*$A20C96374E", "$DF301850C5*$DB4A2871CE",
    "-$EC8D116ECF*$8C78D76C32", "$EC8D116ECF*-$8C78D76C32",
    "$8F8583E2F4/604290061", "$F715EA34CC/1069891913", "$CC4D245B58/1023473933",
    "-$8F8583E2F4/604290061",
    "$89ABCDEF01*2^64+16777215*2^39", "$89ABCDEF01*2^64+16777213*2^39",
    "$89ABCDEF01*2^64+16777216*2^39", "-$89ABCDEF01*2^64-16777215*2^39",
    "$89ABCDEF01*2^64-(16777215*2^39)", "$89ABCDEF01*2^64-(-16777215*2^39)",
    # decimal literals just below and at a 40-bit half
    "1.0000000000009094947017729282379150390625",
    "1.0000000000009094947009258952906607387234316774993203580379486083984375",
    "1.0000000000009094946475628196136398173621273599565029144287109375",
    "1.000000000000909494593352710989364595661754719913005828857421875",
    "1.00000000000090949462045776530150220651194103993475437164306640625",
    "1.000000000000909494647562819613639817362127359956502914428710937499999999999",
    "1.000000000000909494647562819613639817362127359956502914428710937500000000001",
    "1.000000000000909494593352710989364595661754719913005828857421875000000000001",
    "3.000000000001818989401851790581321477446863354998640716075897216796875",
    "3.000000000001818989295125639227279634724254719913005828857421875",
    # the 18-digit conversion: ties to even; the cut to 15 decimals: 5 rounds up
    "$8000000001/1024", "$8000000003/1024", "$8000000005/1024", "$8000000007/1024",
    "-$8000000001/1024", "$96CC7AB32F/2^37", "$F26741372D/2^37", "$9A00EF9DC8/2^37",
    "-$96CC7AB32F/2^37",
    # the exponent form from 10^36
    "1" + "0" * 36, "1" + "0" * 36 + "*(1-1/2^39)", "1" + "0" * 36 + "*(1+1/2^39)",
    "-1" + "0" * 36, "1" + "0" * 35, "9" * 36, "2^119", "2^120", "-2^120", "2^126*1.5",
    # the flush to zero and the overflow check at the ends of the range
    "1/2^126/4*(1+1000/2^39)*(1-2000/2^40)*2^126", "-1/2^126/4*(1+1000/2^39)*(1-2000/2^40)*2^126",
    "1/2^126/4*(1+1/2^39)*(1-1/2^39)*2^126", "1/2^126/4*(1-1/2^40)*2^126",
    "$A0DAE5CDD5/2^39*2^126*($CBB619B3E2/2^39)", "$B2406865B4/2^39*2^126*($B7D47E6ECA/2^39)",
    "-$A0DAE5CDD5/2^39*2^126*($CBB619B3E2/2^39)", "2^126*(1+1000/2^39)*(2-2000/2^39)",
    "2^126*(2-1/2^39)", "2^126*(2-1/2^39)+2^86", "2^126*(2-1/2^39)+2^85", "2^126*(2-1/2^39)+2^84",
    # bytes that are no characters of an expression
    "1\x00+1", "\x00", "\x001", "SIN(\x00)", "\xff", "1+\xe4",
]


def long_cases():
    """Texts at and beyond 255 characters, and bracketed forms far beyond it."""
    out = []
    s = "+".join(["1"] * 128)  # 255 characters
    out += [s, s + "+1", s[:-1] + "2", "1" * 255, "1" * 256 + "x", "(" * 127 + "1" + ")" * 127]
    out += ["-" * 254 + "1", "SIN(" * 50 + "1" + ")" * 50, "E" * 255, "E+" * 127 + "E",
            "PI*" * 84 + "PI", "-E^-E" * 42, "$" + "1" * 254, "%" + "1" * 254,
            "2" + "^2" * 127, "2" + "*2" * 127, "1/" * 127 + "1", "(1)" * 85,
            " " * 200 + "1+1" + " " * 200, "1" + " " * 254 + "2" + "3" * 10,
            "ABS(" * 42 + "-1" + ")" * 42, "-(" * 84 + "1" + ")" * 84,
            "((((" * 30 + "1" + "))))" * 30, "1" + "+1" * 100 + "*" + "2" * 50,
            "S" * 255, "SIN(1)+" * 36 + "1", "0." + "3" * 253, "." + "9" * 254,
            "9" * 38, "9" * 39, "1" + "0" * 38, "1" + "0" * 37 + "x" * 100]
    return out


# ---------------------------------------------------------------------------------------------
# Generated expressions

FUNCS = [n for n in oracle.NAMES if n not in ("E", "PI")]
GARBAGE = "#?!&|~@:;'\"[]{}<>=,_\\`\t" + "".join(chr(c) for c in (0xA0, 0xE4, 0xFF, 0x80, 0x7F))


class Generator:
    def __init__(self, seed):
        self.r = random.Random(seed)

    def case(self, s):
        r = self.r
        if r.random() < 0.3:
            return "".join(c.lower() if r.random() < 0.5 else c for c in s)
        return s

    def number(self):
        r = self.r
        k = r.random()
        if k < 0.35:
            return str(r.choice([0, 1, 2, 3, 5, 7, 10, 12, 100, 255, 1000, 32767]))
        if k < 0.55:
            return str(r.randint(0, 10 ** r.randint(1, 14)))
        if k < 0.75:
            ip = str(r.randint(0, 10 ** r.randint(0, 6))) if r.random() < 0.8 else ""
            fp = "".join(r.choice("0123456789") for _ in range(r.randint(0, 16)))
            return ip + "." + fp if ip or fp else "0"
        if k < 0.77:
            return r.choice(["1.2.3", ".", "5.", ".5", "0.0", "00012", "1..2", "3.14159265358979"])
        if k < 0.8:  # long literals: the decimal to extended conversion must round correctly
            digits = "".join(r.choice("0123456789") for _ in range(r.randint(18, 90)))
            p = r.randint(0, min(len(digits), 38))
            return digits[:p] + "." + digits[p:]
        if k < 0.9:
            n = r.choice([0, 1, 2, 4, 8, 10, 11, 12, 13, 16, 31, 32, 33])
            return "$" + self.case("".join(r.choice("0123456789ABCDEF") for _ in range(n)))
        n = r.choice([0, 1, 3, 8, 16, 39, 40, 41, 44])
        return "%" + "".join(r.choice("01") for _ in range(n))

    def operand(self, depth):
        r = self.r
        k = r.random()
        if depth <= 0 or k < 0.4:
            v = self.number()
        elif k < 0.5:
            v = self.case(r.choice(["E", "PI"]))
        elif k < 0.8:
            name = r.choice(FUNCS)
            if r.random() < 0.03:
                name = r.choice(["EXP", "LN", "X", "D", "SINE", "PIE", "SINH2", "COSX"])
            if r.random() < 0.03:
                return self.case(name) + self.number()
            v = self.case(name) + "(" + self.expr(depth - 1) + ")"
        else:
            v = "(" + self.expr(depth - 1) + ")"
        if r.random() < 0.15:
            v = "-" + v
        return v

    def expr(self, depth):
        r = self.r
        parts = [self.operand(depth)]
        for _ in range(r.choice([0, 0, 1, 1, 1, 2, 2, 3, 5])):
            op = r.choice(["+", "-", "*", "/", "^", "+", "-", "*", "/", "**"])
            if op in ("^", "**"):
                e = r.random()
                rhs = (str(r.randint(-3, 12)) if e < 0.7 else
                       r.choice(["0.9", "-1", "127", "128", "40000", "-32769", "32767"])
                       if e < 0.85 else self.operand(depth - 1))
                parts += [op, rhs]
            else:
                parts += [op, self.operand(depth - 1)]
        return "".join(parts)

    def mutate(self, s):
        r = self.r
        s = list(s)
        for _ in range(r.randint(1, 3)):
            k = r.random()
            pos = r.randint(0, len(s))
            if k < 0.3 and s:
                del s[min(pos, len(s) - 1)]
            elif k < 0.6:
                s.insert(pos, r.choice("()+-*/^.$%E" + GARBAGE))
            elif k < 0.8 and s:
                s[min(pos, len(s) - 1)] = r.choice("()+-*/^ 0123456789ABCDEFXYZ" + GARBAGE)
            else:
                s.insert(pos, r.choice([")(", "--", "**", "()", "SIN", "-(", "2", "#"]))
        return "".join(s)

    def spaced(self, s):
        r = self.r
        return "".join(c + (" " * r.choice([1, 1, 2, 5]) if r.random() < 0.3 else "") for c in s)

    def long(self):
        r = self.r
        target = r.choice([200, 240, 250, 254, 255, 256, 260, 300])
        s = self.expr(2)
        while len(s) < target:
            s += r.choice(["+", "-", "*", "/"]) + self.expr(r.randint(0, 2))
        if r.random() < 0.5:
            s = s[:target]
        return s

    def function_value(self):
        """One function of an argument from the range where its formula changes."""
        r = self.r
        name = r.choice(FUNCS)
        k = r.random()
        if k < 0.3:
            x = r.uniform(-1.2, 1.2)
        elif k < 0.6:
            x = r.uniform(-25, 25)
        elif k < 0.75:
            x = r.uniform(-1, 1) * 10 ** r.randint(3, 30)
        elif k < 0.85:
            x = r.uniform(-1, 1) * 10 ** -r.randint(3, 30)
        else:
            x = r.choice([0.5, 0.7, 21, 1, -1, 0, 2.5, -2.5, 3.5, 33, 34, 0.6, 22])
        arg = repr(abs(x)).replace("e", "*10^").replace("^-", "^-")
        if "*10^" in arg:
            m, e = arg.split("*10^")
            arg = m + ("/10^" + e[1:] if e.startswith("-") else "*10^" + e)
        arg = ("-" if x < 0 else "") + arg
        return self.case(name) + "(" + arg + ")"

    def exact_value(self):
        """A 6-byte real of any magnitude written exactly: a 40-bit hex literal scaled by 2^k."""
        r = self.r
        lit = "$" + "".join(r.choice("0123456789ABCDEF") for _ in range(10))
        k = r.randint(-50, 90) if r.random() < 0.7 else r.randint(-170, 90)
        if k >= 0:
            s = lit + f"*2^{k}"
        elif k >= -120:
            s = lit + f"/2^{-k}"
        else:
            s = lit + f"/2^120/2^{-k - 120}"
        return ("-" if r.random() < 0.3 else "") + s

    def misordered(self):
        """Balanced counts of parentheses in an order that does not nest."""
        r = self.r
        toks = [self.number() if r.random() < 0.7 else r.choice(["PI", "E", "SIN", "ABS"])
                for _ in range(r.randint(1, 5))]
        toks += [r.choice("+-*/^") for _ in range(r.randint(0, 4))]
        n = r.randint(1, 4)
        toks += ["("] * n + [")"] * n
        r.shuffle(toks)
        return "".join(toks)

    def one(self):
        r = self.r
        k = r.random()
        if k < 0.06:
            s = self.exact_value()
        elif k < 0.1:
            s = self.misordered()
        elif k < 0.2:
            s = self.function_value()
        elif k < 0.55:
            s = self.expr(r.randint(0, 3))
        elif k < 0.7:
            s = self.mutate(self.expr(r.randint(0, 2)))
        elif k < 0.8:
            s = self.spaced(self.expr(r.randint(0, 2)))
        elif k < 0.9:
            s = self.long()
        else:
            s = "".join(r.choice("0123456789()+-*/^.$%EPISNCO " + GARBAGE)
                        for _ in range(r.randint(0, 30)))
        return s

    def many(self, n):
        return [self.one() for _ in range(n)]


# ---------------------------------------------------------------------------------------------
# Running zcalc

def run_zcalc(cmd, env, lines, timeout):
    """zcalc's result lines for `lines`; a line that ends the program early is reported and
    the rest is run in a fresh process. Returns (outputs, troubles)."""
    outputs, troubles = [], []
    start = 0
    while start < len(lines):
        chunk = lines[start:]
        data = b"".join(s.encode("latin-1") + b"\n" for s in chunk)
        # Files, not pipes: Wine's own processes inherit the streams and outlive the program.
        with tempfile.TemporaryFile() as fin, tempfile.TemporaryFile() as fout:
            fin.write(data)
            fin.seek(0)
            try:
                rc = subprocess.run(cmd, stdin=fin, stdout=fout, stderr=subprocess.DEVNULL,
                                    env=env, timeout=timeout).returncode
            except subprocess.TimeoutExpired:
                rc = "timeout"
            fout.seek(0)
            out = fout.read().decode("latin-1").split("\n")
        if out and out[-1] == "":
            out.pop()
        out = [o[:-1] if o.endswith("\r") else o for o in out]
        if len(out) >= len(chunk):
            outputs += out[:len(chunk)]
            if len(out) > len(chunk):
                troubles.append(f"zcalc printed {len(out) - len(chunk)} extra lines")
            if rc not in (0,):
                troubles.append(f"zcalc ended with status {rc} after its last line")
            break
        outputs += out
        bad = start + len(out)
        troubles.append(f"zcalc stopped (status {rc}) on line {bad + 1}: {lines[bad]!r}")
        outputs.append(f"<zcalc stopped: status {rc}>")
        start = bad + 1
    return outputs, troubles


# ---------------------------------------------------------------------------------------------
# Comparison

def canon(text, kind, messages):
    """The model's line as zcalc is expected to print it (its own exception texts)."""
    if kind in messages:
        return messages[kind]
    return text


def tolerated(expr, zline, messages, calls):
    """The tolerance ('library') under which the model prints zcalc's line, else None."""
    if not calls:
        return None
    k = len(calls)
    tries = []
    for i in range(k):
        tries += [{i: 1}, {i: -1}]
    if k <= 5:
        for combo in itertools.product((-1, 0, 1), repeat=k):
            tries.append({i: d for i, d in enumerate(combo) if d})
    for offs in tries:
        text, kind, _ = oracle.result_line(expr, offs)
        if canon(text, kind, messages) == zline:
            return "library"
    return None


def meets(expect, text, kind, lookup, messages):
    """Whether a line (text and kind) meets a documented figure."""
    if isinstance(expect, tuple):
        what = expect[0]
        if what == "approx":
            try:
                v = float(text)
            except ValueError:
                return False
            return kind == "value" and abs(v - expect[1]) <= expect[2] * abs(expect[1])
        if what == "re":
            return kind == "value" and re.fullmatch(expect[1], text) is not None
        if what == "same":
            return kind == "value" and text == lookup(expect[1])
        if what == "neg":
            other = lookup(expect[1])
            return kind == "value" and text == ("-" + other if not other.startswith("-")
                                                else other[1:])
    tag, body = expect[0], expect[1:]
    if tag == "=":
        return kind == "value" and text == body
    if tag == "~":
        return kind == "value" and text.startswith(body)
    if tag == "#":
        return kind == "code" and text == oracle.error_text(int(body))
    if tag == "!":
        return kind == body
    raise ValueError(expect)


def zkind(line, messages):
    """The kind of a zcalc line: an exception kind, 'code' or 'value'."""
    for k, m in messages.items():
        if line == m:
            return k
    if line in oracle.ERROR_TEXTS.values() or line == "":
        return "code"
    return "value"


def check(zrun, seed, count, log=print):
    """Runs both sets through zrun (lines -> (zcalc's lines, troubles)) and the model.
    Returns (failures, tolerated): lists of texts and of (tolerance, expression, zcalc, model)."""
    messages = dict(zip(PROBES, zrun(list(PROBES.values()))[0]))
    failures, tolerated_cases = [], []
    for k, m in messages.items():
        if m != oracle.RunError.MESSAGES[k]:
            log(f"note: zcalc's {k} message is {m!r} (model: {oracle.RunError.MESSAGES[k]!r})")
    if (len(set(messages.values())) != 4 or
            any(not m or m in oracle.ERROR_TEXTS.values() or zkind(m, {}) != "value" or
                re.fullmatch(r"-?\d+(\.\d+)?(E\+\d{4})?", m) for m in messages.values())):
        failures.append(f"exception messages are not four distinct texts: {messages}")

    def differs(e, z, model_line):
        """True for a difference that no tolerance covers."""
        otext, okind, ocalls = model_line
        if canon(otext, okind, messages) == z:
            return False
        why = tolerated(e, z, messages, ocalls)
        if why:
            tolerated_cases.append((why, e, z, otext))
            return False
        return True

    # (a) documented figures
    figures = [("evaluator", e, x) for e, x in EVALUATOR_FIGURES]
    figures += [("functions", e, x) for e, x in FUNCTION_FIGURES]
    figures += [("text", e, x) for e, x in TEXT_FIGURES]
    refs = sorted({x[1] for _, _, x in figures if isinstance(x, tuple) and x[0] in ("same", "neg")})
    edges = RULE_EDGES + long_cases()
    fixed_inputs = [e for _, e, _ in figures] + refs + edges
    zout_fixed, troubles = zrun(fixed_inputs)
    zmap = dict(zip(fixed_inputs, zout_fixed))
    model = {e: oracle.result_line(e) for e in fixed_inputs}

    def olookup(e):
        return canon(model[e][0], model[e][1], messages)

    figure_fail = 0
    for part, e, x in figures:
        otext, okind, _ = model[e]
        ztext = zmap[e]
        o_ok = meets(x, otext, okind, olookup, messages)
        z_ok = meets(x, ztext, zkind(ztext, messages), zmap.get, messages)
        if e in FIGURES_OVERRULED:
            o_ok = z_ok = True
            log(f"    figure overruled by the rules: {e} documented {x!r}, model {otext!r}, "
                f"zcalc {ztext!r}")
        if not (o_ok and z_ok) or differs(e, ztext, model[e]):
            figure_fail += 1
            failures.append(f"[{part}] {e!r}: documented {x!r}; zcalc {ztext!r}"
                            f"{'' if z_ok else ' (misses the figure)'}; model {otext!r}"
                            f"{'' if o_ok else ' (misses the figure)'}")
    log(f"(a) documented figures: {len(figures)} cases, {figure_fail} failing")

    # rule edges and long texts (model only)
    edge_diff = [(e, zmap[e], model[e][0]) for e in edges if differs(e, zmap[e], model[e])]
    log(f"    rule edges and long texts: {len(edges)} cases, {len(edge_diff)} differing")

    # (b) generated expressions
    gen = Generator(seed).many(count)
    zout, t2 = zrun(gen)
    troubles += t2
    gen_diff, kinds = [], {}
    for e, z in zip(gen, zout):
        line = oracle.result_line(e)
        kinds[line[1]] = kinds.get(line[1], 0) + 1
        if differs(e, z, line):
            gen_diff.append((e, z, line[0]))
    log(f"(b) generated expressions: {len(gen)} compared, {len(gen_diff)} differing; "
        "model results by kind: " + ", ".join(f"{k} {v}" for k, v in sorted(kinds.items())))
    log(f"    tolerated: " + (", ".join(
        f"{t} {sum(1 for c in tolerated_cases if c[0] == t)}" for t in ("library",))))
    for why, e, z, o in tolerated_cases[:10]:
        log(f"      {why}: {e[:80]!r}: zcalc {z!r}, model {o!r}")

    failures += troubles
    failures += [f"{e!r}: zcalc {z!r}, model {o!r}" for e, z, o in edge_diff + gen_diff]
    return failures, tolerated_cases


PROBES = {"overflow": "2^127", "zerodiv": "CSC(0)", "invalid": "LOG(0)", "range": "2^40000"}


def zcalc_command(args):
    env = dict(os.environ)
    cmd = shlex.split(args.prefix) + args.zcalc
    if args.wine_session:
        text = open(os.path.join(args.wine_session, "wine-session.env")).read()
        for name, value in re.findall(r"(\w+)='([^']*)'", text):
            env[name] = value
        for name, value in re.findall(r"(\w+)=([^'\s]+)(?=\s|$)", text):
            env.setdefault(name, value)
        cmd = ["/usr/lib/wine/wine64"] + cmd
    return cmd, env


def arguments(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("zcalc", nargs="+", help="zcalc program and its arguments")
    ap.add_argument("--prefix", default="", help="command that runs zcalc (e.g. a Wine loader)")
    ap.add_argument("--wine-session", metavar="BUILD_DIR",
                    help="run zcalc.exe with /usr/lib/wine/wine64 in the Wine session of BUILD_DIR "
                         "(scripts/wine-session.sh start BUILD_DIR)")
    ap.add_argument("--seed", default="1", help="seed of the generated set, or 'random'")
    ap.add_argument("--count", type=int, default=3000, help="generated expressions")
    ap.add_argument("--show", type=int, default=25, help="problems shown")
    ap.add_argument("--timeout", type=float, default=900, help="seconds per zcalc run")
    args = ap.parse_args(argv)
    args.seed = (random.SystemRandom().randrange(10**9) if args.seed == "random"
                 else int(args.seed))
    return args


def main():
    args = arguments()
    cmd, env = zcalc_command(args)
    print(f"difftest: zcalc = {' '.join(cmd)}")
    print(f"difftest: seed = {args.seed} (rerun with --seed {args.seed})")
    failures, _ = check(lambda lines: run_zcalc(cmd, env, lines, args.timeout),
                        args.seed, args.count)
    if failures:
        print(f"\nFAILED: {len(failures)} problems; first {min(args.show, len(failures))}:")
        for f in failures[:args.show]:
            print("  " + f)
        return 1
    print("\nOK: zcalc agrees with the model")
    return 0


if __name__ == "__main__":
    sys.exit(main())
