// acosh of a float, correctly rounded, on the x87 unit.
//
// With y = x - 1 (exact for every float x >= 1 below 2^63, and within
// 2^-64 relative beyond) and u = y + sqrt(y (y + 2)), acosh x = ln(1 + u):
// the textbook ln(x + sqrt(x^2 - 1)) written about 1, so that nothing
// cancels near x = 1. y + 2 is exact where y is; the product, the square
// root and the sum round once each, so u is within 2^-62.5 of its value,
// relative, and ln(1 + u) no more than that (u/((1 + u) ln(1 + u)) <= 1).
// Two roads, by the argument's bits:
// - x < 1 + 2^-17, where u < 2^-8 (1 + 2^-10): ln(1 + u) = u + u^2 Q(u)
//   with the Taylor polynomial of the float logarithm (float_log.hpp),
//   within 2^-63 |y| beside u's error. The rounding test is given 2^-60.
// - otherwise ln(1 + u) by the table (float_log.hpp) of the exact pair
//   1 + u (a two-sum), |ln(1 + u)| > 2^-8.01: within 2^-58.5 of it beside
//   u's error. The rounding test is given 2^-57.
// Where the test fails, the kernel route (the long double kernel, narrowed
// once; correctly rounded on every float) decides. x <= 1 (the domain
// errors and acosh 1 = 0), +infinity and the NaNs go to the kernel route
// too; every other result is a normal float above 2^-12 and reports
// nothing.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ACOSHF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ACOSHF_HPP

#include <cstdint>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/acosh.hpp"
#include "vorna/math/special_functions/float/float_log.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// The kernel route: the long double kernel, narrowed once with the checks.
__attribute__((noinline)) inline float acosh_kernel_route(float x) {
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      vorna::math::acosh(static_cast<long double>(x), promoted_call_policy()),
      "vorna::math::acosh<%1%>(%1%)");
}

constexpr std::uint32_t acosh_fast_above = 0x3f800000u;  // 1
constexpr std::uint32_t acosh_table_from = 0x3f800040u;  // 1 + 2^-17
constexpr long double acosh_small_bound = 0x1p-60L;
constexpr long double acosh_table_bound = 0x1p-57L;

inline float acosh(float x) {
  const std::uint32_t u = bits_of(x);
  // x <= 1, the negative floats, +infinity and the NaNs (any sign).
  if (u - (acosh_fast_above + 1) >= infinity_bits - (acosh_fast_above + 1))
    return acosh_kernel_route(x);

  const long double t = tools::widened_on_x87(x);
  const long double y = t + -1.0L;
  const long double v = y + routines::sqrt(y * (y + 2.0L));
  long double r, bound;
  if (u < acosh_table_from) {
    r = v + log1p_quadratic_part_8(v);
    bound = acosh_small_bound;
  } else {
    const elementary::extended s = elementary::two_sum(1.0L, v);
    r = log_by_table(s.hi, s.lo);
    bound = acosh_table_bound;
  }
  float result;
  if (rounds_to_one_float(r, r * bound, result)) return result;
  return acosh_kernel_route(x);
}

}  // namespace float_kernels
}  // namespace detail

// The fast float kernel: correctly rounded on every float, with the kernel
// route's errno (the special and reported inputs go to it).
template <class Policy>
inline float acosh(float x, const Policy&) {
  return detail::float_kernels::acosh(x);
}

}  // namespace math
}  // namespace vorna

#endif
