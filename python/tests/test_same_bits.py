"""Every element of every loop of every ufunc has the bits of the C export's
result on the same input, and reports the NumPy error that the export's
errno maps to.

The reference is the shared library of the same tree called through ctypes,
one element at a time (conftest.CExports), on 2^20 inputs per ufunc and loop
type: special values, the kernels' thresholds and their neighbours, every
power of two with its neighbours, and random values in the working range,
near the subnormals and as raw bit patterns (for the long double loops also
values between two doubles and raw 80-bit patterns; for nexttoward long
double directions between a value and its neighbour).
"""
import numpy as np
import pytest

import vorna_math as vm
from conftest import (ALL, DTYPE_IDS, DTYPES, N_INPUTS, TWO_ARG, bits, expected_kind,
                      recorded_errors)


def arguments(name, one, two):
    if name not in TWO_ARG:
        return (one,)
    x, y, d = two
    return (x, d) if name == "nexttoward" else (x, y)


def first_difference(got, expected):
    """Indices where two result arrays differ in their bits."""
    return np.flatnonzero(bits(got) != bits(expected))


@pytest.mark.parametrize("dtype", DTYPES, ids=DTYPE_IDS)
@pytest.mark.parametrize("name", ALL)
def test_every_element_has_the_exports_bits_and_error(name, dtype, c_exports, inputs_by_type):
    args = arguments(name, *inputs_by_type(dtype))
    assert len(args[0]) >= 10**6 and args[0].dtype == dtype
    ufunc = getattr(vm, name)
    expected, errs = c_exports.call(name, *args, dtype=dtype)

    with recorded_errors() as whole:
        got = ufunc(*args)
    if name == "lgamma_r":
        (got, got_sign), (expected, expected_sign) = got, expected
        assert got_sign.dtype == np.int32
        differ = np.flatnonzero(got_sign != expected_sign)
        assert differ.size == 0, "%d signs differ, first at %r: %r against the C %r" % (
            differ.size, args[0][differ[0]], got_sign[differ[0]], expected_sign[differ[0]])
    assert got.dtype == expected.dtype
    differ = first_difference(got, expected)
    assert differ.size == 0, "%d of %d differ, first at %r: %r against the C %r" % (
        differ.size, len(got), [a[differ[0]] for a in args], got[differ[0]],
        expected[differ[0]])

    # The kinds the whole array reports are those of its elements' errno;
    # then each element that set errno alone, and every other element
    # together, which must report nothing.
    kinds = {i: expected_kind(name, e, expected[i], dtype) for i, e in errs.items()}
    assert whole == set(kinds.values())
    wrong = []
    with recorded_errors() as seen:
        for i, kind in kinds.items():
            seen.clear()
            ufunc(*(a[i:i + 1] for a in args))
            if seen != {kind}:
                wrong.append((i, kind, set(seen)))
    assert not wrong, "%d elements report other errors than their errno's, first %r with %r" % (
        len(wrong), [a[wrong[0][0]] for a in args], wrong[0][1:])
    clean = np.ones(len(got), bool)
    clean[list(kinds)] = False
    with recorded_errors() as seen:
        ufunc(*(a[clean] for a in args))
    assert seen == set()


def test_the_inputs_reach_every_kind_of_error(c_exports, one_arg_inputs):
    """The sample is not one where the mapping goes untested: across the
    functions it meets every errno and every NumPy kind."""
    met = set()
    for name in ["acosh", "erfc", "tgamma", "round", "lround"]:
        expected, errs = c_exports.call(name, one_arg_inputs[: N_INPUTS // 8])
        met |= {expected_kind(name, e, expected[i]) for i, e in errs.items()}
    assert met == {"invalid", "overflow", "underflow"}
