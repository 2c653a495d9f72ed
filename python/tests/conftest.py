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
# lgamma_r: one argument, two outputs (log|gamma| and the sign of gamma).
TWO_OUTPUTS = ["lgamma_r"]
TWO_ARG = ["copysign", "fmax", "fmin", "hypot", "nextafter", "nexttoward"]
ALL = ONE_ARG + TWO_ARG + TWO_OUTPUTS
INTEGER_RESULT = {"lround", "llround"}
ROUNDING = {"round", "trunc", "lround", "llround"}
DBL_MIN = np.finfo(np.float64).tiny
# The three loops of every ufunc, by the NumPy type of their (first) input.
DTYPES = [np.float32, np.float64, np.longdouble]
DTYPE_IDS = ["float32", "float64", "longdouble"]


def export_name(name, dtype):
    """The C export a ufunc's loop of `dtype` calls: erff, erf, erfl; the
    sign-giving lgamma is lgammaf_r, lgamma_r, lgammal_r."""
    suffix = {np.float32: "f", np.float64: "", np.longdouble: "l"}[np.dtype(dtype).type]
    if name == "lgamma_r":
        return "lgamma" + suffix + "_r"
    return name + suffix


class _LongDouble(ctypes.c_longdouble):
    """A long double result kept as ctypes' object, not converted to a
    Python float (which would drop its low bits)."""


class _Float(ctypes.c_float):
    """A float result kept as ctypes' object: widened to a Python float, a
    signalling NaN would come back quiet."""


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

    def function(self, name, dtype=np.float64):
        t = np.dtype(dtype).type
        f = getattr(self.lib, "vorna_" + export_name(name, t))
        real = {np.float32: ctypes.c_float, np.float64: ctypes.c_double,
                np.longdouble: ctypes.c_longdouble}[t]
        ld = ctypes.c_longdouble
        if name == "nexttoward":
            f.argtypes = [real, ld]
        elif name == "lgamma_r":
            f.argtypes = [real, ctypes.POINTER(ctypes.c_int)]
        else:
            f.argtypes = [real, real] if name in TWO_ARG else [real]
        f.restype = {"lround": ctypes.c_long, "llround": ctypes.c_longlong}.get(
            name, {np.longdouble: _LongDouble, np.float32: _Float}.get(t, real))
        return f

    @staticmethod
    def _arguments(a, ctype):
        """The elements as ctypes arguments with every bit: Python floats
        hold the doubles exactly; each float and long double is passed from
        its own bytes."""
        if ctype is np.longdouble:
            a = np.ascontiguousarray(a, np.longdouble)
            return [ctypes.c_longdouble.from_buffer(a, 16 * i) for i in range(len(a))]
        if ctype is np.float32:
            # Through a Python float a signalling NaN would come back quiet.
            a = np.ascontiguousarray(a, np.float32)
            return [ctypes.c_float.from_buffer(a, 4 * i) for i in range(len(a))]
        return a.tolist()

    def call(self, name, x, y=None, dtype=np.float64):
        """Results and errno of the export on every element: (array, {i:
        errno}); for lgamma_r ((values, signs), {i: errno})."""
        t = np.dtype(dtype).type
        f = self.function(name, t)
        n = len(x)
        out = np.empty(n, np.int64 if name in INTEGER_RESULT else t)
        errs = {}
        set_errno, get_errno = ctypes.set_errno, ctypes.get_errno
        xs = self._arguments(np.asarray(x, t), t)
        if y is not None:
            ys = self._arguments(np.asarray(y, np.longdouble if name == "nexttoward" else t),
                                 np.longdouble if name == "nexttoward" else t)
        if t is not np.float64 and name not in INTEGER_RESULT:
            raw = out.view(np.uint8).reshape(n, -1)
            width = 10 if t is np.longdouble else 4

            def store(i, r):
                raw[i, :width] = np.frombuffer(bytes(r)[:width], np.uint8)
        else:
            def store(i, r):
                out[i] = r
        if name == "lgamma_r":
            signs = np.empty(n, np.int32)
            g = ctypes.c_int()
            ref = ctypes.byref(g)
            for i in range(n):
                set_errno(0)
                g.value = 0
                store(i, f(xs[i], ref))
                signs[i] = g.value
                e = get_errno()
                if e:
                    errs[i] = e
            return (out, signs), errs
        for i in range(n):
            set_errno(0)
            store(i, f(xs[i]) if y is None else f(xs[i], ys[i]))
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


