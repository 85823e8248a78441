#!/usr/bin/env python3
"""How sharp the differential test is: each mutant bends one rule of the reference model the way
an implementation might get it wrong, and difftest's cases must then show a difference against
zcalc (which agrees with the unbent model). Prints one line per mutant; exit status 1 when a
mutant goes unnoticed.

    mutants.py [difftest options] ZCALC
"""

import contextlib
import sys
from fractions import Fraction as F

import calc_oracle as o
import difftest


@contextlib.contextmanager
def patched(obj, name, value):
    old = getattr(obj, name)
    setattr(obj, name, value)
    try:
        yield
    finally:
        setattr(obj, name, old)


def _ext_wide(x):
    """Intermediates kept to 200 bits instead of 64 (still binary fractions for the library)."""
    v = o.round_bits(F(x), 200, ties_away=False)
    if abs(v) > o.EXT_MAX:
        raise o.RunError("overflow")
    return v


def _store_mode(ties_away=True, truncate=False):
    def store(x):
        x = F(x)
        if truncate:
            v = _trunc_bits(x)
        else:
            v = o.round_bits(x, o.R6_BITS, ties_away)
        if abs(v) < o.R6_MIN:
            return F(0)
        if abs(v) > o.R6_MAX:
            raise o.RunError("overflow")
        return v
    return store


def _trunc_bits(x):
    if x == 0:
        return F(0)
    a = abs(x)
    e = o._ilog2(a)
    q = int(a * F(2) ** (39 - e))
    v = F(q) / F(2) ** (39 - e)
    return v if x > 0 else -v


def _fixed_cut_even(x, decimals):
    neg = x < 0
    a = -x if neg else x
    n = 0
    if a != 0:
        d, e = o._digits18(a)
        k = e - 17
        if k >= -decimals:
            n = d * 10 ** (k + decimals)
        elif -decimals - k <= 18:
            n = o.round_half_even(F(d, 10 ** (-decimals - k)))
    ip, fp = divmod(n, 10**decimals)
    s = str(ip) + ("." + str(fp).rjust(decimals, "0") if decimals > 0 else "")
    return ("-" if neg else "") + s


_DIGITS18 = o._digits18


def _digits18_half_up(a):
    d, e = _DIGITS18(a)
    exact = a * F(10) ** (17 - e)
    if exact - int(exact) == F(1, 2):
        d = int(exact) + 1
    return d, e


def _set_code_last(self, c):
    self.code = c


def _acos_unstored(self, x):
    if x < -1 or x > 1:
        return o.OUT_OF_RANGE
    a = abs(x)
    s = o.store(self.lib.sqrt(o.ext(1 - o.ext(a * a))))
    if a > o.SEVEN_TENTHS:
        r = o.ext(o.HALF_PI_EXT - self.lib.atan(o.ext(s / a)))
    else:
        r = self.lib.atan(o.ext(a / s))
    r = -r if x < 0 else r
    return o.store(o.ext(o.HALF_PI_EXT - r))


def _sinh_no_rational(orig):
    def sinh(self, x):
        if 0 < abs(x) <= F(1, 2):
            a = abs(x)
            r = o.store(o.ext(o.ext(self.lib.exp(a) - self.lib.exp(-a)) / 2))
            return -r if x < 0 else r
        return orig(self, x)
    return sinh


def _tanh_pm1(orig):
    def tanh(self, x):
        if abs(x) > 21:
            return F(1) if x > 0 else F(-1)
        return orig(self, x)
    return tanh


def _round_half_away(self, x):
    n = o.trunc(abs(x) + F(1, 2)) * (1 if x >= 0 else -1)
    if not o.INT32_MIN <= n <= o.INT32_MAX:
        raise o.RunError("invalid")
    return o.store(F(n))


def _power_once(v, n):
    return F(1) if n <= 0 else o.store(o.ext(v**n) if abs(v) < 4 or n < 200 else v**n)


def _real_to_text_1e37(orig):
    def r2t(x):
        if F(10) ** 36 <= abs(x) < F(10) ** 37:
            s = o._fixed(x, 15)
            s = s.rstrip("0").rstrip(".") if "." in s else s
            return s
        return orig(x)
    return r2t


def _no_minus_zero(orig):
    def r2t(x):
        s = orig(x)
        return "0" if s == "-0" else s
    return r2t


