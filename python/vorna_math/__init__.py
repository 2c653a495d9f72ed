"""libvorna_math_c99's functions as NumPy ufuncs.

Each ufunc calls the library's C export on every element, so that its
results have the export's bits on every machine, and reports the export's
errors (errno) as NumPy floating-point errors, which np.errstate and
np.seterr handle as for NumPy's own ufuncs:

    EDOM                                   invalid
    ERANGE, infinite result                overflow
    ERANGE, zero or subnormal result       underflow
    ERANGE, any other result (a NaN, the
    rounding functions' ±max fallback)     invalid

Each ufunc has a float32, a float64 and a long double loop, calling the
float, double and long double export; lgamma_r gives the sign of the
gamma function as a second output. The element keeps the library's
fallback value. docs/python.md in the
repository has the whole table, the installation and the use with dask.
"""
from ._ufuncs import (acosh, asinh, atanh, cbrt, copysign, erf, erfc, expm1, fmax, fmin, hypot,
                      lgamma, lgamma_r, library_version, llround, log1p, lround, nextafter, nexttoward,
                      round, tgamma, trunc)

__version__ = "0.3.0"

__all__ = ["acosh", "asinh", "atanh", "cbrt", "copysign", "erf", "erfc", "expm1", "fmax", "fmin",
           "hypot", "lgamma", "lgamma_r", "llround", "log1p", "lround", "nextafter", "nexttoward", "round",
           "tgamma", "trunc"]
