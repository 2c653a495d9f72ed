// The float log-gamma function ln |Gamma(x)|, and the sign of Gamma(x), on
// the x87 unit alone.
//
// Method, by x, with the fits and tables of float/lgammaf_tables.hpp (its
// generator is libs/math/tables/make_lgammaf_tables.cpp):
//
//   0 < x < 1/2:    x H(x) - ln x, H(x) = ln Gamma(1 + x)/x fitted within
//                   2^-52.3, against a result of at least 0.57;
//   1/2 <= x < 16:  (x - 1)(x - 2) Q_k(x - c_k), the pieces Q_k fitted within
//                   2^-52.5 relative: the factors are exact and carry the
//                   zeros at 1 and 2, so the result is within 2^-52 relative
//                   everywhere, next to the zeros too;
//   16 <= x < 2^121:  Stirling's form (x - 1/2) ln x - x + ln(2 pi)/2
//                   + w T(w^2), w = 1/x, T fitted within 2^-54, of a result
//                   of at least 28: within 2^-60 relative;
//   -16 < x < 0:    ln |G| with G the value of the float gamma kernel
//                   (float/tgammaf.hpp), within 2^-53.5 relative, so ln |G|
//                   is within 2^-53.5 of ln |Gamma(x)|, absolute;
//   -2^23 < x <= -16:  the reflection ln |Gamma(x)| =
//                   ln(pi / (|x| |sin(pi r)|)) - ln Gamma(|x|), r = |x| - its
//                   nearest integer (exact), ln Gamma(|x|) by Stirling's
//                   form, which dominates (no cancellation).
//
// The logarithm of a positive float x = 2^k m (1 <= m < 2) is
// k ln 2 - ln i_j + ln(1 + r) with i_j a 24-bit approximation of 1/m from
// the table, r = m i_j - 1 exact (|r| < 2^-7.9) and the Taylor polynomial
// of ln(1 + r) to r^7 (2^-67 absolute). The logarithms of long doubles
// (of |G| and in the reflection) take the same steps on the long double's
// bits, m i_j then rounded at 2^-64. |G| and pi / (|x| |sin(pi r)|) are
// normal long doubles: between about 2^-210 and 2^152 here.
//
// The rounding test (float/rounding_test.hpp) takes 2^-49 relative on the
// positive axis and, on the negative one, the half-width
// 2^-53 + 2^-58 |y|. Near the zeros of ln |Gamma| on the negative axis (two
// in each interval (-n - 1, -n) from n = 2 on) the absolute part is larger
// than half a float spacing of the tiny result for the floats closest to
// the zeros, and those go to the kernel route, with NaN, the infinities,
// the zeros, the poles (the negative integers, and every float from 2^23
// on in magnitude among the negative ones), the positive subnormals and
// x >= 2^121, where the result nears float's overflow limit (ln Gamma
// overflows float from 4.08e36 on).
//
// sin(pi r) is the Taylor polynomial to r^21 (within 2^-59.5 relative).
//
// No SSE instruction that reads MXCSR is executed: the tests on x are of
// its bits, the arithmetic, the logarithm, the sine and the rounding are
// the x87 unit's.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LGAMMAF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_LGAMMAF_HPP

#include <cstdint>

#include "vorna/math/elementary/nearest_integer.hpp"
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

// Bit patterns of |x|: 2^-126, 1/2, 16, 2^121.
constexpr std::uint32_t normal_limit = 0x00800000u;
constexpr std::uint32_t half_bits = 0x3f000000u;
constexpr std::uint32_t stirling_limit = 0x41800000u;
constexpr std::uint32_t overflow_limit = 0x7c000000u;

// The rounding test: relative on the positive axis; absolute and relative
// parts of the half-width on the negative one.
constexpr long double positive_bound = 0x1p-49L;
constexpr long double absolute_bound = 0x1p-53L;
constexpr long double relative_bound = 0x1p-58L;

static_assert(lgammaf_tables::first_key == (half_bits >> 20) &&
                  lgammaf_tables::last_key + 1 == (stirling_limit >> 20),
              "the pieces cover [1/2, 16)");
static_assert(lgammaf_tables::piece_degree == 9 && lgammaf_tables::small_degree == 15,
              "the fits are evaluated as polynomials of degree 9 and 15");

