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

#include "support/mpfr_reference.hpp"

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

#define VORNA_ROUTINE_REGION(condition)          \
  [](long double x, long double y) -> bool {     \
    (void)x, (void)y;                            \
    return condition;                            \
  }

inline const routine_tolerance routine_tolerance_table[] = {
    // ---- exp, exp_extended, expm1, sin ----------------------------------
    // e^x = 2^k 2^(j/256) e^r: one final rounding of T_hi + s with s below
    // 0.0028, whose own few roundings add about 0.004 ulp; subnormal
    // results rounded once at their quantum.
    {routine::exp, "x < -11355.1371: subnormal results",
     VORNA_ROUTINE_REGION(x < -11355.1371L), 0.502,
     "rounded once at 2^-16445: the error against that coarser quantum is smaller"},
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
    {routine::sin, "0 <= x <= pi/2", VORNA_ROUTINE_REGION(true), 0.503,
     "exact leading terms, the rounding of the polynomial parts far below an ulp"},
    // ---- end of exp, exp_extended, expm1, sin ----------------------------
};

#undef VORNA_ROUTINE_REGION

inline const routine_tolerance& routine_tolerance_for(routine f, long double x, long double y = 0.0L) {
  for (const routine_tolerance& t : routine_tolerance_table)
    if (t.f == f && t.applies(x, y)) return t;
  throw std::logic_error(std::string("no tolerance declared for ") + name(f));
}

}  // namespace testing
}  // namespace vorna

#endif
