// asinh of a float, correctly rounded, in SSE double arithmetic.
//
// This kernel computes on the SSE unit, so its export takes the full mode
// guard (tools::in_library_modes, the `library` handling): on the x87
// unit the crossings of values between it, memory and the integer unit
// made it slower than the target.
//
// asinh is odd: the kernel works on v = |x| and gives the result x's sign.
// By the argument's bits:
// - 2^-125 <= v < 2^-12: asinh v = v - v^3/6 + ..., and v^3/6 is below
//   half the spacing of the floats next to v on either side (2^-25 v at
//   the least), so the result is x itself.
// - v < 2^-5: asinh v = v + v s R(s), s = v^2 (exact) <= 2^-10, with R the
//   Taylor polynomial of (asinh v - v)/v^3 in s to degree 4 (coefficients
//   (-1)^n (2n)!/(4^n n!^2 (2n + 1)) for n = 1 ... 5): the first term left
//   out, 231/13312 s^6, is below 2^-65 of v, and the roundings, of terms
//   below 2^-11 v but the last, 2^-52.9 |y|.
// - v >= 2^-5: asinh v = ln(1 + u), u = v + v^2/(1 + sqrt(1 + v^2)), the
//   textbook ln(v + sqrt(v^2 + 1)) written about 1, so that its rounding
//   errors stay relative to the result. v^2 is exact; 1 + v^2, the square
//   root, 1 + sqrt, the quotient and the sum round once each, so u is
//   within 2^-51 of its value, relative, and ln(1 + u) no more than that
//   (u/((1 + u) ln(1 + u)) <= 1); the logarithm of the exact pair 1 + u
//   (a two-sum) by the table (float_log_double.hpp) adds 2^-50.4: within
//   2^-49.7.
// - v >= 1: asinh v = ln(v + sqrt(v^2 + 1)) itself, without the division:
//   v^2 + 1, the square root and the sum round once each, so the argument
//   is within 2^-51.9 of its value, relative, which moves the logarithm,
//   at least asinh 1 > 2^-0.2, by less than 2^-51.7 of itself; with the
//   table's 2^-50.4, within 2^-49.9.
// The rounding test is given 2^-48 on both roads. Where it fails, the
// kernel route (the long double kernel, narrowed once; correctly rounded
// on every float) decides. The NaNs, the infinities and |x| < 2^-125
// (whose result may be reported as denormal) go to the kernel route too;
// every other result is a normal float and reports nothing.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ASINHF_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ASINHF_HPP

#include <cstdint>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/asinh.hpp"
#include "vorna/math/special_functions/float/float_log_double.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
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

constexpr std::uint32_t asinh_fast_from = 0x01000000u;       // 2^-125
constexpr std::uint32_t asinh_identity_below = 0x39800000u;  // 2^-12
constexpr std::uint32_t asinh_log_from = 0x3d000000u;        // 2^-5
constexpr std::uint32_t asinh_direct_from = 0x3f800000u;     // 1
constexpr double asinh_error_bound = 0x1p-48;
// The series' coefficients -1/6, 3/40, -5/112, 35/1152, -63/2816, rounded
// to doubles (2^-54 of terms below 2^-11 v).
constexpr double asinh_c1 = -1.0 / 6, asinh_c2 = 3.0 / 40, asinh_c3 = -5.0 / 112,
                 asinh_c4 = 35.0 / 1152, asinh_c5 = -63.0 / 2816;

// Inlined into the export, whatever else its source holds: the call and
// frame of an out-of-line fast path cost a tenth of it.
__attribute__((always_inline)) inline float asinh(float x) {
  const std::uint32_t b = bits_of(x);
  const std::uint32_t a = b & ~sign_bit;
  if (a < asinh_identity_below) {
    if (a < asinh_fast_from) return asinh_kernel_route(x);
    return x;
  }
  if (a >= infinity_bits) return asinh_kernel_route(x);

  const double v = float_of(a);
  const double s = v * v;
  double r;
  if (a < asinh_log_from) {
    const double s2 = s * s;
    const double p = (asinh_c1 + s * asinh_c2) + s2 * (asinh_c3 + s * (asinh_c4 + s * asinh_c5));
    r = v + (v * s) * p;
  } else if (a < asinh_direct_from) {
    r = log1p_of_double(v + s / (1.0 + routines::sqrt(1.0 + s)));
  } else {
    r = log_of_pair(v + routines::sqrt(s + 1.0), 0.0);
  }
  if (b & sign_bit) r = -r;
  float result;
  if (double_rounds_to_one_float(r, r * asinh_error_bound, result)) return result;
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
