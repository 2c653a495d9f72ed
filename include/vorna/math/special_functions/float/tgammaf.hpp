// The float gamma function: correctly rounded on every float, on the x87
// unit alone.
//
// Method. Every argument is brought to z in [1, 2) by the recurrence
// Gamma(x + 1) = x Gamma(x), and Gamma(z) = 1/R(z) with R the fit of 1/Gamma
// on [1, 2] in float/tgammaf_tables.hpp (its generator is
// libs/math/tables/make_tgammaf_tables.cpp), within 2^-54.4 relative:
//
//   x >= 2:  z = x - m, m = floor(x) - 1,  Gamma(x) = P / R(z),
//            P = z (z + 1) ... (z + m - 1) = (x - 1) ... (x - m);
//   x < 1:   z = x + m, m = floor(-x) + 2 for x < 0 (1 for 0 < x < 1),
//            Gamma(x) = 1 / (R(z) D),  D = x (x + 1) ... (x + m - 1),
//
// and 1/R(z) for x in [1, 2) itself. z and the factors are sums of a float
// and an integer below 45, exact in long double (z = x + 1 for a tiny
// positive x is rounded, by 2^-64, which moves R by less than that). Up to
// 44 factors, each product and the division rounded at 2^-64 (together
// below 2^-57.5): with the fit, y is within 2^-53.5 of Gamma(x), relative
// (the float log-gamma function relies on that too). The rounding test
// (float/rounding_test.hpp) takes 2^-47.
//
// The float range: Gamma overflows float from 35.04 on, and below -42 every
// |Gamma(x)| is under 2^-151, which rounds to zero. Arguments from 35.0625
// on and below -42 go to the kernel route, as do NaN, the infinities, the
// zeros, the negative integers (the poles) and |x| < 2^-127, where Gamma
// is about 1/x and nears the overflow limit. In between, a y within 2^-24
// relative of the overflow limit or of 2^-126 (where narrowing reports
// ERANGE, for an overflow or a subnormal result) goes there too, so every
// report is the kernel route's.
//
// No SSE instruction that reads MXCSR is executed: the tests on x are of
// its bits, the arithmetic, the comparisons of y and the rounding are the
// x87 unit's.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_TGAMMAF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_TGAMMAF_HPP

#include <cstdint>

#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/float/rounding_test.hpp"
#include "vorna/math/special_functions/float/tgammaf_tables.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_gamma {

// Bit patterns of |x|: 2^-127, 1, 2^23 (from there every float is an
// integer), 35.0625, 42.
constexpr std::uint32_t tiny_limit = 0x00400000u;
constexpr std::uint32_t one_bits = 0x3f800000u;
constexpr std::uint32_t integer_bits = 0x4b000000u;
constexpr std::uint32_t overflow_limit = 0x420c4000u;
constexpr std::uint32_t underflow_limit = 0x42280000u;
constexpr std::uint32_t certain_overflow = 0x42100000u;   // 36
constexpr std::uint32_t certain_underflow = 0x422c0000u;  // 43
constexpr std::uint32_t integers_from = 0x4b000000u;      // 2^23
constexpr std::uint32_t infinity_bits = 0x7f800000u;

constexpr long double relative_bound = 0x1p-47L;
// 2^-126 (1 + 2^-23) and the largest float less one ulp of it: a y inside
// them has a normal float result that does not overflow, with the bound.
constexpr long double smallest_result = 0x1.000002p-126L;
constexpr long double largest_result = 0x1.fffffcp+127L;

// The integer part of |x| for 1 <= |x| < 2^23, from its bits.
inline std::uint32_t integer_part(std::uint32_t ax) {
  const int e = static_cast<int>(ax >> 23) - 127;
  return ((ax & 0x7fffffu) | 0x800000u) >> (23 - e);
}

// Whether |x| >= 1 has a fraction (is not an integer).
inline bool has_fraction(std::uint32_t ax) {
  const int e = static_cast<int>(ax >> 23) - 127;
  return (ax << (9 + e)) != 0;
}

// w (w + 1) ... (w + m - 1), four products side by side; every w + j is
// exact here (see above).
__attribute__((always_inline)) inline long double rising_product(long double w, std::uint32_t m) {
  long double p0 = 1, p1 = 1, p2 = 1, p3 = 1;
  std::uint32_t j = 0;
  for (; j + 4 <= m; j += 4) {
    p0 = p0 * w;
    p1 = p1 * (w + 1);
    p2 = p2 * (w + 2);
    p3 = p3 * (w + 3);
    w = w + 4;
  }
  for (; j < m; ++j) {
    p0 = p0 * w;
    w = w + 1;
  }
  return (p0 * p1) * (p2 * p3);
}

