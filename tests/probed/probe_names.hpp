// The guarded coefficient tables of the library, by the names their
// kernels record when a table is filled, split by when each is filled: while
// the library is loaded, or by the first call that reaches it.
#ifndef VORNA_TESTS_PROBED_PROBE_NAMES_HPP
#define VORNA_TESTS_PROBED_PROBE_NAMES_HPP

namespace vorna_probed {

// Filled by the load-time entries: the long double error function (its
// fits from 1.5 on; below, it takes constant tables), the three intervals of
// lgamma's small-argument fit, the Lanczos sums and the shift threshold of
// nextafter.
inline const char* const filled_at_load[] = {
    "erf64.P3",
    "erf64.Q3",
    "erf64.P4",
    "erf64.Q4",
    "erf64.P5",
    "erf64.Q5",
    "lgamma64.P1",
    "lgamma64.Q1",
    "lgamma64.P2",
    "lgamma64.Q2",
    "lgamma64.P3",
    "lgamma64.Q3",
    "lanczos.sum.num",
    "lanczos.sum_expG_scaled.num",
    "lanczos.sum_near_1.d",
    "lanczos.sum_near_2.d",
    "next.min_shift_value",
};

// Left empty until a call needs them: the double error function's fit,
// the long double expm1 fit (reached through asinh) and the smallest
// subnormal of nextafter's step from zero.
inline const char* const filled_on_first_use[] = {
    "erf53.c",    "erf53.P1",
    "erf53.Q1",   "erf53.P2",
    "erf53.Q2",   "erf53.P3",
    "erf53.Q3",   "erf53.P4",
    "erf53.Q4",   "erf53.P5",
    "erf53.Q5",   "expm1_64.n",
    "expm1_64.d", "next.smallest_value",
};

}  // namespace vorna_probed

#endif
