// The natural logarithm that the fast float kernels share, on the x87
// unit: ln(1 + r) - r for small r as a polynomial, and ln t for a positive
// long double t by the logarithm's table of 256 entries.
//
// The table (elementary/log_tables.hpp, beside its generator): for a
// significand m in [1 + i/256, 1 + (i+1)/256), c_i is a multiple of 2^-9
// with |m c_i - 1| <= 2^-8, and -ln c_i a double pair (-ln(2 c_i) with
// the exponent one higher for the upper entries, so that nothing cancels
// near a power of two). With t = 2^e m,
//
//   ln t = k ln2 + (-ln c_i) + ln(1 + z),   z = t c_i 2^-e - 1,
//
// k = e or e + 1. e and i are read from t rounded to a double (a store
// the processor forwards; a t just below an entry's end may take the next
// entry, which leaves |z| within 2^-8 + 2^-52). c_i 2^-e is a double made
// on the bits. t c_i 2^-e is exact where t has at most 55 significant
// bits and within 2^-64 otherwise; the subtraction of 1 is exact.
// k ln2_hi + t_hi is exact, and it is 0 (i = 0 or 255 with k = 0), or its
// magnitude is at least 1.97 |z| or ln2 - 2^-8: the sum with ln(1 + z)
// cancels by less than a factor 2. ln(1 + z) to degree 7 is within 2^-67.
// So where |ln t| >= 2^-8.01, the computed value is within about
// 2^-64 t's own relative error + 2^-58.5 |ln t| of it.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_LOG_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_LOG_HPP

#include <cstdint>

#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/tools/bits.hpp"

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

// t's place in the table: the entry, c_i 2^-e as a double, and k.
struct log_reduction {
  const elementary::log_tables::entry* entry;
  double scale;
  int k;
};

// For t between 2^-24 and 2^130 (e between -24 and 129, so that c_i 2^-e
// is a normal double).
inline log_reduction log_reduce(long double t) {
  namespace lt = elementary::log_tables;
  const std::uint64_t tb = tools::bits_of(static_cast<double>(t));
  const int e = static_cast<int>(tb >> 52) - 1023;
  const int i = static_cast<int>(tb >> 44) & 255;
  const lt::entry& en = lt::table[i];
  const double scale =
      tools::double_of(tools::bits_of(en.c) - (static_cast<std::uint64_t>(std::int64_t(e)) << 52));
  return {&en, scale, e + (i >= lt::halving_index ? 1 : 0)};
}

inline long double log_of_reduced(const log_reduction& r, long double z) {
  namespace lt = elementary::log_tables;
  const long double kd = r.k;
  const long double high = kd * lt::ln2_hi + r.entry->t_hi;
  const long double rest = log1p_quadratic_part_7(z) + (kd * lt::ln2_lo + r.entry->t_lo);
  return high + (z + rest);
}

// ln t.
inline long double log_by_table(long double t) {
  const log_reduction r = log_reduce(t);
  return log_of_reduced(r, t * r.scale + -1.0L);
}

// ln(t + lo) for the unevaluated sum of a two-sum (|lo| <= 2^-64 t): lo
// joins z scaled by c_i 2^-e, which is 1/t within 2^-8, so the pair's
// logarithm is taken with the error of lo's term below 2^-72 relative.
inline long double log_by_table(long double t, long double lo) {
  const log_reduction r = log_reduce(t);
  return log_of_reduced(r, (t * r.scale + -1.0L) + lo * r.scale);
}

}  // namespace float_kernels
}  // namespace detail
}  // namespace math
}  // namespace vorna

#endif