// R(z) = 1/Gamma(z) on [1, 2], in Estrin's form with t = z - 3/2 (exact).
__attribute__((always_inline)) inline long double reciprocal_gamma(long double z) {
  static_assert(tgammaf_tables::degree == 14, "the fit is evaluated as a polynomial of degree 14");
  const double* c = tgammaf_tables::reciprocal;
  const long double t = z - 1.5L;
  const long double t2 = t * t;
  const long double t4 = t2 * t2;
  const long double t8 = t4 * t4;
  const long double r0 = (c[0] + c[1] * t) + (c[2] + c[3] * t) * t2;
  const long double r1 = (c[4] + c[5] * t) + (c[6] + c[7] * t) * t2;
  const long double r2 = (c[8] + c[9] * t) + (c[10] + c[11] * t) * t2;
  const long double r3 = (c[12] + c[13] * t) + c[14] * t2;
  return (r0 + r1 * t4) + (r2 + r3 * t4) * t8;
}

// Gamma(x) within 2^-53.5 relative, for x of bits ax (sign apart) with
// 2^-127 <= |x| < 42, no pole, and x < 35.0625.
__attribute__((always_inline)) inline long double gamma_value(float x, std::uint32_t ax,
                                                              bool negative) {
  const std::uint32_t n = ax < one_bits ? 0 : integer_part(ax);
  const long double w = tools::widened_on_x87(x);
  if (negative || ax < one_bits) {
    const std::uint32_t m = negative ? n + 2 : 1;
    const long double z = w + static_cast<long double>(static_cast<int>(m));
    return 1 / (reciprocal_gamma(z) * rising_product(w, m));
  }
  const std::uint32_t m = n - 1;
  const long double z = w - static_cast<long double>(static_cast<int>(m));
  return rising_product(z, m) / reciprocal_gamma(z);
}

// The kernel route: the long double gamma kernel, narrowed once to float
// with the checks of the error contract. A template, so that only a
// program that calls the overload instantiates it.
template <class Float>
__attribute__((noinline, cold)) inline Float kernel_route(Float x) {
  return policies::checked_narrowing_cast<Float, promoted_call_policy>(
      math::tgamma(static_cast<long double>(x), promoted_call_policy()),
      "vorna::math::tgamma<%1%>(%1%)");
}

}  // namespace float_gamma
}  // namespace detail

template <class Policy>
inline float tgamma(float x, const Policy&) {
  namespace fg = detail::float_gamma;
  const std::uint32_t b = tools::bits_of(x);
  const std::uint32_t ax = b & 0x7fffffffu;
  const bool negative = b != ax;
  if (ax - fg::tiny_limit >= fg::infinity_bits - fg::tiny_limit) return fg::kernel_route(x);
  if (negative ? ax >= fg::underflow_limit : ax >= fg::overflow_limit) {
    // Gamma(36) = 1.03e40 is beyond the largest float, and below -43, off
    // the poles (every float from 2^23 on is an integer), |Gamma(x)| <
    // 1/(43! 2^-18), below half the least subnormal float: the kernel
    // route's overflow and underflow reports (+infinity, and the fallback
    // +0 whatever the sign), without its long double gamma.
    if (!negative && ax >= fg::certain_overflow)
      return policies::raise_overflow_error<float>("vorna::math::tgamma<%1%>(%1%)", nullptr,
                                                   promoted_call_policy());
    if (negative && ax >= fg::certain_underflow && ax < fg::integers_from && fg::has_fraction(ax))
      return policies::raise_underflow_error<float>("vorna::math::tgamma<%1%>(%1%)", nullptr,
                                                    promoted_call_policy());
    return fg::kernel_route(x);
  }
  if (negative && ax >= fg::one_bits && !fg::has_fraction(ax)) return fg::kernel_route(x);
  const long double y = fg::gamma_value(x, ax, negative);
  const long double size = y < 0 ? -y : y;
  if (!(size >= fg::smallest_result && size <= fg::largest_result)) return fg::kernel_route(x);
  float r;
  if (!detail::float_kernels::rounds_once(y, fg::relative_bound, r)) return fg::kernel_route(x);
  return r;
}

}  // namespace math
}  // namespace vorna

#endif