def _prepare_no_cut(text):
    t = "".join(chr(ord(c) - 32) if "a" <= c <= "z" else c for c in text)
    t = t.replace(" ", "")
    while "**" in t:
        i = t.index("**")
        t = t[:i] + "^" + t[i + 2:]
    return t


def _prepare_tab_blank(orig):
    def prep(text):
        return orig(text.replace("\t", " "))
    return prep


def _evaluate_limit_255(orig):
    def evaluate(text, offsets=None, limit=None):
        return orig(text, offsets, 255)
    return evaluate


def _evaluate_code2_long(orig):
    def evaluate(text, offsets=None, limit=None):
        t = o.prepare(text)
        if t and o.parens_balanced(t) and len(o.add_parentheses(t)) > 255:
            return None, 2, o.Library(offsets)
        return orig(text, offsets, limit)
    return evaluate


def _fact_floor(orig):
    def fact(self, x):
        if x < 0 and x != int(x):
            x = F(o.trunc(x) - 1)
        return orig(self, x)
    return fact


MUTANTS = [
    ("no 64-bit rounding before the store", lambda: patched(o, "ext", _ext_wide)),
    ("store rounds halves to even", lambda: patched(o, "store", _store_mode(ties_away=False))),
    ("store truncates", lambda: patched(o, "store", _store_mode(truncate=True))),
    ("15-decimal cut rounds halves to even", lambda: patched(o, "_fixed", _fixed_cut_even)),
    ("18-digit conversion rounds halves up", lambda: patched(o, "_digits18", _digits18_half_up)),
    ("a later result code replaces the first", lambda: patched(o._Reader, "set_code",
                                                              _set_code_last)),
    ("input not cut to 255 characters", lambda: patched(o, "prepare", _prepare_no_cut)),
    ("bracketed text cut to 255 characters", lambda: patched(o, "evaluate",
                                                             _evaluate_limit_255(o.evaluate))),
    ("long bracketed text gives code 2", lambda: patched(o, "evaluate",
                                                         _evaluate_code2_long(o.evaluate))),
    ("ACOS without storing ASIN first", lambda: patched(o.Functions, "ACOS", _acos_unstored)),
    ("SINH by exponentials also below 0.5", lambda: patched(o.Functions, "SINH",
                                                            _sinh_no_rational(o.Functions.SINH))),
    ("TANH beyond 21 gives +-1", lambda: patched(o.Functions, "TANH",
                                                 _tanh_pm1(o.Functions.TANH))),
    ("ROUND halves away from zero", lambda: patched(o.Functions, "ROUND", _round_half_away)),
    ("^ rounded once instead of per product", lambda: patched(o, "power", _power_once)),
    ("exponent form only from 10^37", lambda: patched(o, "real_to_text",
                                                      _real_to_text_1e37(o.real_to_text))),
    ("no '-0' for tiny negatives", lambda: patched(o, "real_to_text",
                                                   _no_minus_zero(o.real_to_text))),
    ("tab counted as a blank", lambda: patched(o, "prepare", _prepare_tab_blank(o.prepare))),
    ("FACT floors negative arguments", lambda: patched(o.Functions, "FACT",
                                                       _fact_floor(o.Functions.FACT))),
    ("pi/2 of the 6-byte PI inside ASIN", lambda: patched(o, "HALF_PI_EXT", o.PI_R6 / 2)),
]


def main():
    args = difftest.arguments()
    cmd, env = difftest.zcalc_command(args)
    cache = {}

    def zrun(lines):
        key = tuple(lines)
        if key not in cache:
            cache[key] = difftest.run_zcalc(cmd, env, lines, args.timeout)
        return cache[key]

    base, _ = difftest.check(zrun, args.seed, args.count, log=lambda *_: None)
    print(f"unbent model: {len(base)} problems")
    missed = 0
    for name, make in MUTANTS:
        with make():
            try:
                failures, _ = difftest.check(zrun, args.seed, args.count, log=lambda *_: None)
            except Exception as err:  # a mutant that breaks the model counts as noticed
                failures = [f"model raised {err!r}"]
        extra = len(failures) - len(base)
        first = next((f for f in failures if f not in base), "")
        print(f"{'caught' if extra > 0 else 'MISSED'}  {name}: {extra} problems  {first[:110]}")
        missed += extra <= 0
    print(f"{len(MUTANTS) - missed} of {len(MUTANTS)} mutants caught")
    return 1 if missed or base else 0


if __name__ == "__main__":
    sys.exit(main())
