// asinh of a float, correctly rounded, on the x87 unit.
//
// asinh is odd: the kernel works on v = |x| and gives the result x's sign.
// Two roads, by the argument's bits:
// - v < 2^-5: asinh v = v + v u R(u), u = v^2 (exact) <= 2^-10, with R the
//   Taylor polynomial of (asinh v - v)/v^3 in u to degree 4 (coefficients
//   (-1)^n (2n)!/(4^n n!^2 (2n + 1)) for n = 1 ... 5): the first term left
//   out, 231/13312 u^6, is below 2^-65 of v, and the roundings, of terms
//   below 2^-11 v but the last, 2^-64 |y|. The rounding test is given
//   2^-60.
// - v >= 2^-5: asinh v = ln(v + sqrt(v^2 + 1)). v^2 + 1 is exact for v
//   below 2^31 (and within 2^-64 beyond, where the result exceeds 22); the
//   square root rounds once, within 2^-63.5 absolute where it is below 2
//   (v < 1.73) and 2^-64 relative beyond, and the sum once more: t is
//   within 2^-63 of its value, relative. Its logarithm by the table
//   (float_log.hpp) adds 2^-64 and 2^-67 absolute; against
//   asinh(2^-5) > 2^-5.01 that is 2^-57.4 |y|. The rounding test is given
//   2^-56.
// Where the test fails, the kernel route (the long double kernel, narrowed
// once; correctly rounded on every float) decides. The NaNs, the
// infinities and |x| < 2^-125 (whose result may be reported as denormal)
// go to the kernel route too; every other result is a normal float and
// reports nothing.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ASINHF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ASINHF_HPP

#include <cstdint>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/float/float_log.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// The kernel route: the long double kernel, narrowed once with the checks.
__attribute__((noinline)) inline float asinh_kernel_route(float x) {
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      vorna::math::asinh(static_cast<long double>(x), promoted_call_policy()),
      "vorna::math::asinh<%1%>(%1%)");
}

constexpr std::uint32_t asinh_fast_from = 0x01000000u;  // 2^-125
constexpr std::uint32_t asinh_log_from = 0x3d000000u;   // 2^-5
constexpr long double asinh_small_bound = 0x1p-60L;
constexpr long double asinh_log_bound = 0x1p-56L;
// The series' coefficients -1/6, 3/40, -5/112, 35/1152, -63/2816, rounded
// to doubles (2^-54 of terms below 2^-11 v).
constexpr double asinh_c1 = -1.0 / 6, asinh_c2 = 3.0 / 40, asinh_c3 = -5.0 / 112,
                 asinh_c4 = 35.0 / 1152, asinh_c5 = -63.0 / 2816;

inline float asinh(float x) {
  const std::uint32_t u = bits_of(x);
  const std::uint32_t a = u & ~sign_bit;
  if (a < asinh_fast_from || a >= infinity_bits) return asinh_kernel_route(x);

  long double y, bound;
  if (a < asinh_log_from) {
    const long double t = tools::widened_on_x87(x);
    const long double s = t * t;
    const long double s2 = s * s;
    const long double r =
        (asinh_c1 + s * asinh_c2) + s2 * (asinh_c3 + s * (asinh_c4 + s * asinh_c5));
    y = t + (t * s) * r;
    bound = asinh_small_bound;
  } else {
    const long double v = tools::widened_on_x87(float_of(a));
    const long double l = log_by_table(v + routines::sqrt(v * v + 1.0L));
    y = (u & sign_bit) ? -l : l;
    bound = asinh_log_bound;
  }
  float result;
  if (rounds_to_one_float(y, y * bound, result)) return result;
  return asinh_kernel_route(x);
}

}  // namespace float_kernels
}  // namespace detail

// The fast float kernel: correctly rounded on every float, with the kernel
// route's errno (the special and reported inputs go to it).
template <class Policy>
inline float asinh(float x, const Policy&) {
  return detail::float_kernels::asinh(x);
}

}  // namespace math
}  // namespace vorna

#endif
