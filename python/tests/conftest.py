"""What the tests of vorna_math share: the C library called one element at a
time through ctypes, the inputs, and a recorder of NumPy's floating-point
errors.

The reference results come from the shared library built from the same tree
(libvorna_math_c99.so), loaded with ctypes and called once per element with
errno cleared before the call: a path that shares nothing with the ufunc
machinery but the library's code. VORNA_MATH_SHARED_LIBRARY names it; without
it the tests look in ../build/ and build-pyshared/ of the repository and are
skipped when neither has one (scripts/stages/60-python.sh always sets it).
"""
import contextlib
import ctypes
import errno
import math
import os
import sys

import numpy as np
import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

ONE_ARG = ["acosh", "asinh", "atanh", "cbrt", "erf", "erfc", "expm1", "lgamma", "llround",
           "log1p", "lround", "round", "tgamma", "trunc"]
TWO_ARG = ["copysign", "fmax", "fmin", "hypot", "nextafter", "nexttoward"]
ALL = ONE_ARG + TWO_ARG
INTEGER_RESULT = {"lround", "llround"}
ROUNDING = {"round", "trunc", "lround", "llround"}
DBL_MIN = np.finfo(np.float64).tiny


def shared_library_path():
    given = os.environ.get("VORNA_MATH_SHARED_LIBRARY")
    if given:
        if not os.path.exists(given):
            raise RuntimeError("VORNA_MATH_SHARED_LIBRARY=%s does not exist" % given)
        return given
    for d in ("build", "build-pyshared"):
        p = os.path.join(ROOT, d, "libvorna_math_c99.so")
        if os.path.exists(p):
            return p
    return None


class CExports:
    """The exports through ctypes, one call per element."""

    def __init__(self, path):
        self.lib = ctypes.CDLL(path, use_errno=True)

    def function(self, name):
        f = getattr(self.lib, "vorna_" + name)
        d, ld = ctypes.c_double, ctypes.c_longdouble
        f.argtypes = {"nexttoward": [d, ld]}.get(name, [d, d] if name in TWO_ARG else [d])
        f.restype = {"lround": ctypes.c_long, "llround": ctypes.c_longlong}.get(name, d)
        return f

    def call(self, name, x, y=None):
        """Results and errno of the export on every element: (array, {i: errno})."""
        f = self.function(name)
        n = len(x)
        out = np.empty(n, np.int64 if name in INTEGER_RESULT else np.float64)
        errs = {}
        set_errno, get_errno = ctypes.set_errno, ctypes.get_errno
        xs = x.tolist()  # Python floats hold the doubles' bits exactly
        if name == "nexttoward":
            # Each long double is passed from its own 16 bytes, so that no
            # conversion through a Python float loses its low bits.
            y = np.ascontiguousarray(y, np.longdouble)
            ys = [ctypes.c_longdouble.from_buffer(y, 16 * i) for i in range(n)]
        elif y is not None:
            ys = y.tolist()
        for i in range(n):
            set_errno(0)
            out[i] = f(xs[i]) if y is None else f(xs[i], ys[i])
            e = get_errno()
            if e:
                errs[i] = e
        return out, errs


@pytest.fixture(scope="session")
def c_exports():
    path = shared_library_path()
    if path is None:
        pytest.skip("no libvorna_math_c99.so: set VORNA_MATH_SHARED_LIBRARY")
    return CExports(path)


def expected_kind(name, err, result):
    """The NumPy error the documented mapping gives to one call's errno."""
    if err == errno.EDOM or name in ROUNDING:
        return "invalid"
    assert err == errno.ERANGE, "the library sets EDOM or ERANGE only, not %d" % err
    r = float(result)
    if math.isnan(r):
        return "invalid"
    if math.isinf(r):
        return "overflow"
    if abs(r) < DBL_MIN:
        return "underflow"
    return "invalid"


@contextlib.contextmanager
def recorded_errors():
    """NumPy's floating-point errors of the calls inside, as a set of kinds."""
    seen = set()

    def record(kind, flag):
        seen.add(kind.split(" ")[0])

    with np.errstate(all="call", call=record):
        yield seen


