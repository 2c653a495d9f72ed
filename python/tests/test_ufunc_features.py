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
from conftest import ALL, INTEGER_RESULT, ONE_ARG, TWO_ARG, bits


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
def test_is_a_numpy_ufunc_with_float64_loops(name):
    f = ufunc(name)
    assert isinstance(f, np.ufunc) and f.__name__ == name
    assert (f.nin, f.nout) == ((1, 1) if name in ONE_ARG else (2, 1))
    loop = {"nexttoward": "dg->d", "lround": "d->l", "llround": "d->l"}.get(
        name, "dd->d" if name in TWO_ARG else "d->d")
    assert f.types == [loop]
    assert ("vorna_" + name) in f.__doc__ and "Errors" in f.__doc__


@pytest.mark.parametrize("name", ALL)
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


@pytest.mark.parametrize("name", ALL)
def test_empty_arrays(name):
    f = ufunc(name)
    for shape in [(0,), (3, 0)]:
        r = f(*sample_args(name, shape))
        assert r.shape == shape
        assert r.dtype == (np.int64 if name in INTEGER_RESULT else np.float64)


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
    assert vm.erf(f32).dtype == np.float64
    assert vm.erf(f32).tolist() == vm.erf(f32.astype(float)).tolist()
    assert vm.erf(f32, dtype=np.float64).dtype == np.float64
    with pytest.raises(TypeError):  # no float32 loop yet
        vm.erf(f32, dtype=np.float32)
    with pytest.raises(TypeError):
        vm.erf(f32, casting="no")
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
@given(st.sampled_from(ALL), hnp.arrays(np.float64, hnp.array_shapes(max_dims=3, max_side=5),
                                        elements=st.floats(allow_nan=True, allow_infinity=True)))
def test_property_array_call_equals_scalar_calls(name, x):
    """On any array of any shape, special values included, the array call
    equals the scalar calls element by element."""
    f = ufunc(name)
    args = (x,) if f.nin == 1 else (x, x[..., ::-1].astype(np.longdouble) if name == "nexttoward"
                                    else x[..., ::-1])
    with np.errstate(all="ignore"):
        assert bits(f(*args)).tolist() == bits(one_by_one(name, *args)).tolist()
