"""The ufuncs behave as NumPy users expect of a ufunc: broadcasting, out=,
where=, dtype=, casting, strides, 0-d and empty arrays, Python scalars,
reductions, __array_ufunc__ dispatch, and NumPy's TypeError for what has no
loop."""
import math

import numpy as np
import pytest
from hypothesis import given, settings
from hypothesis import strategies as st
from hypothesis.extra import numpy as hnp

import vorna_math as vm
from conftest import ALL, DTYPE_IDS, DTYPES, INTEGER_RESULT, ONE_ARG, TWO_ARG, TWO_OUTPUTS, bits

# The ufuncs of one output; lgamma_r, with two, has tests of its own below.
SINGLE = [n for n in ALL if n not in TWO_OUTPUTS]


def ufunc(name):
    return getattr(vm, name)


def sample_args(name, shape, seed=0):
    rng = np.random.default_rng(seed)
    x = rng.uniform(-4, 4, shape)
    if name in ONE_ARG:
        return (x,)
    y = rng.uniform(-4, 4, shape)
    return (x, y.astype(np.longdouble) if name == "nexttoward" else y)


def one_by_one(name, *args):
    """The ufunc called on each element as a Python scalar."""
    f = ufunc(name)
    b = np.broadcast_arrays(*args)
    out = [f(*(a[i] for a in b)) for i in np.ndindex(b[0].shape)]
    return np.array(out, np.int64 if name in INTEGER_RESULT else np.float64).reshape(b[0].shape)


@pytest.mark.parametrize("name", ALL)
def test_is_a_numpy_ufunc_with_a_loop_per_type(name):
    """float32, float64 and long double loops, in that order, so that each
    input type finds its own loop first."""
    f = ufunc(name)
    assert isinstance(f, np.ufunc) and f.__name__ == name
    shape = {"lgamma_r": (1, 2)}.get(name, (1, 1) if name in ONE_ARG else (2, 1))
    assert (f.nin, f.nout) == shape
    if name == "nexttoward":
        loops = ["fg->f", "dg->d", "gg->g"]
    elif name in ("lround", "llround"):
        loops = ["f->l", "d->l", "g->l"]
    elif name == "lgamma_r":
        loops = ["f->fi", "d->di", "g->gi"]
    else:
        loops = [t + t + "->" + t if name in TWO_ARG else t + "->" + t for t in "fdg"]
    assert f.types == loops
    base = "lgamma" if name == "lgamma_r" else name
    suffix = "_r" if name == "lgamma_r" else ""
    for export in (base + "f" + suffix, base + suffix, base + "l" + suffix):
        assert ("vorna_" + export) in f.__doc__
    assert "Errors" in f.__doc__


@pytest.mark.parametrize("dtype", DTYPES, ids=DTYPE_IDS)
@pytest.mark.parametrize("name", ALL)
def test_each_type_keeps_its_own_loop(name, dtype):
    """An input of each type runs its own loop: the result has its type (the
    rounding functions' an int64), and equals a call of that loop asked for
    by signature."""
    f = ufunc(name)
    x = np.array([0.25, 1.5, 3.0, -0.75], dtype)
    args = (x,) if name not in TWO_ARG else (x, np.array([2.0, -1.0, 0.5, 4.0],
                                                         np.longdouble if name == "nexttoward"
                                                         else dtype))
    np.seterr(all="ignore")  # acosh and atanh are outside their domain here; conftest restores
    r = f(*args)
    t = np.dtype(dtype).char
    if name == "lgamma_r":
        assert r[0].dtype == dtype and r[1].dtype == np.int32
        assert bits(r[0]).tolist() == bits(f(*args, signature=(t, t, "i"))[0]).tolist()
        return
    assert r.dtype == (np.int64 if name in INTEGER_RESULT else dtype)
    sig = {"nexttoward": (t, "g", t)}.get(name, (t, t, t) if name in TWO_ARG else (t, t))
    if name in INTEGER_RESULT:
        sig = (t, "l")
    assert bits(r).tolist() == bits(f(*args, signature=sig)).tolist()


