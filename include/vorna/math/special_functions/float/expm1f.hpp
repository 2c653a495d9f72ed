// expm1 of a float, correctly rounded, on the x87 unit.
//
// Method: the reduction of the long double exponential with fewer terms.
// x = n ln2/N + r with N = 256, n the integer nearest x N/ln2, so that
// |r| <= ln2/(2N) (about 0.00135) up to a few ulps of the reduction; with
// n = N k + j, 0 <= j < N,
//
//   e^x - 1 = T (e^r - 1) + (T - 1),   T = 2^k 2^(j/N).
//
// - x is a float, so |n| < 2^15 and n step_hi (40 bits) is exact, as is
//   x - n step_hi; r = (x - n step_hi) - n step_lo carries the rest of
//   ln2/N (2^-107.8 relative) and one rounding, below 2^-64 |r| + 2^-90.
// - T is the 64-bit value of 2^(j/N) from the exponential's table (two
//   halves whose sum is exact), within 2^-64 relative, scaled exactly by
//   the double 2^k.
// - e^r - 1 = r + r^2 ((1/2 + r/6) + r^2 (1/24 + r/120)), the Taylor
//   polynomial with the table's double coefficients in Estrin's form: the first term left
//   out, r^6/720, is below 2^-62.8 of r, and the coefficients' roundings
//   (2^-54 of terms below 2^-10.5 r) below 2^-64 of it.
// - Between T - 1 and T (e^r - 1) nothing cancels beyond a factor 1.5:
//   where n != 0, |x| >= ln2/(2N) and |T (e^r - 1)| <= 0.51 |e^x - 1|;
//   where n = 0 the result is the polynomial alone.
// With every rounding at 2^-64 of a term no larger than 1.5 times the
// result, the computed y is within 2^-60 |e^x - 1| (a sum of a dozen
// relative errors of 2^-64 and the truncation); the rounding test is
// given 2^-58 and fails on about one input in 2^33.
//
// The domain is split on the argument's bits:
// - x <= -17.5 and -infinity: e^x < 2^-25.2 is below half the spacing of
//   the floats next to -1 (2^-24), so the result is -1, as the kernel
//   route gives without reporting anything.
// - 2^-125 <= |x| < 2^-25: e^x - 1 = x + x^2/2 + ..., and x^2/2 is below
//   half the spacing of the floats next to x on either side (2^-25 |x| at
//   the least), so the result is x itself.
// - |x| < 2^-125, x >= 88 (where the result is near or beyond the largest
//   float), infinities and NaNs: the kernel route, which reports the
//   denormal results, the overflows and the NaNs.
// - Everything else: the fast path, whose results are normal floats below
//   2^127, so that the kernel route would report nothing either.
// Where the rounding test fails, the kernel route decides: it is correctly
// rounded on every float.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_EXPM1F_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_EXPM1F_HPP

#include <cmath>
#include <cstdint>

#include "vorna/math/elementary/exp.hpp"
#include "vorna/math/elementary/exp_tables.hpp"
#include "vorna/math/elementary/nearest_integer.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
#include "vorna/math/tools/barriers.hpp"

namespace vorna {
namespace math {

namespace detail {
namespace float_kernels {

// The kernel route: the long double kernel with the 64-bit fit, narrowed
// once with the checks.
__attribute__((noinline)) inline float expm1_kernel_route(float x) {
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      vorna::math::expm1(static_cast<long double>(x), promoted_call_policy()),
      "vorna::math::expm1<%1%>(%1%)");
}

constexpr std::uint32_t expm1_minus_one_from = 0xc18c0000u;  // -17.5
constexpr std::uint32_t expm1_fast_from = 0x01000000u;       // 2^-125
constexpr std::uint32_t expm1_identity_below = 0x33000000u;  // 2^-25
constexpr std::uint32_t expm1_fast_below = 0x42b00000u;      // 88
constexpr std::uint32_t expm1_overflows_from = 0x42b20000u;  // 89
constexpr long double expm1_error_bound = 0x1p-58L;

// Inlined into the export, whatever else its source holds: the call and
// frame of an out-of-line fast path cost a tenth of it.
__attribute__((always_inline)) inline float expm1(float x) {
  const std::uint32_t u = bits_of(x);
  if (u >= expm1_minus_one_from) {
    // -17.5 and below, -infinity; the NaNs with the sign bit lie beyond.
    if (u <= (sign_bit | infinity_bits)) return -1.0f;
    return expm1_kernel_route(x);
  }
  const std::uint32_t a = u & ~sign_bit;
  if (a < expm1_identity_below) {
    if (a < expm1_fast_from) return expm1_kernel_route(x);
    return x;
  }
  if (a >= expm1_fast_below) {
    // From 89 on (and below +infinity) e^x - 1 > e^89 = 4.5e38 is beyond the
    // largest float: the kernel route's overflow report, without its
    // long double exponential.
    if (u >= expm1_overflows_from && u < infinity_bits)
      return policies::raise_overflow_error<float>("vorna::math::expm1<%1%>(%1%)", nullptr,
                                                   promoted_call_policy());
    return expm1_kernel_route(x);
  }

  namespace et = elementary::exp_tables;
  const long double t = tools::widened_on_x87(x);
  const long double shifted = t * et::points_over_ln2 + elementary::integer_shifter;
  const long double nd = shifted - elementary::integer_shifter;
  const int n = elementary::shifted_integer(shifted);
  const long double r = (t - nd * et::step_hi) - nd * et::step_lo;

  const int j = n & (et::points - 1);
  const int k = (n - j) / et::points;
  const double scale = elementary::exp_detail::double_power_of_two(k);
  const et::point& p = et::exp2_points[j];
  // Both products are exact: the halves have 32 bits, the scale is 2^k.
  const long double big_t =
      static_cast<long double>(p.hi32) * scale + static_cast<long double>(p.lo32) * scale;

  const double* c = et::taylor;
  const long double r2 = r * r;
  const long double poly = r + r2 * ((c[0] + r * c[1]) + r2 * (c[2] + r * c[3]));
  const long double y = (big_t + -1.0L) + big_t * poly;

  float result;
  if (rounds_to_one_float(y, y * expm1_error_bound, result)) return result;
  return expm1_kernel_route(x);
}

}  // namespace float_kernels
}  // namespace detail

// The fast float kernel: correctly rounded on every float, with the kernel
// route's errno (the special and reported inputs go to it).
template <class Policy>
inline float expm1(float x, const Policy&) {
  return detail::float_kernels::expm1(x);
}

}  // namespace math
}  // namespace vorna

#endif
