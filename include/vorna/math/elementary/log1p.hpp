// ln(1 + x) in long double. Near 0 (-2^-9 <= x < 2^-8) in x87
// arithmetic: r = x and r + r^2 Q(r), Q a degree-7 fit of
// (log1p(r) - r)/r^2 (error 2^-71), as four products side by side (x is
// used in its register; the fixed point, which must read it from memory,
// measured slower). Elsewhere 1 + x = u + v exactly in x87 arithmetic, ln u
// in the fixed point of log_reduction.hpp and v/u added to its low part
// before the one rounding. -inf at -1, NaN below -1 and for NaN, +inf at
// +inf.
#ifndef VORNA_MATH_ELEMENTARY_LOG1P_HPP
#define VORNA_MATH_ELEMENTARY_LOG1P_HPP

#include <cstdint>
#include <limits>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/log_reduction.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace log_detail {

// r^2 Q(r) = sum q[j] r^(j+2) as the sum of four products taken side by
// side, r^2 (q0 + q1 r) + r^4 (q2 + q3 r) + r^6 (q4 + q5 r) + r^8 (q6 + q7 r),
// returned as its two halves: the first two (near) and the last two (far),
// each four operations after r. |near| <= 2^-17 and |far| <= 2^-49 for
// |r| <= 2^-8; each term's rounding is 2^-64 of it at most.
struct poly_halves {
  long double near, far;
};
inline poly_halves r2_q_poly(long double r) {
  using log_tables::q;
  const long double q1 = static_cast<long double>(q[1]) + log_tables::q1_rest;  // exact
  const long double r2 = r * r;
  const long double r4 = r2 * r2;
  const long double a = r2 * (q[0] + q1 * r);
  const long double b = r4 * (q[2] + q[3] * r);
  const long double c = (r4 * r2) * (q[4] + q[5] * r);
  const long double d = (r4 * r4) * (q[6] + q[7] * r);
  return {a + b, c + d};
}

// log1p(r) = r + r^2 Q(r) for |r| <= 2^-8, as hi + lo.
inline extended log1p_small(long double r) {
  const poly_halves p = r2_q_poly(r);
  return {r, p.near + p.far};
}

// log1p at x <= -1, +inf and NaN, kept out of line: with it inline the
// compiler passes every result of log1p through an 80-bit store and load.
__attribute__((noinline, cold)) inline long double log1p_special(long double x) {
  return log_special(1 + x);
}

// 1 + x = u + v exactly, for x > -1.
inline extended one_plus(long double x) {
  return two_sum(1, x);  // no branch on the order of magnitudes: u alone is on the chain
}

}  // namespace log_detail

// ln(1 + x): -inf at -1, NaN below -1 and for NaN, +inf at +inf.
inline long double log1p(long double x) {
  extended v;
  if (x >= -0x1p-9L && x < 0x1p-8L) {
    v = log_detail::log1p_small(x);
  } else {
    if (!(x > -1) || x == std::numeric_limits<long double>::infinity())
      return log_detail::log1p_special(x);
    const extended u = log_detail::one_plus(x);
    std::uint64_t significand;
    int field;
    tools::stored_bits(u.hi, significand, field);  // u.hi >= 2^-64 is normal
    // ln u in fixed point, and v/u (below 2^-63) joined to its low part.
    return log_detail::to_long_double(
        log_detail::fixed_sum(log_detail::fixed_reduce(significand, field)), u.lo / u.hi);
  }
  return v.hi + v.lo;
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