# ---- inputs ---------------------------------------------------------------

def from_bits(u):
    return np.asarray(u, np.uint64).view(np.float64)


def bits(a):
    a = np.asarray(a)
    return a.view(np.uint64 if a.dtype == np.float64 else np.int64)


def special_doubles():
    f = np.finfo(np.float64)
    vals = [0.0, np.inf, np.nan, f.tiny, f.max, 5e-324, f.tiny - 5e-324, 1.0, 0.5, 2.0, 1.5,
            2.5, 3.5, 1e-300, 1e300, math.pi, math.e, 0.1]
    vals += [float(k) for k in range(-30, 31)] + [k + 0.5 for k in range(-12, 12)]
    out = [v for x in vals for v in (x, -x)]
    # NaNs with other payloads and signs, the signalling pattern among them.
    out += list(from_bits([0x7ff0000000000001, 0xfff8000000000000, 0x7ff4000000000000,
                           0x7fffffffffffffff, 0xfff0000000000001]))
    return np.array(out, np.float64)


# Where the kernels change method, declare an error or saturate (the digest
# set's list): each one, both signs and 24 ulps either side.
THRESHOLDS = [2.0**-63, 3.2927225399135962e-10, 1.8145860519450700e-05, 1e-10, 0.5, 1.5, 2.5,
              4.5, 5.80000019073486328125, 26.55, 27.23, 27.5, 28.0, 1.0, 2.0, 3.0, 15.0, 20.0,
              100.0, 170.0, 171.0, 171.61447887182297, 171.62, 709.782712893384, 11356.0,
              3.04e9, 2.0**31, 2.55e305, 2.5563e305, 2.0**52, 2.0**53, 2.0**63, 2.0**-968,
              2.0**-1022, 2.0**-916, 2.0**-26, 2.0**-52, 2.0**-53, 1.4616321449683622, 0.75,
              1.25, 1.75, 2.25, 4.25, 5.25, float.fromhex("0x1.fffffffffffffp-1"), 2.0**-1020,
              2.0**1023, 2.0**-1074, 2.0**62, 9.223372036854775e18]


def neighbours(values, reach):
    b = np.asarray(values, np.float64).view(np.int64)
    b = np.concatenate([b, b ^ np.int64(-2**63)])
    steps = np.arange(-reach, reach + 1, dtype=np.int64)
    out = (b[:, None] + steps[None, :]).ravel().view(np.float64)
    return out[~np.isnan(out)]


def random_doubles(rng, n, lo, hi):
    """Doubles of either sign whose biased exponent field lies in [lo, hi]."""
    field = rng.integers(lo, hi + 1, n, dtype=np.uint64)
    mant = rng.integers(0, 2**52, n, dtype=np.uint64)
    sign = rng.integers(0, 2, n, dtype=np.uint64) << np.uint64(63)
    return from_bits(sign | (field << np.uint64(52)) | mant)


N_INPUTS = 1 << 20


