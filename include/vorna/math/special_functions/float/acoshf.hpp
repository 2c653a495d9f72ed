// acosh of a float, correctly rounded, in SSE double arithmetic.
//
// This kernel computes on the SSE unit, so its export takes the full mode
// guard (tools::in_library_modes, the `library` handling): on the x87
// unit the crossings of values between it, memory and the integer unit
// made it twice as slow.
//
// Below 2, with y = x - 1 (exact) and u = y + sqrt(y (y + 2)),
// acosh x = ln(1 + u): the textbook ln(x + sqrt(x^2 - 1)) written about 1,
// so that nothing cancels near x = 1. y + 2 and the product are exact (at
// most 25 and 48 bits); the square root and the sum round once each, so u
// is within 2^-51.4 of its value, relative, and ln(1 + u) no more than
// that (u/((1 + u) ln(1 + u)) <= 1). Three roads, by the argument's bits:
// - x < 1 + 2^-17, where u < 2^-8 (1 + 2^-10): ln(1 + u) = u + u^2 Q(u)
//   with the Taylor polynomial of float_log.hpp to degree 8 (within 2^-67
//   |u|), rounded at 2^-53 of the result and 2^-52 of terms below 2^-9 of
//   it: within 2^-50.9 with u's error.
// - 1 + 2^-17 <= x < 2: ln(1 + u) of the exact pair 1 + u (a two-sum) by the table
//   (float_log_double.hpp), within 2^-50.4 of it: within 2^-49.9 with
//   u's error.
// - x >= 2: ln(x + sqrt(x^2 - 1)) itself, without the pair: x^2 is exact,
//   and so is x^2 - 1 below 2^24 (at most 47 bits; beyond, it rounds at
//   2^-53, which the square root halves); the square root and the sum
//   round once each, so the argument is within 2^-52 of its value,
//   relative, which moves the logarithm, at least acosh 2 > 2^0.39, by
//   less than 2^-52.4 of itself; with the table's 2^-50.4, within 2^-50.
// The rounding test is given 2^-48 on every road. Where it fails, the
// kernel route (the long double kernel, narrowed once; correctly rounded
// on every float) decides. x <= 1 (the domain errors and acosh 1 = 0),
// +infinity and the NaNs go to the kernel route too; every other result
// is a normal float above 2^-12 and reports nothing.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ACOSHF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ACOSHF_HPP

#include <cstdint>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/acosh.hpp"
#include "vorna/math/special_functions/float/float_log.hpp"
#include "vorna/math/special_functions/float/float_log_double.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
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

constexpr std::uint32_t acosh_fast_above = 0x3f800000u;   // 1
constexpr std::uint32_t acosh_table_from = 0x3f800040u;   // 1 + 2^-17
constexpr std::uint32_t acosh_direct_from = 0x40000000u;  // 2
constexpr double acosh_error_bound = 0x1p-48;

// Inlined into the export, whatever else its source holds: the call and
// frame of an out-of-line fast path cost a tenth of it.
__attribute__((always_inline)) inline float acosh(float x) {
  const std::uint32_t u = bits_of(x);
  // x <= 1, the negative floats, +infinity and the NaNs (any sign).
  if (u - (acosh_fast_above + 1) >= infinity_bits - (acosh_fast_above + 1))
    return acosh_kernel_route(x);

  const double xd = x;
  double r;
  if (u >= acosh_direct_from) {
    r = log_of_pair(xd + routines::sqrt(xd * xd - 1.0), 0.0);
  } else {
    const double y = xd - 1.0;
    const double v = y + routines::sqrt(y * (y + 2.0));
    r = u < acosh_table_from ? v + log1p_quadratic_part_8(v) : log1p_of_double(v);
  }
  float result;
  if (double_rounds_to_one_float(r, r * acosh_error_bound, result)) return result;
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