// k ln 2 + ln m for 1 <= m < 2 and j the nearest integer to 128 (m - 1):
// k ln 2 - ln i_j + ln(1 + r), r = m i_j - 1 (|r| < 2^-7.9), exact when m
// has at most 40 bits.
__attribute__((always_inline)) inline long double scaled_log(int k, std::uint32_t j,
                                                             long double m) {
  const lgammaf_tables::log_point& p = lgammaf_tables::logs[j];
  const long double r = m * p.inverse - 1;
  const long double r2 = r * r;
  // ln(1 + r) - r = r^2 (-1/2 + r/3 + r^2 (-1/4 + r/5) + r^4 (-1/6 + r/7))
  const long double higher =
      r2 * ((-0.5L + r * 0xAAAAAAAAAAAAAAABp-65L) +
            r2 * ((-0.25L + r * 0xCCCCCCCCCCCCCCCDp-66L) +
                  r2 * (-0xAAAAAAAAAAAAAAABp-66L + r * 0x9249249249249249p-66L)));
  const long double kd = static_cast<long double>(k);
  return (kd * lgammaf_tables::ln2_hi + p.hi) +
         (r + (higher + (kd * lgammaf_tables::ln2_lo + p.lo)));
}

// ln x for a normal positive float x of bits ax: r is exact (24 + 24 bits).
__attribute__((always_inline)) inline long double float_log(std::uint32_t ax) {
  const std::uint32_t f = ax & 0x7fffffu;
  const long double m = tools::widened_on_x87(tools::float_of(f | 0x3f800000u));
  return scaled_log(static_cast<int>(ax >> 23) - 127, (f + (1u << 15)) >> 16, m);
}

// ln v for a positive normal long double v: m i_j is rounded once, which
// adds 2^-64 absolute.
__attribute__((always_inline)) inline long double extended_log(long double v) {
  const tools::extended_bits b = tools::bits_of(v);
  const std::uint64_t fraction = b.significand << 1;  // the bits after the leading one
  const long double m = tools::long_double_of({b.significand, 16383});
  return scaled_log(static_cast<int>(b.sign_exponent & 0x7fff) - 16383,
                    static_cast<std::uint32_t>(((fraction >> 56) + 1) >> 1), m);
}

// c[0] + c[1] t + ... + c[9] t^9 in Estrin's form.
__attribute__((always_inline)) inline long double polynomial9(const double (&c)[10],
                                                              long double t) {
  const long double t2 = t * t;
  const long double t4 = t2 * t2;
  const long double r0 = (c[0] + c[1] * t) + (c[2] + c[3] * t) * t2;
  const long double r1 = (c[4] + c[5] * t) + (c[6] + c[7] * t) * t2;
  return (r0 + r1 * t4) + (c[8] + c[9] * t) * (t4 * t4);
}

// H(x) = ln Gamma(1 + x)/x on [0, 1/2], degree 15 in Estrin's form.
__attribute__((always_inline)) inline long double shifted_quotient(long double x) {
  const double* c = lgammaf_tables::small;
  const long double x2 = x * x;
  const long double x4 = x2 * x2;
  const long double x8 = x4 * x4;
  const long double r0 = (c[0] + c[1] * x) + (c[2] + c[3] * x) * x2;
  const long double r1 = (c[4] + c[5] * x) + (c[6] + c[7] * x) * x2;
  const long double r2 = (c[8] + c[9] * x) + (c[10] + c[11] * x) * x2;
  const long double r3 = (c[12] + c[13] * x) + (c[14] + c[15] * x) * x2;
  return (r0 + r1 * x4) + (r2 + r3 * x4) * x8;
}

// ln Gamma(x) for 1/2 <= x < 16, ax the bits of x.
__attribute__((always_inline)) inline long double piece_value(std::uint32_t ax, long double x) {
  const lgammaf_tables::piece& p = lgammaf_tables::pieces[(ax >> 20) - lgammaf_tables::first_key];
  const long double q = polynomial9(p.c, x - p.centre);  // x - centre exact
  return ((x - 1) * (x - 2)) * q;                        // both factors exact
}