@pytest.mark.parametrize("name", SINGLE)
def test_arrays_scalars_and_strides_give_the_same_bits(name):
    """Contiguous, strided (every third element, reversed, a transpose),
    0-d and Python-scalar calls of the same values agree bit for bit."""
    f = ufunc(name)
    args = sample_args(name, (6, 9))
    np.seterr(all="ignore")  # some of the values are outside the domain; conftest restores
    whole = f(*args)
    assert bits(whole).tolist() == bits(one_by_one(name, *args)).tolist()
    strided = f(*(a[:, ::3] for a in args))
    assert bits(strided).tolist() == bits(whole[:, ::3]).tolist()
    assert bits(f(*(a[::-1] for a in args))).tolist() == bits(whole[::-1]).tolist()
    assert bits(f(*(a.T for a in args))).tolist() == bits(whole.T).tolist()
    zero_d = f(*(np.array(a[2, 5]) for a in args))
    assert np.isscalar(zero_d) and bits(zero_d) == bits(whole[2, 5])
    py = f(*(a[2, 5].item() if a.dtype == np.float64 else a[2, 5] for a in args))
    assert isinstance(py, np.int64 if name in INTEGER_RESULT else np.float64)
    assert bits(py) == bits(whole[2, 5])


@pytest.mark.parametrize("name", SINGLE)
def test_empty_arrays(name):
    f = ufunc(name)
    for shape in [(0,), (3, 0)]:
        r = f(*sample_args(name, shape))
        assert r.shape == shape
        assert r.dtype == (np.int64 if name in INTEGER_RESULT else np.float64)


@pytest.mark.parametrize("dtype", DTYPES, ids=DTYPE_IDS)
def test_lgamma_r_gives_lgamma_and_the_sign_of_gamma(dtype):
    """The first output has lgamma's bits; the second is the sign of gamma
    (-1 on (-1, 0), (-3, -2), ...; +1 elsewhere, the poles and NaN among
    them, as the C lgamma_r stores it), as int32; out= takes both arrays, a
    0-d call gives two scalars and an empty array two empty arrays."""
    x = np.array([0.5, 3.0, -0.5, -1.5, -2.5, -3.5, 1e-3, -1e-3, 40.0, np.inf, np.nan], dtype)
    np.seterr(all="ignore")  # conftest restores
    value, sign = vm.lgamma_r(x)
    assert bits(value).tolist() == bits(vm.lgamma(x)).tolist()
    assert sign.dtype == np.int32
    assert sign.tolist() == [1, 1, -1, 1, -1, 1, 1, -1, 1, 1, 1]
    outs = (np.empty(len(x), dtype), np.empty(len(x), np.int32))
    r = vm.lgamma_r(x, out=outs)
    assert r[0] is outs[0] and r[1] is outs[1] and outs[1].tolist() == sign.tolist()
    v0, s0 = vm.lgamma_r(x[2])
    assert np.isscalar(v0) and np.isscalar(s0) and s0 == -1 and bits(v0) == bits(value[2])
    e = vm.lgamma_r(np.empty(0, dtype))
    assert e[0].shape == (0,) and e[1].shape == (0,)
    # Strided and reversed views give the same pairs.
    assert sign[::-2].tolist() == vm.lgamma_r(x[::-2])[1].tolist()


def test_broadcasting():
    x = np.linspace(0.5, 3, 4)
    y = np.linspace(-2, 2, 5)
    h = vm.hypot(x[:, None], y[None, :])
    assert h.shape == (4, 5)
    assert bits(h).tolist() == bits(one_by_one("hypot", x[:, None], y[None, :])).tolist()
    assert bits(vm.hypot(x[:, None], 2.0)).tolist() == bits(vm.hypot(x, 2.0)[:, None]).tolist()
    with pytest.raises(ValueError):
        vm.hypot(x, y)


