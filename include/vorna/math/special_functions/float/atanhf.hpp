// atanh of a float, correctly rounded, in SSE double arithmetic.
//
// This kernel computes on the SSE unit, so its export takes the full mode
// guard (tools::in_library_modes, the `library` handling): on the x87
// unit, where the two logarithms' table indices and scales cross to the
// integer unit and back through memory, it was about twice as slow.
//
// By the argument's bits:
// - 2^-125 <= |x| < 2^-12: atanh x = x + x^3/3 + ..., and |x|^3/3 is below
//   half the spacing of the floats next to x on either side (2^-25 |x| at
//   the least), so the result is x itself.
// - |x| < 2^-8: atanh x = x + x u (1/3 + u/5 + u^2/7), u = x^2 (exact):
//   the first term left out, x^9/9, is below 2^-67 |x|; x u rounds at
//   2^-53, the bracket's terms fall by 2^-16 each, and the sum with x
//   rounds once: within 2^-52.9 |y|.
// - 2^-8 <= |x| < 1: atanh x = (ln(1 + x) - ln(1 - x))/2, both
//   logarithms of exact doubles (1 + x and 1 - x have at most 32
//   significant bits here) by the table (float_log_double.hpp), each
//   within 2^-50.4 of its magnitude, at least 2^-8.01. The two have
//   opposite signs, so the difference adds magnitudes: within 2^-50.1 |y|
//   with its rounding; the halving is exact.
// The rounding test is given 2^-48 on both roads.
// Where the test fails, the kernel route (the long double kernel, narrowed
// once; correctly rounded on every float) decides. |x| >= 1 (the poles
// and the domain errors), the NaNs and |x| < 2^-125 (whose result may be
// reported as denormal) go to the kernel route too; every other result is
// a normal float and reports nothing.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ATANHF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ATANHF_HPP

#include <cstdint>

#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/atanh.hpp"
#include "vorna/math/special_functions/float/float_log_double.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// The kernel route: the long double kernel, narrowed once with the checks.
__attribute__((noinline)) inline float atanh_kernel_route(float x) {
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      vorna::math::atanh(static_cast<long double>(x), promoted_call_policy()),
      "vorna::math::atanh<%1%>(%1%)");
}

constexpr std::uint32_t atanh_fast_from = 0x01000000u;       // 2^-125
constexpr std::uint32_t atanh_identity_below = 0x39800000u;  // 2^-12
constexpr std::uint32_t atanh_table_from = 0x3b800000u;      // 2^-8
constexpr std::uint32_t atanh_one = 0x3f800000u;             // 1
constexpr double atanh_error_bound = 0x1p-48;
// 1/3, 1/5, 1/7 rounded to doubles (2^-54 of terms below 2^-16 |x|).
constexpr double atanh_c3 = 1.0 / 3, atanh_c5 = 0.2, atanh_c7 = 1.0 / 7;

// Inlined into the export, whatever else its source holds: the call and
// frame of an out-of-line fast path cost a tenth of it.
__attribute__((always_inline)) inline float atanh(float x) {
  const std::uint32_t a = bits_of(x) & ~sign_bit;
  if (a < atanh_identity_below) {
    if (a < atanh_fast_from) return atanh_kernel_route(x);
    return x;
  }
  if (a >= atanh_one) return atanh_kernel_route(x);

  const double t = x;
  double y;
  if (a < atanh_table_from) {
    const double u = t * t;
    y = t + (t * u) * (atanh_c3 + u * (atanh_c5 + u * atanh_c7));
  } else {
    y = (log_of_pair(1.0 + t, 0.0) - log_of_pair(1.0 - t, 0.0)) * 0.5;
  }
  float result;
  if (double_rounds_to_one_float(y, y * atanh_error_bound, result)) return result;
  return atanh_kernel_route(x);
}

}  // namespace float_kernels
}  // namespace detail

// The fast float kernel: correctly rounded on every float, with the kernel
// route's errno (the special and reported inputs go to it).
template <class Policy>
inline float atanh(float x, const Policy&) {
  return detail::float_kernels::atanh(x);
}

}  // namespace math
}  // namespace vorna

#endif
