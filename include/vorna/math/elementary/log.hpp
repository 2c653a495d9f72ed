// The natural logarithm in long double: ln x, ln(1 + x) and the double
// ln(1 + x). (ln x as an unevaluated sum, for the power function, is in
// log_extended.hpp, on the same reduction.)
//
// Method. A positive x is split from its bit pattern into 2^e m with m in
// [1, 2) (subnormals normalised first), exactly. The leading 8 fraction
// bits of m pick an interval i of width 2^-8 and a reciprocal c_i, a
// multiple of 2^-9 with |m c_i - 1| < 2^-8 on the interval. Then
//
//   ln x = k ln 2 + t_i + log1p(r),   r = m c_i - 1,
//
// with k = e and t_i = -ln c_i, or, where m >= 1.4140625 ~ sqrt(2), k = e + 1
// and t_i = -ln(2 c_i): the reduced logarithm then lies in [-0.35, 0.35) and
// the intervals next to 1 from both sides have c = 1 or 1/2 and t = 0. Near
// x = 1 the sum is therefore the polynomial alone, which keeps the relative
// accuracy there.
//
// r is exact: m c_i - 1 is a multiple of 2^-72 below 2^-8 in magnitude, so
// it has at most 64 significant bits. It is formed without a fused
// multiply-add by cutting m after 55 bits, m = m_hi + m_lo: m_hi c_i and
// m_lo c_i are exact products, m_hi c_i - 1 is exact, and their sum is the
// representable r. ln 2 = ln2_hi + ln2_lo and t_i = t_hi + t_lo carry about
// 103 bits, the hi parts multiples of 2^-48, so k ln2_hi + t_hi is exact.
// All constants are doubles (64-bit values as exact pairs of them): 80-bit
// loads cost several times more.
//
// - log: hi + lo = (k ln2_hi + t_hi) + r exactly (a fast two-sum), plus
//   (k ln2_lo + t_lo) + r^2 Q(r), Q a degree-7 fit of (log1p(r) - r)/r^2
//   (error 2^-71, so r^2 Q within 2^-79 of |r|), by Estrin's scheme. The one rounding of
//   hi + lo dominates; the rest is about 2^-71 relative at most.
// - log1p: near 0 (-2^-9 <= x < 2^-8) r = x and the polynomial alone;
//   elsewhere 1 + x = u + v exactly and ln(1 + x) = ln u + v/u, the term
//   v/u joining the small ones.
// - double log1p: the same sum kept as hi + lo and rounded once to double
//   (a long double at a double's rounding midpoint is moved by the sign of
//   lo first), so the result is correctly rounded but where the exact value
//   lies within about 2^-70 relative of a midpoint.
//
// Everything uses only +, -, *, / in a fixed order, integer operations on
// the bit pattern and constant tables (log_tables.hpp, generated with
// MPFR); errno is never read or written. The routines assume round to
// nearest at 64-bit precision.
#ifndef VORNA_MATH_ELEMENTARY_LOG_HPP
#define VORNA_MATH_ELEMENTARY_LOG_HPP

#include <cstdint>
#include <cstring>
#include <limits>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/log_tables.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_scaling.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace log_detail {

using long_double_bits = tools::detail::extended_bits;
using tools::detail::bits_of;

// ln x = k ln 2 + t + log1p(r), r exact.
struct reduced {
  long double k;
  const log_tables::entry* t;
  long double r;
};

// x = 2^(field - 16383) * significand * 2^-63 with the leading bit of the
// significand set (field may be below 1 for a normalised subnormal).
inline reduced reduce(std::uint64_t significand, int field) {
  const unsigned i = static_cast<unsigned>(significand >> 55) & 0xffu;
  const log_tables::entry& t = log_tables::table[i];
  const int k = field - 16383 + (i >= static_cast<unsigned>(log_tables::halving_index) ? 1 : 0);
  const long double m_hi = static_cast<long double>(static_cast<std::int64_t>(significand >> 9)) * 0x1p-54L;
  const long double m_lo = static_cast<long double>(static_cast<std::int64_t>(significand & 0x1ffu)) * 0x1p-63L;
  const long double r = (m_hi * t.c - 1) + m_lo * t.c;
  return {static_cast<long double>(k), &t, r};
}

// Q(r) ~ (log1p(r) - r)/r^2, by Estrin's scheme; r2 = r*r.
inline long double q_poly(long double r, long double r2) {
  using log_tables::q;
  const long double q1 = static_cast<long double>(q[1]) + log_tables::q1_rest;  // exact
  const long double q01 = q[0] + q1 * r;
  const long double q23 = q[2] + q[3] * r;
  const long double q45 = q[4] + q[5] * r;
  const long double q67 = q[6] + q[7] * r;
  const long double r4 = r2 * r2;
  return (q01 + r2 * q23) + r4 * (q45 + r2 * q67);
}

