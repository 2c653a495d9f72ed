// The declared accuracy of the library's own elementary routines, in ulps
// of a 64-bit significand (2^(e-63) for an exact value in [2^e, 2^(e+1)),
// 2^-16445 below 2^-16382; see mpfr_reference.hpp), by region.
//
// Every routine must stay within 0.51 ulp everywhere; each row's figure is
// the largest error measured over the routine's accuracy sweeps (several
// runs, 10^7 and more inputs), rounded up at the third decimal, so that a
// wrong table entry, coefficient or reduction constant, or a second
// rounding that creeps in, shows above it. The first row of a routine whose
// region holds the input applies; the last row of each routine covers the
// rest. Each routine's rows form one block, kept by the engineer of that
// routine.
#ifndef VORNA_TESTS_ACCURACY_ROUTINE_TOLERANCES_HPP
#define VORNA_TESTS_ACCURACY_ROUTINE_TOLERANCES_HPP

#include <cmath>
#include <stdexcept>
#include <string>

#include "mpfr_reference.hpp"

namespace vorna {
namespace testing {

struct routine_tolerance {
  routine f;
  const char* region;
  // Whether the row applies to the argument x (and y, the second argument
  // of exp_of_sum and pow).
  bool (*applies)(long double x, long double y);
  double ulps;
  const char* why;
};

#define VORNA_ROUTINE_REGION(condition)      \
  [](long double x, long double y) -> bool { \
    (void)x, (void)y;                        \
    return condition;                        \
  }

inline const routine_tolerance routine_tolerance_table[] = {
    // ---- exp, exp_extended, expm1, sin ----------------------------------
    // e^x = 2^k 2^(j/256) e^r: one final rounding of T_hi + s with s below
    // 0.0028, whose own few roundings add about 0.004 ulp; subnormal
    // results rounded once at their quantum.
    {routine::exp, "x < -11355.1371: subnormal results", VORNA_ROUTINE_REGION(x < -11355.1371L),
     0.502, "rounded once at 2^-16445: the error against that coarser quantum is smaller"},
    {routine::exp, "all x", VORNA_ROUTINE_REGION(true), 0.503,
     "the final rounding plus the roundings of terms below 0.0028 against a result >= 0.998"},
    {routine::exp_of_sum, "all (hi, lo)", VORNA_ROUTINE_REGION(true), 0.503,
     "the same as exp, lo joining the reduced argument's second part"},
    // e^x - 1 = (2^k T_hi - 1) + 2^k T_hi r_hi + 2^k rest, the first two
    // terms exact: only rest, far below the result, is rounded before the
    // final sum.
    {routine::expm1, "all x", VORNA_ROUTINE_REGION(true), 0.503,
     "exact leading terms; the rounding of the small rest stays below 0.003 ulp"},
    // sin(a_j + r) = S_j + C_j r + (S_j (cos r - 1) + C_j (sin r - r)) with
    // S_j + C_j r exact: one final rounding.
    {routine::sin, "|x| <= 1.59375, the kernel's range",
     VORNA_ROUTINE_REGION(std::fabs(x) <= 1.59375L), 0.502,
     "exact leading terms, the rounding of the polynomial parts far below an ulp"},
    // Reduced modulo pi/2 with the fraction to 2^-190, then the same form.
    {routine::sin, "|x| > 1.59375, reduced modulo pi/2", VORNA_ROUTINE_REGION(true), 0.502,
     "the reduction's error is far below an ulp of the reduced argument"},
    // ---- end of exp, exp_extended, expm1, sin ----------------------------
    // ---- log, log_extended, log1p, log1p(double), pow ---------------------
    // ln x = (k ln2_hi + t_hi) + r + small terms, the first sum exact; where
    // k = 0 and t = 0 (x within 2^-8 of 1) the result is r + r^2 Q(r) and
    // the roundings in r^2 Q, up to 2^-9 of the result, show most.
    {routine::log, "|x - 1| < 2^-7: the polynomial alone",
     VORNA_ROUTINE_REGION(std::fabs(x - 1) < 0x1p-7L), 0.503,
     "r exact; the rounding of r^2 Q(r), below 2^-9 of r, adds about 0.003 ulp"},
    {routine::log, "all other x", VORNA_ROUTINE_REGION(true), 0.501,
     "an exact leading sum of at least 0.34 and terms below 2^-8 of it"},
    // hi + lo judged as one value: the degree-5 fit of the fifth-order rest
    // (2^-88.5 of r) dominates, so about 2^-87 relative at most, 2^-24 ulp.
    {routine::log_extended, "all x", VORNA_ROUTINE_REGION(true), 6.7e-8,
     "error-free terms up to r^3/3; the fit of the rest within 2^-88.5 of r"},
    // log1p: near 0 the same polynomial as log with r = x; elsewhere the sum
    // of log with the exact rest v of 1 + x = u + v joining as v/u.
    {routine::log1p, "-2^-9 <= x < 2^-8: the polynomial alone",
     VORNA_ROUTINE_REGION(x >= -0x1p-9L && x < 0x1p-8L), 0.503, "as log near 1"},
    {routine::log1p, "all other x", VORNA_ROUTINE_REGION(true), 0.501, "as log away from 1"},
    // The double log1p: the long double sum, about 2^-70 relative, rounded
    // once to double with the rest deciding at a midpoint: correctly rounded
    // unless the exact value lies within about 2^-17 ulp of a midpoint.
    {routine::log1p_of_double, "all double x", VORNA_ROUTINE_REGION(true), 0.5001,
     "correctly rounded but within 2^-17 ulp of a midpoint"},
    // x^y = e^(y ln x): y ln x exact up to the logarithm's 2^-87 relative,
    // at most 0.0015 ulp of the result for |y ln x| < 11400, and then the
    // one rounding of exp_extended.
    {routine::pow, "all (x, y)", VORNA_ROUTINE_REGION(true), 0.502,
     "the error of exp_extended plus at most 0.0015 ulp from the logarithm"},
    // ---- end of log, log_extended, log1p, log1p(double), pow --------------
};

#undef VORNA_ROUTINE_REGION

inline const routine_tolerance& routine_tolerance_for(routine f, long double x,
                                                      long double y = 0.0L) {
  for (const routine_tolerance& t : routine_tolerance_table)
    if (t.f == f && t.applies(x, y)) return t;
  throw std::logic_error(std::string("no tolerance declared for ") + name(f));
}

}  // namespace testing
}  // namespace vorna

#endif
