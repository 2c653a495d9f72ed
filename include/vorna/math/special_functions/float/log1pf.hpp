// log1p of a float, correctly rounded, in SSE double arithmetic.
//
// This kernel computes on the SSE unit, so its export takes the full mode
// guard (tools::in_library_modes, the `library` handling): on the x87
// unit, where the table index and the scale cross to the integer unit and
// back through memory, it was slower on (-0.5, 0.5).
//
// Three roads, by the argument's bits:
// - 2^-125 <= |x| < 2^-25: ln(1 + x) = x - x^2/2 + ..., and x^2/2 is below
//   half the spacing of the floats next to x on either side (2^-25 |x| at
//   the least), so the result is x itself.
// - |x| < 2^-8: ln(1 + x) = x + x^2 Q(x), with Q the Taylor polynomial of
//   (ln(1 + r) - r)/r^2 to degree 6 (float_log.hpp): x^2 is exact; Q(x)
//   rounds at about 2^-52 of itself (it is near -1/2 and its terms fall by
//   2^-8 each), so q = x^2 Q(x) is within 2^-51.4 |q| + |x|^9/9 (the first
//   term left out, below 2^-67 |x|) of ln(1 + x) - x, and |q| <= 2^-9 |x|:
//   y = x + q is within 2^-52.9 |y|.
// - otherwise ln t by the table (float_log_double.hpp) with t = 1 + x,
//   exact for every float below 2^53 (at most 53 bits; beyond, within
//   2^-53 relative, far below the bound in a result above 36): within
//   2^-50.4 |y|, as |ln t| >= ln(1 + 2^-8) > 2^-8.01.
// The rounding test is given 2^-48 on both computing roads.
//
// Where the test fails, the kernel route (the long double log1p narrowed
// once) decides, as it is correctly rounded there, but below 2^-8: there
// lie two floats, 0x1.800006p-21 and -0x1.7ffffap-21, whose logarithm is
// so near the midpoint of two floats that its long double value is the
// midpoint itself, and the second rounding goes the wrong way. There the
// sum x + q is formed again on the x87 unit and kept as a pair (exact, by
// a two-sum), within 2^-62.4 |q| + |x|^9/9 of the logarithm, and the
// pair's rounding is decided on that bound (float_rounding.hpp); the
// kernel route takes what even that leaves open.
//
// The argument's bits select the roads: x <= -1 (a domain error or the
// pole), NaNs, +infinity and |x| < 2^-125 (whose result may be reported as
// denormal) go to the kernel route, which reports them; every other result
// is a normal float and reports nothing.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LOG1PF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LOG1PF_HPP

#include <cmath>
#include <cstdint>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/float/float_log.hpp"
#include "vorna/math/special_functions/float/float_log_double.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// The kernel route: the long double log1p, narrowed once with the checks.
// log1p(+infinity) is +infinity, exact and reported in no type; the
// narrowing would take the infinite long double for an overflow, so it is
// handed back before (tested on its bits).
__attribute__((noinline)) inline float log1p_kernel_route(float x) {
  if (bits_of(x) == infinity_bits) return x;
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      vorna::math::log1p(static_cast<long double>(x), promoted_call_policy()), "log1p<%1%>(%1%)");
}

constexpr std::uint32_t log1p_minus_one = 0xbf800000u;       // -1
constexpr std::uint32_t log1p_fast_from = 0x01000000u;       // 2^-125
constexpr std::uint32_t log1p_identity_below = 0x33000000u;  // 2^-25
constexpr std::uint32_t log1p_table_from = 0x3b800000u;      // 2^-8
constexpr double log1p_error_bound = 0x1p-48;

// Below 2^-8, where the rounding test failed: the pair x + q.
__attribute__((noinline)) inline float log1p_small_pair(float x) {
  const long double t = tools::widened_on_x87(x);
  const long double q = log1p_quadratic_part_8(t);
  const elementary::extended y = elementary::fast_two_sum(t, q);
  const long double aq = std::fabs(q);
  const long double at = std::fabs(t);
  const long double t2 = t * t;
  const long double t8 = (t2 * t2) * (t2 * t2);
  const long double bound = aq * 0x1p-62L + (t8 * at) * 0.125L;
  float result;
  if (pair_rounds_to_one_float(y.hi, y.lo, bound, result)) return result;
  return log1p_kernel_route(x);
}

// Inlined into the export, whatever else its source holds: the call and
// frame of an out-of-line fast path cost a tenth of it.
__attribute__((always_inline)) inline float log1p(float x) {
  const std::uint32_t u = bits_of(x);
  const std::uint32_t a = u & ~sign_bit;
  if (u >= log1p_minus_one || a < log1p_identity_below || a >= infinity_bits) {
    if (u < log1p_minus_one && a >= log1p_fast_from && a < log1p_identity_below) return x;
    return log1p_kernel_route(x);
  }

  const double t = x;
  float result;
  if (a < log1p_table_from) {
    const double y = t + log1p_quadratic_part_8(t);
    if (double_rounds_to_one_float(y, y * log1p_error_bound, result)) return result;
    return log1p_small_pair(x);
  }
  const double y = log_of_pair(1.0 + t, 0.0);
  if (double_rounds_to_one_float(y, y * log1p_error_bound, result)) return result;
  return log1p_kernel_route(x);
}

}  // namespace float_kernels
}  // namespace detail

// The fast float kernel: correctly rounded on every float, with the kernel
// route's errno (the special and reported inputs go to it).
template <class Policy>
inline float log1p(float x, const Policy&) {
  return detail::float_kernels::log1p(x);
}

}  // namespace math
}  // namespace vorna

#endif