// ln x + d as hi + lo (|lo| small against hi but not normalised), d a
// correction of at most 2^-64 that joins the small terms.
inline extended log_sum(const reduced& v, long double d) {
  const long double r = v.r;
  const long double h = v.k * log_tables::ln2_hi + v.t->t_hi;
  const extended s = fast_two_sum(h, r);
  const long double r2 = r * r;
  const long double lo = s.lo + ((((v.k * log_tables::ln2_lo) + v.t->t_lo) + d) + r2 * q_poly(r, r2));
  return {s.hi, lo};
}

// log1p(r) = r + r^2 Q(r) for |r| <= 2^-8, as hi + lo.
inline extended log1p_small(long double r) {
  const long double r2 = r * r;
  return {r, r2 * q_poly(r, r2)};
}

// The significand and field of a positive finite nonzero x with a valid
// encoding (subnormals normalised); false for anything else.
inline bool positive_finite(long double x, std::uint64_t& significand, int& field) {
  const long_double_bits b = bits_of(x);
  significand = b.significand;
  field = b.sign_exponent;
  if (field - 1u < 0x7ffeu && (significand >> 63) != 0) return true;
  if (field == 0 && significand != 0) {
    const int shift = __builtin_clzll(significand);
    significand <<= shift;
    field = 1 - shift;
    return true;
  }
  return false;
}

// log of what positive_finite() rejects: NaN stays NaN (x + x quiets a
// signalling one), +inf gives +inf, +-0 give -inf, negative values and
// invalid encodings give NaN.
inline long double log_special(long double x) {
  if (x != x) return x + x;
  if (x == 0) return -std::numeric_limits<long double>::infinity();
  if (x > 0 && x == std::numeric_limits<long double>::infinity()) return x;
  return std::numeric_limits<long double>::quiet_NaN();
}

// 1 + x = u + v exactly, for x > -1.
inline extended one_plus(long double x) {
  return x < 1 ? fast_two_sum(1, x) : fast_two_sum(x, 1);
}

// The double nearest hi + lo, for |lo| <= ulp(hi) and a sum in the normal
// range of double: the long double nearest the sum is rounded to double,
// unless it lies exactly halfway between two doubles and the rest is not
// zero; then the rest decides, by moving the long double one ulp its way.
inline double round_to_double(extended v) {
  const extended s = fast_two_sum(v.hi, v.lo);
  long_double_bits b = bits_of(s.hi);
  if ((b.significand & 0x7ffu) == 0x400u && s.lo != 0) {
    const bool away = (s.lo > 0) == (s.hi > 0);
    b.significand = away ? b.significand + 1 : b.significand - 1;
    return static_cast<double>(tools::detail::long_double_of(b));
  }
  return static_cast<double>(s.hi);
}

}  // namespace log_detail

// ln x.
inline long double log(long double x) {
  std::uint64_t significand;
  int field;
  if (!log_detail::positive_finite(x, significand, field)) return log_detail::log_special(x);
  const extended v = log_detail::log_sum(log_detail::reduce(significand, field), 0);
  return v.hi + v.lo;
}

// ln(1 + x): -inf at -1, NaN below -1 and for NaN, +inf at +inf.
inline long double log1p(long double x) {
  if (x >= -0x1p-9L && x < 0x1p-8L) {
    const extended v = log_detail::log1p_small(x);
    return v.hi + v.lo;
  }
  if (!(x > -1) || x == std::numeric_limits<long double>::infinity()) return log_detail::log_special(1 + x);
  const extended u = log_detail::one_plus(x);
  std::uint64_t significand;
  int field;
  log_detail::positive_finite(u.hi, significand, field);  // u.hi >= 2^-64 is normal
  const extended v = log_detail::log_sum(log_detail::reduce(significand, field), u.lo / u.hi);
  return v.hi + v.lo;
}

// ln(1 + x) in double: the long double sum rounded once.
inline double log1p(double x) {
  // |x| < 2^-54 (zeros and subnormals included): ln(1 + x) = x (1 - x/2 + ...)
  // rounds to x.
  if (x > -0x1p-54 && x < 0x1p-54) return x;
  const long double xl = x;
  if (xl >= -0x1p-9L && xl < 0x1p-8L) return log_detail::round_to_double(log_detail::log1p_small(xl));
  if (!(x > -1) || x == std::numeric_limits<double>::infinity())
    return static_cast<double>(log_detail::log_special(1 + xl));
  // For a double x with 2^-9 <= |x| < 2^63, 1 + x is exact in long double.
  const extended u = log_detail::one_plus(xl);
  std::uint64_t significand;
  int field;
  log_detail::positive_finite(u.hi, significand, field);
  const long double d = u.lo == 0 ? 0.0L : u.lo / u.hi;
  return log_detail::round_to_double(log_detail::log_sum(log_detail::reduce(significand, field), d));
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