def test_nexttoward_reads_its_direction_in_long_double():
    """A direction between 1 and the double above it still steps up: the
    second argument is not rounded to a double first."""
    up = np.longdouble(1) + np.longdouble(2.0**-60)
    assert vm.nexttoward(1.0, up) == np.nextafter(1.0, 2.0)
    assert vm.nexttoward(1.0, np.float64(up)) == 1.0
    assert vm.nexttoward(np.ones(3), [up, 1.0, 0.0]).tolist() == [
        np.nextafter(1.0, 2.0), 1.0, np.nextafter(1.0, 0.0)]


def test_out_and_where():
    x = np.array([0.25, 0.5, 1.0, 2.0])
    out = np.full(4, -7.0)
    r = vm.erf(x, out=out)
    assert r is out and bits(out).tolist() == bits(vm.erf(x)).tolist()
    out = np.full(4, -7.0)
    vm.erf(x, out=out, where=[True, False, True, False])
    assert out[1] == -7.0 and out[3] == -7.0
    assert out[0] == vm.erf(0.25) and out[2] == vm.erf(1.0)
    # An output of another type takes the result as a cast of the float64 one.
    out32 = np.empty(4, np.float32)
    vm.erf(x, out=out32)
    assert out32.tolist() == vm.erf(x).astype(np.float32).tolist()
    outs = (np.empty(4, np.int64),)
    assert vm.lround(x, out=outs) is outs[0] and outs[0].tolist() == [0, 1, 1, 2]
    with pytest.raises(TypeError):  # float64 into int64 is not a same_kind cast
        vm.erf(x, out=np.empty(4, np.int64))


def test_dtype_and_casting():
    ints = np.arange(1, 6)
    assert bits(vm.tgamma(ints)).tolist() == bits(vm.tgamma(ints.astype(float))).tolist()
    f32 = np.array([0.5, 1.5], np.float32)
    assert vm.erf(f32).dtype == np.float32
    # float32 asked to run the float64 loop is the double export's result.
    assert vm.erf(f32, dtype=np.float64).dtype == np.float64
    assert vm.erf(f32, dtype=np.float64).tolist() == vm.erf(f32.astype(float)).tolist()
    # The small integers, which float32 holds exactly, take the float32 loop
    # as in NumPy's own ufuncs; int32 and int64 take the float64 one.
    assert vm.erf(np.array([1, 2], np.int16)).dtype == np.float32
    assert vm.erf(np.array([1, 2], np.int32)).dtype == np.float64
    # dtype= picks a loop: float64 asked for float32 is cast first (a
    # same_kind cast), and gets the float export's result.
    x64 = np.array([0.5, 1.5, 3.0])
    assert bits(vm.erf(x64, dtype=np.float32)).tolist() == bits(
        vm.erf(x64.astype(np.float32))).tolist()
    with pytest.raises(TypeError):
        vm.erf(x64, dtype=np.float32, casting="safe")
    with pytest.raises(TypeError):
        vm.erf(f32.astype(np.float16), casting="no")
    with pytest.raises(TypeError):  # uint64 to float64 is no "equiv" cast
        vm.erf(np.array([2**63], np.uint64), casting="equiv")
    assert vm.lround(2.5) == 3 and vm.llround(-2.5) == -3
    assert vm.lround(np.array([2.5]), dtype=np.int64).dtype == np.int64


