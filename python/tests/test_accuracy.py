"""Accuracy on a sample against mpmath at 256 bits: every result of each
ufunc stays within the tolerance the C library's accuracy tests declare for
that function (the regions of its row in support/export_catalogue.hpp, the
one source of those limits: the largest error measured over their sweeps
plus a small margin, in ulps, with an absolute part where a result is a
small difference of larger terms). The largest error found is reported
beside the limit."""
import math
import os
import re

import mpmath
import numpy as np
import pytest

import vorna_math as vm
from conftest import ROOT

CATALOGUE = os.path.join(ROOT, "support", "export_catalogue.hpp")


def declared_limits():
    """Per export, the largest ulps and the largest absolute part of its regions.

    A row of the catalogue begins with row{"name", ...; each region is written
    {"method", x_in(...) or abs_x_in(...) or everywhere(), ulps, absolute, "why", ...}.
    """
    with open(CATALOGUE, encoding="utf-8") as f:
        text = f.read()
    starts = [(m.start(), m.group(1)) for m in re.finditer(r'\brow\{\s*"(\w+)"', text)]
    region = re.compile(r'\{(?:\s*"(?:[^"\\]|\\.)*")+,\s*'
                        r"(?:(?:abs_)?x_in\('.',[^;]*?'.'\)|everywhere\(\)),\s*"
                        r"([0-9.]+),\s*([0-9.e+-]+),")
    limits = {}
    for m in region.finditer(text):
        name = [n for at, n in starts if at < m.start()][-1]
        ulps, absolute = limits.get(name, (0.0, 0.0))
        limits[name] = (max(ulps, float(m.group(1))), max(absolute, float(m.group(2))))
    return limits


def ulp_error(r, exact):
    """|r - f(x)| in units of the last place of the exact value's binade."""
    if mpmath.isinf(exact) or mpmath.isnan(exact):
        return 0.0 if r == float(exact) or (math.isnan(r) and mpmath.isnan(exact)) else math.inf
    if math.isinf(r) or math.isnan(r):
        return math.inf
    e = mpmath.floor(mpmath.log(abs(exact), 2)) if exact != 0 else -1074
    ulp = mpmath.mpf(2) ** max(int(e) - 52, -1074)
    return float(abs(mpmath.mpf(r) - exact) / ulp)


def ulp_of(exact):
    e = mpmath.floor(mpmath.log(abs(exact), 2)) if exact != 0 else -1074
    return float(mpmath.mpf(2) ** max(int(e) - 52, -1074))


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


@pytest.mark.parametrize("name", sorted(EXACT) + ["hypot"])
def test_sample_within_the_declared_tolerance(name):
    limits = declared_limits()
    assert name in limits, "support/export_catalogue.hpp declares nothing for %s" % name
    ulps, absolute = limits[name]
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
    beyond = []
    with mpmath.workprec(256):
        for i in range(len(got)):
            r, e = float(got[i]), exact(i)
            err = ulp_error(r, e)
            if err > worst[0]:
                worst = (err, i)
            # ulps of the exact value plus the absolute part, as the C tests allow.
            if err > ulps and not (math.isfinite(err) and
                                   float(abs(mpmath.mpf(r) - e)) <= ulps * ulp_of(e) + absolute):
                beyond.append((err, i))
    assert not beyond, "%s: %d results beyond %.3f ulp + %g, the worst %.3f ulp at %r" % (
        name, len(beyond), ulps, absolute, max(beyond)[0], x[max(beyond)[1]])
    # The error is measured, not vacuous: results are not all exact.
    assert worst[0] > 0
