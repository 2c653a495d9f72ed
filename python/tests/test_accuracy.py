"""Accuracy on a sample against mpmath at 256 bits: the largest error of each
ufunc stays within the largest error of the C library's accuracy table
(docs/accuracy.md), which is measured against MPFR on 10^6 inputs and the
kernels' thresholds."""
import math
import os
import re

import mpmath
import numpy as np
import pytest

import vorna_math as vm
from conftest import ROOT

ACCURACY_MD = os.path.join(ROOT, "docs", "accuracy.md")


def documented_maxima():
    with open(ACCURACY_MD, encoding="utf-8") as f:
        text = f.read()
    return {m.group(1): float(m.group(2))
            for m in re.finditer(r"^\| (\w+) +\| ([0-9.]+) \| (?:sample|thresholds|hard cases)",
                                 text, re.M)}


def ulp_error(r, exact):
    """|r - f(x)| in units of the last place of the exact value's binade."""
    if mpmath.isinf(exact) or mpmath.isnan(exact):
        return 0.0 if r == float(exact) or (math.isnan(r) and mpmath.isnan(exact)) else math.inf
    if math.isinf(r) or math.isnan(r):
        return math.inf
    e = mpmath.floor(mpmath.log(abs(exact), 2)) if exact != 0 else -1074
    ulp = mpmath.mpf(2) ** max(int(e) - 52, -1074)
    return float(abs(mpmath.mpf(r) - exact) / ulp)


def log_uniform(rng, n, lo, hi, signed=False):
    v = np.exp(rng.uniform(math.log(lo), math.log(hi), n))
    return v * rng.choice([-1.0, 1.0], n) if signed else v


def sample(name, rng, n=4000):
    """Half uniform in value over the range that matters, half log-uniform."""
    h = n // 2
    draw = {
        "acosh": lambda: np.r_[rng.uniform(1, 4, h), log_uniform(rng, h, 1, 1e300)],
        "asinh": lambda: np.r_[rng.uniform(-4, 4, h), log_uniform(rng, h, 1e-300, 1e300, True)],
        "atanh": lambda: np.r_[rng.uniform(-1, 1, h), log_uniform(rng, h, 1e-300, 0.99, True)],
        "cbrt": lambda: np.r_[rng.uniform(-10, 10, h), log_uniform(rng, h, 1e-300, 1e300, True)],
        "erf": lambda: np.r_[rng.uniform(-6, 6, h), log_uniform(rng, h, 1e-300, 6, True)],
        "erfc": lambda: np.r_[rng.uniform(-6, 27, h), log_uniform(rng, h, 1e-300, 27, True)],
        "expm1": lambda: np.r_[rng.uniform(-40, 709, h), log_uniform(rng, h, 1e-300, 1, True)],
        "log1p": lambda: np.r_[rng.uniform(-1, 4, h), log_uniform(rng, h, 1e-300, 1e300)],
        "tgamma": lambda: np.r_[rng.uniform(-170, 171, h), log_uniform(rng, h, 1e-300, 171)],
        "lgamma": lambda: np.r_[rng.uniform(-60, 60, h), log_uniform(rng, h, 1e-300, 1e300)],
    }[name]
    return draw()


EXACT = {
    "acosh": mpmath.acosh, "asinh": mpmath.asinh, "atanh": mpmath.atanh, "cbrt": lambda x: mpmath.sign(x) * mpmath.cbrt(abs(x)),
    "erf": mpmath.erf, "erfc": mpmath.erfc, "expm1": mpmath.expm1, "log1p": mpmath.log1p,
    "tgamma": mpmath.gamma, "lgamma": lambda x: mpmath.log(abs(mpmath.gamma(x))),
}


# This sample finds hypot 1.931 ulp off at (0x1.bce49d32d0822p-177,
# 0x1.f01b8bf77aaffp-156), above the table's largest error, 1.883: arguments
# 2^21 apart in magnitude. The ufunc has the C export's bits there (the
# element-by-element test), so the table, or hypot, is what needs the change;
# strict, so that the mark goes once either has.
HYPOT_ABOVE_TABLE = pytest.mark.xfail(
    strict=True, reason="the library's hypot exceeds docs/accuracy.md's 1.883 ulp (1.931)")


@pytest.mark.parametrize("name", sorted(EXACT) + [pytest.param("hypot", marks=HYPOT_ABOVE_TABLE)])
def test_sample_within_the_accuracy_table(name):
    table = documented_maxima()
    assert name in table, "docs/accuracy.md has no row for %s" % name
    rng = np.random.default_rng(sum(map(ord, name)))
    if name == "hypot":
        x = log_uniform(rng, 4000, 1e-280, 1e280, True)
        y = x * log_uniform(rng, 4000, 1e-20, 1e20, True)
        got = vm.hypot(x, y)
        exact = lambda i: mpmath.hypot(x[i], y[i])
    else:
        x = sample(name, rng)
        x = x[~((x <= 0) & (x == np.round(x)))] if name in ("tgamma", "lgamma") else x
        with np.errstate(all="ignore"):
            got = getattr(vm, name)(x)
        exact = lambda i: EXACT[name](mpmath.mpf(x[i]))
    worst = (0.0, None)
    with mpmath.workprec(256):
        for i in range(len(got)):
            err = ulp_error(float(got[i]), exact(i))
            if err > worst[0]:
                worst = (err, i)
    # The table gives three decimals: 0.500 stands for anything below 0.5005.
    assert worst[0] < table[name] + 0.0005, "%s: %.3f ulp at %r, the table says at most %.3f" % (
        name, worst[0], x[worst[1]], table[name])
    # The error is measured, not vacuous: results are not all exact.
    assert worst[0] > 0