def expected_kind(name, err, result, dtype=np.float64):
    """The NumPy error the documented mapping gives to one call's errno, for
    a result of type `dtype`."""
    if err == errno.EDOM or name in ROUNDING:
        return "invalid"
    assert err == errno.ERANGE, "the library sets EDOM or ERANGE only, not %d" % err
    r = np.longdouble(result)
    if np.isnan(r):
        return "invalid"
    if np.isinf(r):
        return "overflow"
    if abs(r) < np.finfo(dtype).tiny:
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
    """The bit patterns of an array, as integers: a long double's ten bytes
    of value (its six bytes of padding are not part of it)."""
    a = np.asarray(a)
    if a.dtype == np.longdouble:
        w = np.ascontiguousarray(a).reshape(-1).view(np.uint64).reshape(-1, 2)
        pattern = w[:, 0].astype(object) | ((w[:, 1] & np.uint64(0xffff)).astype(object) << 64)
        return pattern.reshape(a.shape)
    if a.dtype == np.float32:
        return a.view(np.uint32)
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


# Where the float forms saturate, overflow or underflow, beside the
# double thresholds (which, rounded to float, are thresholds of the float
# forms' long double kernels too).
FLOAT_THRESHOLDS = [35.04010009765625, 34.0, 10.0546875, 9.19, 88.72283935546875,
                    -87.33654785156, 3.9192059040069580078125, 4.0850e36, 2.0**-126,
                    2.0**-149, 2.0**23, 2.0**24, 2.0**31, -39.99, -41.9, 2.0**-12, 0.875]


def floats_from_bits(u):
    return np.asarray(u, np.uint32).view(np.float32)


def float_neighbours(values, reach):
    with np.errstate(all="ignore"):
        b = np.asarray(values, np.float64).astype(np.float32).view(np.int32)
    b = np.concatenate([b, b ^ np.int32(-2**31)])
    steps = np.arange(-reach, reach + 1, dtype=np.int32)
    out = (b[:, None] + steps[None, :]).ravel().view(np.float32)
    return out[~np.isnan(out)]


def random_floats(rng, n, lo, hi):
    """Floats of either sign whose biased exponent field lies in [lo, hi]."""
    field = rng.integers(lo, hi + 1, n, dtype=np.uint32)
    mant = rng.integers(0, 2**23, n, dtype=np.uint32)
    sign = rng.integers(0, 2, n, dtype=np.uint32) << np.uint32(31)
    return floats_from_bits(sign | (field << np.uint32(23)) | mant)


