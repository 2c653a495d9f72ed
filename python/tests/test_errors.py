"""Each kind of error under each np.errstate mode: ignored it leaves the
library's fallback value and no warning, warned it is a RuntimeWarning,
raised a FloatingPointError, called it reaches the callback; each message
names the kind."""
import math
import warnings

import numpy as np
import pytest

import vorna_math as vm

MAX = np.finfo(np.float64).max
I64_MIN, I64_MAX = -2**63, 2**63 - 1

# (ufunc, arguments, NumPy error, the documented fallback value)
CASES = [
    ("acosh", (0.5,), "invalid", math.nan),             # EDOM
    ("atanh", (2.0,), "invalid", math.nan),             # EDOM
    ("tgamma", (-3.0,), "invalid", math.nan),           # EDOM, a pole
    ("lgamma", (0.0,), "invalid", math.nan),            # EDOM, a pole
    ("nextafter", (math.nan, 1.0), "invalid", math.nan),  # EDOM
    ("erf", (math.nan,), "invalid", math.nan),          # ERANGE with a NaN
    ("round", (math.inf,), "invalid", MAX),             # ERANGE of the rounding functions
    ("trunc", (math.nan,), "invalid", -MAX),
    ("lround", (1e19,), "invalid", I64_MAX),
    ("llround", (math.nan,), "invalid", I64_MIN),
    ("expm1", (710.0,), "overflow", math.inf),          # ERANGE, infinite result
    ("tgamma", (172.0,), "overflow", math.inf),
    ("atanh", (-1.0,), "overflow", -math.inf),
    ("log1p", (-1.0,), "overflow", -math.inf),
    ("hypot", (math.inf, math.nan), "overflow", math.inf),
    ("nextafter", (MAX, math.inf), "overflow", math.inf),
    ("nexttoward", (MAX, np.longdouble("1e400")), "overflow", math.inf),
    ("erfc", (27.5,), "underflow", 0.0),                # ERANGE, zero result
    ("erfc", (27.0,), "underflow", None),               # ERANGE, subnormal result
    ("expm1", (1e-310,), "underflow", 1e-310),
    ("tgamma", (-180.5,), "underflow", None),
    # The float32 and long double loops, with their own type's limits.
    ("tgamma", (np.float32(36.0),), "overflow", math.inf),
    ("erfc", (np.float32(11.0),), "underflow", 0.0),
    ("lround", (np.float32(1e19),), "invalid", I64_MAX),
    ("acosh", (np.float32(0.5),), "invalid", math.nan),
    ("expm1", (np.longdouble(12000),), "overflow", math.inf),
    ("tgamma", (np.longdouble(-3.0),), "invalid", math.nan),
    ("erfc", (np.longdouble(108),), "underflow", 0.0),
]
IDS = ["%s%r-%s" % (n, a, k) for n, a, k, _ in CASES]
KEYWORD = {"invalid": "invalid", "overflow": "over", "underflow": "under"}


def check_value(name, r, fallback):
    if fallback is None:  # a subnormal or zero result
        assert abs(float(r)) < np.finfo(np.float64).tiny
    elif isinstance(fallback, float) and math.isnan(fallback):
        assert math.isnan(r)
    else:
        assert r == fallback and np.signbit(r) == np.signbit(fallback)


@pytest.mark.parametrize("name,args,kind,fallback", CASES, ids=IDS)
def test_ignore_leaves_the_fallback_silently(name, args, kind, fallback):
    f = getattr(vm, name)
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        with np.errstate(all="ignore"):
            r = f(*args)
    check_value(name, r, fallback)
    # Among ordinary elements, the bad one alone keeps its fallback.
    arr = [np.array([a, a, a], dtype=np.longdouble if i and name == "nexttoward" else None)
           for i, a in enumerate(args)]
    for a in arr:
        a[0] = a[2] = 1.0 if name not in ("acosh",) else 2.0
    with np.errstate(all="ignore"):
        rs = f(*arr)
    check_value(name, rs[1], fallback)


@pytest.mark.parametrize("name,args,kind,fallback", CASES, ids=IDS)
def test_warn_raise_and_call_name_the_kind(name, args, kind, fallback):
    f = getattr(vm, name)
    with np.errstate(all="warn"):
        with pytest.warns(RuntimeWarning, match=kind) as record:
            r = f(*args)
    assert len(record) == 1
    check_value(name, r, fallback)

    with np.errstate(all="raise"):
        with pytest.raises(FloatingPointError, match=kind):
            f(*args)
    # The mode of the kind that occurred decides, not those of the others.
    others = [v for k, v in KEYWORD.items() if k != kind]
    with np.errstate(divide="ignore", **{KEYWORD[kind]: "raise"}, **dict.fromkeys(others, "ignore")):
        with pytest.raises(FloatingPointError, match=kind):
            f(*args)
    with np.errstate(divide="raise", **{KEYWORD[kind]: "ignore"}, **dict.fromkeys(others, "raise")):
        f(*args)

    seen = []
    with np.errstate(all="call", call=lambda msg, flag: seen.append(msg)):
        f(*args)
    assert seen and all(kind in m for m in seen) and len(seen) == 1


def test_seterr_applies_as_for_numpys_own_ufuncs():
    old = np.seterr(all="raise")
    try:
        with pytest.raises(FloatingPointError, match="overflow"):
            vm.expm1(np.array([1.0, 800.0]))
        vm.expm1(np.array([1.0, 700.0]))  # elements without an error raise nothing
    finally:
        np.seterr(**old)


def test_errors_of_a_whole_array_are_each_kind_once():
    x = np.array([0.5, 800.0, 1e-310, -5.0, 2.0])
    seen = []
    with np.errstate(all="call", call=lambda msg, flag: seen.append(msg.split(" ")[0])):
        vm.expm1(x)
        vm.acosh(x)
    assert sorted(seen) == ["invalid", "overflow", "underflow"]