// ln Gamma(z) for 16 <= z < 2^121, with log_z = ln z.
__attribute__((always_inline)) inline long double stirling(long double z, long double log_z) {
  static_assert(lgammaf_tables::degree == 6, "the fit is evaluated as a polynomial of degree 6");
  const double* c = lgammaf_tables::stirling;
  const long double w = 1 / z;
  const long double s = w * w;
  const long double s2 = s * s;
  const long double t =
      ((c[0] + c[1] * s) + (c[2] + c[3] * s) * s2) + ((c[4] + c[5] * s) + c[6] * s2) * (s2 * s2);
  const long double main = (z - 0.5L) * log_z - z;
  return main + (lgammaf_tables::half_log_2pi + w * t);
}

// sin(pi r) for |r| <= 1/2, by the Taylor polynomial of the table.
__attribute__((always_inline)) inline long double sin_pi(long double r) {
  static_assert(lgammaf_tables::sine_terms == 11, "the sine is evaluated to r^21");
  const double* c = lgammaf_tables::sine;
  const long double s = r * r;
  const long double s2 = s * s;
  const long double s4 = s2 * s2;
  const long double r0 = (c[0] + c[1] * s) + (c[2] + c[3] * s) * s2;
  const long double r1 = (c[4] + c[5] * s) + (c[6] + c[7] * s) * s2;
  const long double r2 = (c[8] + c[9] * s) + c[10] * s2;
  return r * ((r0 + r1 * s4) + r2 * (s4 * s4));
}

// ln |Gamma(x)| for -2^23 < x <= -16, x not an integer, from
// Gamma(x) Gamma(1 - x) = pi / sin(pi x) and Gamma(1 - x) = |x| Gamma(|x|):
// ln |Gamma(x)| = ln(pi / (|x| |sin(pi r)|)) - ln Gamma(|x|), ax the bits of
// |x| and a = |x|.
__attribute__((always_inline)) inline long double reflected(std::uint32_t ax, long double a) {
  const long double nearest = (a + elementary::integer_shifter) - elementary::integer_shifter;
  const long double r = a - nearest;  // exact, |r| <= 1/2; |sin(pi r)| = |sin(pi x)|
  long double s = sin_pi(r);
  if (s < 0) s = -s;
  return extended_log(lgammaf_tables::pi / (a * s)) - stirling(a, float_log(ax));
}

// ln Gamma(x) for a normal float 0 < x < 2^121 of bits ax.
__attribute__((always_inline)) inline long double positive_value(float x, std::uint32_t ax) {
  const long double w = tools::widened_on_x87(x);
  if (ax < half_bits) return w * shifted_quotient(w) - float_log(ax);
  if (ax < stirling_limit) return piece_value(ax, w);
  return stirling(w, float_log(ax));
}

// ln |Gamma(x)| for -2^23 < x < 0, x not an integer, ax the bits of |x|.
__attribute__((always_inline)) inline long double negative_value(float x, std::uint32_t ax) {
  if (ax < stirling_limit) {
    long double g = float_gamma::gamma_value(x, ax, true);
    if (g < 0) g = -g;
    return extended_log(g);
  }
  return reflected(ax, tools::widened_on_x87(tools::float_of(ax)));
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
  float r;
  if (!negative) {
    if (ax < fl::normal_limit) return fl::kernel_route(x, sign);
    const long double y = fl::positive_value(x, ax);
    if (!detail::float_kernels::rounds_once(y, fl::positive_bound, r))
      return fl::kernel_route(x, sign);
    if (sign) *sign = 1;
    return r;
  }
  const long double y = fl::negative_value(x, ax);
  const long double size = y < 0 ? -y : y;
  if (!detail::float_kernels::rounds_once_within(y, fl::absolute_bound + size * fl::relative_bound,
                                                 r))
    return fl::kernel_route(x, sign);
  // Gamma is negative on (-n - 1, -n) for even n, n the integer part of |x|.
  if (sign) *sign = ax < fg::one_bits || (fg::integer_part(ax) & 1) == 0 ? -1 : 1;
  return r;
}

template <class Policy>
inline float lgamma(float x, const Policy& pol) {
  return math::lgamma(x, static_cast<int*>(nullptr), pol);
}

}  // namespace math
}  // namespace vorna

#endif