def test_reductions():
    v = np.array([3.0, 4.0, 12.0, 84.0])
    assert vm.hypot.reduce(v) == 85.0
    assert vm.hypot.identity == 0 and vm.hypot.reduce([]) == 0.0
    # The identity gives one element its magnitude, the hypotenuse of one side.
    assert vm.hypot.reduce([-3.0]) == 3.0
    sequential = 0.0
    for e in np.random.default_rng(3).standard_normal(50):
        sequential = vm.hypot(sequential, e)
    assert bits(vm.hypot.reduce(np.random.default_rng(3).standard_normal(50))) == bits(sequential)
    m = np.arange(12.0).reshape(3, 4)
    assert vm.hypot.reduce(m, axis=0).tolist() == [vm.hypot.reduce(m[:, j]) for j in range(4)]
    assert vm.hypot.reduce(m, axis=None) == vm.hypot.reduce(m.ravel())
    acc = vm.hypot.accumulate(v)
    assert acc.tolist() == [3.0, 5.0, 13.0, 85.0]

    w = np.array([1.0, np.nan, 3.0, -2.0])
    assert vm.fmax.reduce(w) == 3.0 and vm.fmin.reduce(w) == -2.0
    assert math.isnan(vm.fmax.reduce([np.nan, np.nan]))  # no identity to replace them
    assert vm.fmax.identity is None and vm.fmin.identity is None
    with pytest.raises(ValueError):
        vm.fmax.reduce(np.array([]))
    assert vm.fmin.reduce(np.array([]), initial=np.inf) == np.inf
    assert vm.fmax.reduce(w, where=[True, False, False, True], initial=-np.inf) == 1.0
    with pytest.raises(ValueError):  # a one-argument ufunc has no reduction
        vm.erf.reduce(v)


def test_array_ufunc_dispatch():
    calls = []

    class Logged:
        def __array_ufunc__(self, uf, method, *inputs, **kwargs):
            calls.append((uf, method, len(inputs), sorted(kwargs)))
            return "handled"

    assert vm.erf(Logged()) == "handled"
    assert vm.hypot.reduce(Logged(), axis=0) == "handled"
    assert vm.nexttoward(1.0, Logged()) == "handled"
    assert calls == [(vm.erf, "__call__", 1, []), (vm.hypot, "reduce", 1, ["axis"]),
                     (vm.nexttoward, "__call__", 2, [])]

    class Refuses:
        def __array_ufunc__(self, *a, **k):
            return NotImplemented

    with pytest.raises(TypeError):
        vm.erf(Refuses())


class Duck(np.ndarray):
    pass


def test_subclasses_are_kept():
    x = np.linspace(0, 1, 3).view(Duck)
    assert type(vm.erf(x)) is Duck
    assert type(vm.erf(x, subok=False)) is np.ndarray


@pytest.mark.parametrize("bad", [
    "0.5", b"0.5", np.array(["a", "b"]), np.array([1.0, 2.0], dtype=object),
    np.array([1 + 2j]), None, [object()], {"x": 1}, np.array(["2000-01-01"], "datetime64[D]"),
], ids=["str", "bytes", "str-array", "object-array", "complex", "None", "object-list", "dict",
        "datetime"])
@pytest.mark.parametrize("name", ["erf", "lround", "hypot", "nexttoward"])
def test_bad_input_is_numpys_type_error(name, bad):
    f = ufunc(name)
    args = (bad,) if f.nin == 1 else (1.0, bad)
    with pytest.raises(TypeError):
        f(*args)
    if f.nin == 2:
        with pytest.raises(TypeError):
            f(bad, 1.0)


@settings(max_examples=60, deadline=None)
@given(st.sampled_from(SINGLE), hnp.arrays(np.float64, hnp.array_shapes(max_dims=3, max_side=5),
                                        elements=st.floats(allow_nan=True, allow_infinity=True)))
def test_property_array_call_equals_scalar_calls(name, x):
    """On any array of any shape, special values included, the array call
    equals the scalar calls element by element."""
    f = ufunc(name)
    args = (x,) if f.nin == 1 else (x, x[..., ::-1].astype(np.longdouble) if name == "nexttoward"
                                    else x[..., ::-1])
    with np.errstate(all="ignore"):
        assert bits(f(*args)).tolist() == bits(one_by_one(name, *args)).tolist()
