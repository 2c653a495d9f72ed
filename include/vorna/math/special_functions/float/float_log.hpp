// What the float kernels' logarithms share: ln(1 + r) - r for small r as
// Taylor polynomials, written once for the x87 unit (long double) and the
// SSE unit (double), and the reduction by the logarithm's table of 256
// entries that float_log_double.hpp computes.
//
// The table (elementary/log_tables.hpp, beside its generator): for a
// significand m in [1 + i/256, 1 + (i+1)/256), c_i is a multiple of 2^-9
// with |m c_i - 1| <= 2^-8, and -ln c_i a double pair (-ln(2 c_i) with
// the exponent one higher for the upper entries, so that nothing cancels
// near a power of two). With t = 2^e m,
//
//   ln t = k ln2 + (-ln c_i) + ln(1 + z),   z = m c_i - 1,
//
// k = e or e + 1. k ln2_hi + t_hi is 0 (i = 0 or 255 with k = 0), or its
// magnitude is at least 1.97 |z| or ln2 - 2^-8: the sum with ln(1 + z)
// cancels by less than a factor 2. ln(1 + z) to degree 7 is within 2^-67.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_LOG_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_LOG_HPP

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// The Taylor coefficients of ln(1 + r), 1/k with the sign (-1)^(k+1), as
// doubles (1/3, 1/5, 1/6 and 1/7 rounded: 2^-54 of terms below 2^-16 r,
// 2^-70 of r). q2 is the coefficient of r^2, and so on.
constexpr double log1p_q2 = -0.5, log1p_q3 = 1.0 / 3, log1p_q4 = -0.25, log1p_q5 = 0.2,
                 log1p_q6 = -1.0 / 6, log1p_q7 = 1.0 / 7, log1p_q8 = -0.125;

// ln(1 + r) - r to degree 7, for |r| <= 2^-8 (and a little beyond):
// the first term left out, r^8/8, is below 2^-67 and 2^-59 |r|. In
// Estrin's form, as pairs joined by r^2 and r^4, so that the unit forms
// them side by side. T is long double on the x87 unit, double on SSE.
template <class T>
inline T log1p_quadratic_part_7(T r) {
  const T r2 = r * r;
  const T r4 = r2 * r2;
  const T p23 = log1p_q2 + r * log1p_q3;
  const T p45 = log1p_q4 + r * log1p_q5;
  const T p67 = log1p_q6 + r * log1p_q7;
  return r2 * ((p23 + r2 * p45) + r4 * p67);
}

// The same to degree 8, for |r| < 2^-8 where the result is near r itself:
// r^9/9 is below 2^-67 |r|.
template <class T>
inline T log1p_quadratic_part_8(T r) {
  const T r2 = r * r;
  const T r4 = r2 * r2;
  const T p23 = log1p_q2 + r * log1p_q3;
  const T p45 = log1p_q4 + r * log1p_q5;
  const T p678 = log1p_q6 + r * (log1p_q7 + r * log1p_q8);
  return r2 * ((p23 + r2 * p45) + r4 * p678);
}

}  // namespace float_kernels
}  // namespace detail
}  // namespace math
}  // namespace vorna

#endif
