// cbrt of a float, correctly rounded, on the x87 unit.
//
// Method. |x| = 2^(3q + r) m with m in [1, 2) and r in {0, 1, 2}, read
// from the bits (a subnormal's normalised by its leading zeros), so that
// cbrt(x) = ±2^q w^(1/3) with w = 2^r m in [1, 8), exact as a double.
// - A first guess g of w^(-1/3) is P(m - 3/2) 2^(-r/3), the polynomial of
//   cbrtf_tables.hpp (within 2^-17.15 of m^(-1/3), beside its generator).
// - One step of order four refines it without a division: with
//   e = 1 - w g^3 (|e| <= 2^-15.5), w^(-1/3) = g (1 - e)^(-1/3) and
//   (1 - e)^(-1/3) = 1 + e/3 + 2e^2/9 + 14e^3/81 + 35e^4/243 + ...; the
//   terms kept leave 35e^4/243 < 2^-64.8, relative, in g'. e is formed
//   from g^3 and w g^3 rounded at 64 bits (2^-64 each, 2^-65.6 in g'
//   after the division by 3), and g' = g + g (e/3 + ...) rounds once more.
// - cbrt(w) = (w g') g', two more roundings and twice g''s error: the
//   computed value is within 2^-61 of cbrt(w), relative. The sign and 2^q
//   are applied by one exact product with the double ±2^q (q lies between
//   -50 and 42).
// The rounding test is given 2^-58 and fails on about one input in 2^33;
// there the kernel route (the long double kernel, correctly rounded on
// every float) decides. No cube root of a float lies on the midpoint of
// two floats (it would have 25 significant bits, its cube 75), and every
// result is a normal float, so nothing is reported: only the zeros, the
// infinities and the NaNs (which the kernel reports as a domain error)
// go to the kernel route beside the failed tests.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_CBRTF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_CBRTF_HPP

#include <cstdint>

#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/cbrt.hpp"
#include "vorna/math/special_functions/float/cbrtf_tables.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// The kernel route: the long double kernel, narrowed once with the checks.
// An infinity is its own cube root, exactly, and the cube root reports
// nothing for it in any type; the narrowing would take the infinite long
// double for an overflow, so it is handed back before (tested on its bits,
// which no caller's mode can change).
__attribute__((noinline)) inline float cbrt_kernel_route(float x) {
  if ((bits_of(x) & ~sign_bit) == infinity_bits) return x;
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      vorna::math::cbrt(static_cast<long double>(x), promoted_call_policy()),
      "vorna::math::cbrt<%1%>(%1%)");
}

constexpr std::uint32_t cbrt_normal_from = 0x00800000u;  // 2^-126
constexpr long double cbrt_error_bound = 0x1p-58L;
// The step's coefficients, 1/3, 2/9 and 14/81, rounded to doubles (2^-54
// of terms below 2^-17, nothing that shows).
constexpr double cbrt_c1 = 1.0 / 3, cbrt_c2 = 2.0 / 9, cbrt_c3 = 14.0 / 81;

// Inlined into the export, whatever else its source holds: the call and
// frame of an out-of-line fast path cost a tenth of it.
__attribute__((always_inline)) inline float cbrt(float x) {
  const std::uint32_t u = bits_of(x);
  const std::uint32_t a = u & ~sign_bit;
  // The zeros, the infinities and the NaNs.
  if (a - 1 >= infinity_bits - 1) return cbrt_kernel_route(x);

  std::uint32_t fraction = a & 0x7fffffu;
  int e = static_cast<int>(a >> 23) - 127;
  if (a < cbrt_normal_from) {
    // A subnormal: its leading bit moved to the hidden bit's place.
    const int shift = __builtin_clz(a) - 8;
    fraction = (a << shift) & 0x7fffffu;
    e = -126 - shift;
  }
  // e + 150 lies in [1, 277], so the division rounds down.
  const int biased = e + 150;
  const int q = biased / 3 - 50;
  const int r = biased - 3 * (biased / 3);

  const std::uint64_t f52 = static_cast<std::uint64_t>(fraction) << 29;
  const long double m = tools::double_of((std::uint64_t(1023) << 52) | f52);
  const long double w = tools::double_of((std::uint64_t(1023 + r) << 52) | f52);

  namespace ct = cbrtf_tables;
  const long double d = m - 1.5L;
  const long double d2 = d * d;
  const long double p =
      (ct::p[0] + d * ct::p[1]) + d2 * ((ct::p[2] + d * ct::p[3]) + d2 * (ct::p[4] + d * ct::p[5]));
  const long double g = p * ct::scale[r];

  const long double err = 1.0L - w * ((g * g) * g);
  const long double step = err * (cbrt_c1 + err * (cbrt_c2 + err * cbrt_c3));
  const long double g1 = g + g * step;
  const double power = tools::double_of((static_cast<std::uint64_t>(q + 1023) << 52) |
                                        (static_cast<std::uint64_t>(u & sign_bit) << 32));
  const long double y = ((w * g1) * g1) * power;

  float result;
  if (rounds_to_one_float(y, y * cbrt_error_bound, result)) return result;
  return cbrt_kernel_route(x);
}

}  // namespace float_kernels
}  // namespace detail

// The fast float kernel: correctly rounded on every float, with the kernel
// route's errno (the special inputs go to it).
template <class Policy>
inline float cbrt(float x, const Policy&) {
  return detail::float_kernels::cbrt(x);
}

}  // namespace math
}  // namespace vorna

#endif