def one_argument_float_inputs(n=N_INPUTS, seed=3):
    """As one_argument_inputs, in float: specials, the thresholds of both
    types and every power of two with their neighbours, then random floats
    in the working range, near the subnormals and as bit patterns."""
    rng = np.random.default_rng(seed)
    with np.errstate(all="ignore"):
        special = special_doubles().astype(np.float32)
    powers = float_neighbours(2.0 ** np.arange(-149, 128, dtype=np.float64), 2)
    fixed = np.concatenate([special, float_neighbours(THRESHOLDS + FLOAT_THRESHOLDS, 24),
                            powers])
    left = n - len(fixed)
    parts = [fixed, random_floats(rng, left // 2, 127 - 40, 127 + 14),
             random_floats(rng, left // 10, 0, 30)]
    rest = n - sum(len(p) for p in parts)
    parts.append(floats_from_bits(rng.integers(0, 2**32, rest, dtype=np.uint32)))
    return np.concatenate(parts)


def random_long_doubles(rng, n, lo, hi):
    """Normal long doubles of either sign whose biased exponent lies in
    [lo, hi], with all 64 significand bits random below the explicit 1."""
    w = np.zeros(n, np.longdouble)
    words = w.view(np.uint64).reshape(-1, 2)
    words[:, 0] = rng.integers(0, 2**63, n, dtype=np.uint64) | np.uint64(2**63)
    sign = rng.integers(0, 2, n, dtype=np.uint64) << np.uint64(15)
    words[:, 1] = sign | rng.integers(lo, hi + 1, n, dtype=np.uint64)
    return w


def one_argument_long_double_inputs(n=N_INPUTS, seed=4):
    """The double inputs widened (half of them with random bits below the
    double's 53), the long double specials, random long doubles in the
    working range and over the whole exponent range, and raw 80-bit
    patterns (unnormals, pseudo-denormals and pseudo-NaNs among them)."""
    rng = np.random.default_rng(seed)
    d = one_argument_inputs(n // 2, seed)
    # Widening a signalling NaN raises "invalid"; the pattern it gives is
    # the input wanted.
    with np.errstate(invalid="ignore"):
        widened = directions_near(d, rng)
        special = special_directions()
    parts = [special, widened, random_long_doubles(rng, n // 4, 16383 - 40, 16383 + 14)]
    left = n - sum(len(p) for p in parts)
    parts.append(random_long_doubles(rng, left // 2, 1, 32766))
    parts.append(odd_long_doubles(rng, n - sum(len(p) for p in parts)))
    return np.concatenate(parts)


def two_argument_inputs_of(dtype, seed=5):
    """The pairs of two_argument_inputs in another type: rounded to float
    (with a quarter of them replaced by float bit patterns), or widened to
    long double with random low bits; the long double direction is kept."""
    rng = np.random.default_rng(seed)
    with np.errstate(invalid="ignore"):
        x, y, d = two_argument_inputs()
    if dtype is np.float32:
        with np.errstate(all="ignore"):
            x, y = x.astype(np.float32), y.astype(np.float32)
        q = len(x) // 4
        x[-q:] = floats_from_bits(rng.integers(0, 2**32, q, dtype=np.uint32))
        y[-q:] = floats_from_bits(rng.integers(0, 2**32, q, dtype=np.uint32))
        return x, y, d
    with np.errstate(invalid="ignore"):
        return directions_near(x, rng), directions_near(y, rng), d


@pytest.fixture(scope="session")
def one_arg_inputs():
    return one_argument_inputs()


@pytest.fixture(scope="session")
def two_arg_inputs():
    # Widening a signalling NaN to long double raises "invalid"; the
    # pattern it gives is the input wanted.
    with np.errstate(invalid="ignore"):
        return two_argument_inputs()


@pytest.fixture(scope="session")
def inputs_by_type(one_arg_inputs, two_arg_inputs):
    """(one-argument inputs, two-argument inputs) of each loop type, made
    on first use."""
    made = {}

    def get(dtype):
        t = np.dtype(dtype).type
        if t not in made:
            if t is np.float64:
                made[t] = (one_arg_inputs, two_arg_inputs)
            elif t is np.float32:
                made[t] = (one_argument_float_inputs(), two_argument_inputs_of(np.float32))
            else:
                made[t] = (one_argument_long_double_inputs(),
                           two_argument_inputs_of(np.longdouble))
        return made[t]
    return get


sys.path.insert(0, HERE)


@pytest.fixture(autouse=True)
def numpy_error_state():
    """Each test starts from NumPy's default error handling."""
    old = np.seterr(all="warn", under="ignore")
    yield
    np.seterr(**old)
