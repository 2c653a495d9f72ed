// log1p of a float, correctly rounded, on the x87 unit.
//
// Two roads, by the argument's bits:
// - |x| < 2^-8: ln(1 + x) = x + x^2 Q(x), with Q the Taylor polynomial of
//   (ln(1 + r) - r)/r^2 to degree 6 (below): x^2 is exact; Q(x) is within
//   about 3 roundings of 2^-64 of its value (it is near -1/2 and its terms
//   fall by 2^-8 each), so q = x^2 Q(x) is within 2^-62.4 |q| + |x|^9/9
//   (the first term left out, below 2^-67 |x|) of ln(1 + x) - x, and
//   |q| <= 2^-9 |x|: y = x + q is within 2^-63 |y|.
//   The rounding test is given 2^-60.
// - otherwise, with t = 1 + x (exact while x < 2^32; beyond, within 2^-64
//   relative, far below the bound in a result above 22), t = 2^e m with
//   m in [1, 2) and the logarithm's table of 256 entries: c_i, a multiple
//   of 2^-9 with |m c_i - 1| <= 2^-8, and -ln c_i as a double pair
//   (-ln(2 c_i) with e + 1 for the upper entries, so that nothing cancels
//   near t = 2^k):
//
//     ln(1 + x) = k ln2 + (-ln c_i) + ln(1 + z),   z = t c_i 2^-e - 1.
//
//   e and i are read from t rounded to a double (a store the processor
//   forwards; a t just below an entry's end may take the next entry, which
//   leaves |z| within 2^-8 + 2^-52). t c_i 2^-e is exact but where t has
//   more than 55 bits (x >= 1), within 2^-64 otherwise, and the subtraction
//   of 1 is exact. k ln2_hi + t_hi is exact, and its magnitude is at least
//   1.97 |z| (or it is k ln2 with k != 0), so the sum cancels by less than
//   a factor 2; ln(1 + z) to degree 7 is within 2^-67, and with
//   |y| >= ln(1 + 2^-8) > 2^-8.01 the computed y is within 2^-58.5 |y|.
//   The rounding test is given 2^-57.
//
// Where the test fails, the kernel route (the long double log1p narrowed
// once) decides, as it is correctly rounded there, but below 2^-8: there
// lie two floats, 0x1.800006p-21 and -0x1.7ffffap-21, whose logarithm is
// so near the midpoint of two floats that its long double value is the
// midpoint itself, and the second rounding goes the wrong way. There the
// sum x + q is kept as a pair (exact, by a two-sum), within 2^-62.4 |q| +
// |x|^9/9 of the logarithm, and the pair's rounding is decided on that
// bound (float_rounding.hpp); the kernel route takes what even that leaves
// open.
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
#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/float/float_rounding.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/tools/barriers.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// The kernel route: the long double log1p, narrowed once with the checks.
__attribute__((noinline)) inline float log1p_kernel_route(float x) {
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      vorna::math::log1p(static_cast<long double>(x), promoted_call_policy()), "log1p<%1%>(%1%)");
}

constexpr std::uint32_t log1p_minus_one = 0xbf800000u;   // -1
constexpr std::uint32_t log1p_fast_from = 0x01000000u;   // 2^-125
constexpr std::uint32_t log1p_table_from = 0x3b800000u;  // 2^-8
constexpr long double log1p_small_bound = 0x1p-60L;
constexpr long double log1p_table_bound = 0x1p-57L;

// The Taylor coefficients of ln(1 + r), 1/k with the sign (-1)^(k+1), as
// doubles (1/3, 1/5, 1/6 and 1/7 rounded: 2^-54 of terms below 2^-16 r,
// 2^-70 of r). q2 is the coefficient of r^2, and so on.
constexpr double log1p_q2 = -0.5, log1p_q3 = 1.0 / 3, log1p_q4 = -0.25, log1p_q5 = 0.2,
                 log1p_q6 = -1.0 / 6, log1p_q7 = 1.0 / 7, log1p_q8 = -0.125;

// ln(1 + r) - r to degree 7, for |r| <= 2^-8 (and a little beyond):
// the first term left out, r^8/8, is below 2^-67 and 2^-59 |r|. In
// Estrin's form, as pairs joined by r^2 and r^4, so that the x87 unit
// forms them side by side.
inline long double log1p_quadratic_part_7(long double r) {
  const long double r2 = r * r;
  const long double r4 = r2 * r2;
  const long double p23 = log1p_q2 + r * log1p_q3;
  const long double p45 = log1p_q4 + r * log1p_q5;
  const long double p67 = log1p_q6 + r * log1p_q7;
  return r2 * ((p23 + r2 * p45) + r4 * p67);
}

// The same to degree 8, for |r| < 2^-8 where the result is near r itself:
// r^9/9 is below 2^-67 |r|.
inline long double log1p_quadratic_part_8(long double r) {
  const long double r2 = r * r;
  const long double r4 = r2 * r2;
  const long double p23 = log1p_q2 + r * log1p_q3;
  const long double p45 = log1p_q4 + r * log1p_q5;
  const long double p678 = log1p_q6 + r * (log1p_q7 + r * log1p_q8);
  return r2 * ((p23 + r2 * p45) + r4 * p678);
}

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

inline float log1p(float x) {
  const std::uint32_t u = bits_of(x);
  const std::uint32_t a = u & ~sign_bit;
  if (u >= log1p_minus_one || a < log1p_fast_from || a >= infinity_bits)
    return log1p_kernel_route(x);

  const long double tx = tools::widened_on_x87(x);
  float result;
  if (a < log1p_table_from) {
    const long double y = tx + log1p_quadratic_part_8(tx);
    if (rounds_to_one_float(y, y * log1p_small_bound, result)) return result;
    return log1p_small_pair(x);
  }

  namespace lt = elementary::log_tables;
  const long double t = tx + 1.0L;
  const std::uint64_t tb = tools::bits_of(static_cast<double>(t));
  const int e = static_cast<int>(tb >> 52) - 1023;
  const int i = static_cast<int>(tb >> 44) & 255;
  const lt::entry& en = lt::table[i];
  // c 2^-e, a double: e lies between -24 and 128.
  const double scale =
      tools::double_of(tools::bits_of(en.c) - (static_cast<std::uint64_t>(std::int64_t(e)) << 52));
  const long double z = t * scale + -1.0L;
  const int k = e + (i >= lt::halving_index ? 1 : 0);
  const long double kd = k;
  const long double high = kd * lt::ln2_hi + en.t_hi;
  const long double rest = log1p_quadratic_part_7(z) + (kd * lt::ln2_lo + en.t_lo);
  const long double y = high + (z + rest);
  if (rounds_to_one_float(y, y * log1p_table_bound, result)) return result;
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
