"""Every element of every ufunc has the bits of the C export's result on the
same input, and reports the NumPy error that the export's errno maps to.

The reference is the shared library of the same tree called through ctypes,
one element at a time (conftest.CExports), on 2^20 inputs per ufunc: special
values, the kernels' thresholds and their neighbours, every power of two with
its neighbours, and random doubles in the working range, near the subnormals
and as raw bit patterns (for nexttoward also long double directions between a
double and its neighbour, and raw 80-bit patterns).
"""
import numpy as np
import pytest

import vorna_math as vm
from conftest import (ALL, N_INPUTS, ONE_ARG, TWO_ARG, bits, expected_kind, recorded_errors)


def arguments(name, one, two):
    if name in ONE_ARG:
        return (one,)
    x, y, d = two
    return (x, d) if name == "nexttoward" else (x, y)


@pytest.mark.parametrize("name", ALL)
def test_every_element_has_the_exports_bits_and_error(name, c_exports, one_arg_inputs,
                                                      two_arg_inputs):
    args = arguments(name, one_arg_inputs, two_arg_inputs)
    assert len(args[0]) >= 10**6
    ufunc = getattr(vm, name)
    expected, errs = c_exports.call(name, *args)

    with recorded_errors() as whole:
        got = ufunc(*args)
    assert got.dtype == expected.dtype
    differ = np.flatnonzero(bits(got) != bits(expected))
    assert differ.size == 0, "%d of %d differ, first at %r: %r against the C %r" % (
        differ.size, len(got), [a[differ[0]] for a in args], got[differ[0]],
        expected[differ[0]])

    # The kinds the whole array reports are those of its elements' errno;
    # then each element that set errno alone, and every other element
    # together, which must report nothing.
    kinds = {i: expected_kind(name, e, expected[i]) for i, e in errs.items()}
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
