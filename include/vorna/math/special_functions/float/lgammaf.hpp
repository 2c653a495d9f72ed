// The float log-gamma function ln |Gamma(x)|, and the sign of Gamma(x), on
// the x87 unit alone.
//
// Method, by the size of x:
//
//   0 < |x| < 16:  ln |G| with G the value of the float gamma kernel
//                  (float/tgammaf.hpp: the recurrence to [1, 2) and the fit
//                  of 1/Gamma), within 2^-53.5 relative, so that ln |G| is
//                  within 2^-53.5 of ln |Gamma(x)|, absolute, besides the
//                  logarithm's own 2^-63 relative;
//   16 <= x < 2^121:  Stirling's form (x - 1/2) ln x - x + ln(2 pi)/2
//                  + w T(w^2), w = 1/x, with the fit T of the remainder in
//                  float/lgammaf_tables.hpp (its generator is
//                  libs/math/tables/make_lgammaf_tables.cpp), within 2^-60 of
//                  a result of at least 28, relative;
//   -2^23 < x <= -16:  the reflection ln |Gamma(x)| = ln(pi / |sin(pi r)|)
//                  - ln Gamma(1 - x), r = x - nearest integer (exact), and
//                  ln Gamma(1 - x) by Stirling's form; no cancellation, the
//                  second term dominating.
//
// The rounding test (float/rounding_test.hpp) takes the half-width
// 2^-53 + 2^-58 |y|. Near the zeros of ln |Gamma| (x = 1, 2 and two in
// each interval (-n - 1, -n) from n = 2 on) the absolute part is larger
// than half a float spacing of the tiny result for the floats closest to
// the zeros, and those go to the kernel route, with NaN, the infinities,
// the zeros, the poles (the negative integers, and every float from 2^23
// on in magnitude among the negative ones) and x >= 2^121, where the
// result nears float's overflow limit (ln Gamma overflows float from
// 4.08e36 on).
//
// No SSE instruction that reads MXCSR is executed: the tests on x are of
// its bits, the arithmetic, the logarithm, the sine and the rounding are
// the x87 unit's.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LGAMMAF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LGAMMAF_HPP

#include <cstdint>

#include "vorna/math/elementary/nearest_integer.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/float/lgammaf_tables.hpp"
#include "vorna/math/special_functions/float/rounding_test.hpp"
#include "vorna/math/special_functions/float/tgammaf.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_lgamma {

// Bit patterns of |x|: 16, 2^121.
constexpr std::uint32_t stirling_limit = 0x41800000u;
constexpr std::uint32_t overflow_limit = 0x7c000000u;

// The half-width of the rounding test: absolute and relative parts.
constexpr long double absolute_bound = 0x1p-53L;
constexpr long double relative_bound = 0x1p-58L;

// ln Gamma(z) for 16 <= z < 2^121 (z need not be a float: 1 - x).
__attribute__((always_inline)) inline long double stirling(long double z) {
  static_assert(lgammaf_tables::degree == 6, "the fit is evaluated as a polynomial of degree 6");
  const double* c = lgammaf_tables::stirling;
  const long double w = 1 / z;
  const long double s = w * w;
  const long double s2 = s * s;
  const long double t =
      ((c[0] + c[1] * s) + (c[2] + c[3] * s) * s2) + ((c[4] + c[5] * s) + c[6] * s2) * (s2 * s2);
  const long double main = (z - 0.5L) * routines::log(z) - z;
  return main + (lgammaf_tables::half_log_2pi + w * t);
}

// ln |Gamma(x)| for -2^23 < x <= -16, x not an integer.
__attribute__((always_inline)) inline long double reflected(long double w) {
  const long double nearest = (w + elementary::integer_shifter) - elementary::integer_shifter;
  const long double r = w - nearest;  // exact, |r| <= 1/2
  long double s = routines::sin(lgammaf_tables::pi * r);
  if (s < 0) s = -s;
  return routines::log(lgammaf_tables::pi / s) - stirling(1 - w);
}

// ln |Gamma(x)| and the sign of Gamma(x) (in *sign unless null) for finite x
// of bits ax (sign apart) not handed to the kernel route.
__attribute__((always_inline)) inline long double log_gamma_value(float x, std::uint32_t ax,
                                                                  bool negative, int* sign) {
  const long double w = tools::widened_on_x87(x);
  // Gamma is negative on (-n - 1, -n) for even n: the integer part of |x|.
  if (sign)
    *sign = negative && (ax < float_gamma::one_bits || (float_gamma::integer_part(ax) & 1) == 0)
                ? -1
                : 1;
  if (ax < stirling_limit) {
    long double g = float_gamma::gamma_value(x, ax, negative);
    if (g < 0) g = -g;
    return routines::log(g);
  }
  return negative ? reflected(w) : stirling(w);
}

// The kernel route: the long double log-gamma kernel, narrowed once to
// float with the checks of the error contract. A template, so that only a
// program that calls the overloads instantiates it.
template <class Float>
__attribute__((noinline, cold)) inline Float kernel_route(Float x, int* sign) {
  return policies::checked_narrowing_cast<Float, promoted_call_policy>(
      math::lgamma(static_cast<long double>(x), sign, promoted_call_policy()),
      "vorna::math::lgamma<%1%>(%1%)");
}

}  // namespace float_lgamma
}  // namespace detail

template <class Policy>
inline float lgamma(float x, int* sign, const Policy&) {
  namespace fl = detail::float_lgamma;
  namespace fg = detail::float_gamma;
  const std::uint32_t b = tools::bits_of(x);
  const std::uint32_t ax = b & 0x7fffffffu;
  const bool negative = b != ax;
  if (ax - 1 >= fg::infinity_bits - 1) return fl::kernel_route(x, sign);
  if (negative ? ax >= fg::integer_bits : ax >= fl::overflow_limit)
    return fl::kernel_route(x, sign);
  if (negative && ax >= fg::one_bits && !fg::has_fraction(ax)) return fl::kernel_route(x, sign);
  int s = 1;
  const long double y = fl::log_gamma_value(x, ax, negative, &s);
  const long double size = y < 0 ? -y : y;
  float r;
  if (!detail::float_kernels::rounds_once_within(y, fl::absolute_bound + size * fl::relative_bound,
                                                 r))
    return fl::kernel_route(x, sign);
  if (sign) *sign = s;
  return r;
}

template <class Policy>
inline float lgamma(float x, const Policy& pol) {
  return math::lgamma(x, static_cast<int*>(nullptr), pol);
}

}  // namespace math
}  // namespace vorna

#endif