def one_argument_inputs(n=N_INPUTS, seed=1):
    """Special values, thresholds, powers of two, then random: half in the
    range where the approximations change (2^-40 to 2^14), a tenth near and
    below the smallest normal value, the rest uniform bit patterns."""
    rng = np.random.default_rng(seed)
    powers = neighbours(2.0 ** np.arange(-1074, 1024, dtype=np.float64), 2)
    fixed = np.concatenate([special_doubles(), neighbours(THRESHOLDS, 24), powers])
    left = n - len(fixed)
    parts = [fixed, random_doubles(rng, left // 2, 1023 - 40, 1023 + 14),
             random_doubles(rng, left // 10, 0, 60)]
    rest = n - sum(len(p) for p in parts)
    parts.append(from_bits(rng.integers(0, 2**64, rest, dtype=np.uint64)))
    return np.concatenate(parts)


def directions_near(y, rng):
    """y widened to long double with random bits below the double's 53, so
    that it lies between y and a neighbour (NaN and infinities kept)."""
    w = np.asarray(y, np.float64).astype(np.longdouble)
    words = w.view(np.uint64).reshape(-1, 2)
    finite = np.isfinite(y) & (y != 0)
    noise = rng.integers(0, 0x800, len(y), dtype=np.uint64)
    words[finite, 0] |= noise[finite]
    return w


def special_directions():
    out = [np.longdouble(v) for v in special_doubles()]
    ldf = np.finfo(np.longdouble)
    extras = [np.longdouble(1) + np.longdouble(2.0**-60), np.longdouble(1) - np.longdouble(2.0**-64),
              np.longdouble(2.0**-1074) / 2, np.longdouble(2.0**-1074) / 64,
              np.longdouble("1e-4000"), np.longdouble("1e4000"), ldf.max, ldf.tiny,
              ldf.smallest_subnormal, np.longdouble(2.0**1023) * 2,
              np.longdouble(2.0**-1022) - np.longdouble(2.0**-1074) / 2**26]
    for v in extras:
        out += [v, -v]
    return np.array(out, np.longdouble)


def odd_long_doubles(rng, n):
    """Random 80-bit patterns, the encodings the x87 unit calls unnormals,
    pseudo-denormals and pseudo-NaNs among them."""
    w = np.zeros(n, np.longdouble)
    words = w.view(np.uint64).reshape(-1, 2)
    words[:, 0] = rng.integers(0, 2**64, n, dtype=np.uint64)
    words[:, 1] = rng.integers(0, 2**16, n, dtype=np.uint64)
    return w


def two_argument_inputs(n=N_INPUTS, seed=2):
    """Pairs (x, y, direction): specials by specials, neighbouring pairs
    (equal, one step apart, opposite signs), then random pairs in the
    working range, near the subnormals and as bit patterns; the direction
    is nexttoward's long double second argument."""
    rng = np.random.default_rng(seed)
    s = special_doubles()
    dirs = special_directions()
    xs = np.repeat(s, len(s))
    ys = np.tile(s, len(s))
    ds = ys.astype(np.longdouble)
    k = np.arange(len(xs))
    pick = k % 3 == 0
    ds[pick] = dirs[k[pick] % len(dirs)]
    x_parts, y_parts, d_parts = [xs], [ys], [ds]
    m = n // 16
    x = np.where(np.arange(m) % 2 == 1, random_doubles(rng, m, 0, 80),
                 random_doubles(rng, m, 1023 - 40, 1023 + 14))
    r = rng.integers(0, 3, m)
    step = rng.integers(0, 16, m).astype(np.int64)
    y = np.where(r == 0, x, np.where(r == 1, (x.view(np.int64) + step).view(np.float64), -x))
    x_parts.append(x), y_parts.append(y), d_parts.append(directions_near(y, rng))
    left = n - sum(len(p) for p in x_parts)
    spans = [((1023 - 40, 1023 + 14), (1023 - 60, 1023 + 30), left // 2),
             ((0, 60), (0, 60), left // 10)]
    for xr, yr, c in spans:
        x, y = random_doubles(rng, c, *xr), random_doubles(rng, c, *yr)
        x_parts.append(x), y_parts.append(y), d_parts.append(directions_near(y, rng))
    rest = n - sum(len(p) for p in x_parts)
    odd = rest // 8
    x = from_bits(rng.integers(0, 2**64, rest, dtype=np.uint64))
    y = from_bits(rng.integers(0, 2**64, rest, dtype=np.uint64))
    d = directions_near(y, rng)
    d[:odd] = odd_long_doubles(rng, odd)
    x_parts.append(x), y_parts.append(y), d_parts.append(d)
    return np.concatenate(x_parts), np.concatenate(y_parts), np.concatenate(d_parts)


@pytest.fixture(scope="session")
def one_arg_inputs():
    return one_argument_inputs()


@pytest.fixture(scope="session")
def two_arg_inputs():
    # Widening a signalling NaN to long double raises "invalid"; the
    # pattern it gives is the input wanted.
    with np.errstate(invalid="ignore"):
        return two_argument_inputs()


sys.path.insert(0, HERE)


@pytest.fixture(autouse=True)
def numpy_error_state():
    """Each test starts from NumPy's default error handling."""
    old = np.seterr(all="warn", under="ignore")
    yield
    np.seterr(**old)
