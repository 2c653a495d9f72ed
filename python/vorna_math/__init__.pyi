# Type stubs of vorna_math. Every function is a NumPy ufunc: it takes array
# likes and the usual ufunc keywords (out, where, dtype, casting, order,
# subok, signature) and has the ufunc methods (reduce, accumulate, at, ...).
# Loops: float64 -> float64, except lround and llround (float64 -> int64),
# the two-argument ones (float64, float64 -> float64) and nexttoward
# (float64, longdouble -> float64).
from typing import Final

import numpy as np

__version__: Final[str]
library_version: Final[str]

# One argument, float64 -> float64.
acosh: Final[np.ufunc]
asinh: Final[np.ufunc]
atanh: Final[np.ufunc]
cbrt: Final[np.ufunc]
erf: Final[np.ufunc]
erfc: Final[np.ufunc]
expm1: Final[np.ufunc]
lgamma: Final[np.ufunc]
lgamma_r: Final[np.ufunc]
log1p: Final[np.ufunc]
round: Final[np.ufunc]
tgamma: Final[np.ufunc]
trunc: Final[np.ufunc]
# One argument, float64 -> int64.
lround: Final[np.ufunc]
llround: Final[np.ufunc]
# Two arguments, float64, float64 -> float64 (hypot, fmax, fmin reduce).
copysign: Final[np.ufunc]
fmax: Final[np.ufunc]
fmin: Final[np.ufunc]
hypot: Final[np.ufunc]
nextafter: Final[np.ufunc]
# float64, longdouble -> float64.
nexttoward: Final[np.ufunc]

__all__: list[str]
