// ln x as an unevaluated sum hi + lo, to about 2^-87 relative: the
// logarithm the power function needs, x^y = e^(y ln x), where an error d in
// ln x becomes an error |y ln x| d in x^y.
//
// The reduction is log's (log.hpp): x = 2^e m, and with the table entry i
// of m's leading fraction bits,
//
//   ln x = k ln 2 + t_i + log1p(r),   r = m c_i - 1 exact, |r| <= 2^-8.
//
// log1p(r) = r - r^2/2 + r^3/3 + r^4 (-1/4 + r P(r)), P a degree-5 fit
// (r^5 P within 2^-88.4 |r|). Rounded, r^2/2 would be off by up to 2^-73 |r|
// and r^3/3 by 2^-81 |r|, so r^2, r^3 and r^3/3 are formed as exact
// products (hi + lo); from r^4 on plain long double arithmetic is far
// enough below 2^-87. k ln 2 + t_i carries about 103 bits, its leading part
// k ln2_hi + t_hi exact. hi + lo is within about 2^-87 relative.
//
// Only +, -, *, / in a fixed order, integer operations on the bit pattern
// and the constant tables of log_tables.hpp; errno is never read or
// written. The routine assumes round to nearest at 64-bit precision.
#ifndef VORNA_MATH_ELEMENTARY_LOG_EXTENDED_HPP
#define VORNA_MATH_ELEMENTARY_LOG_EXTENDED_HPP

#include <cstdint>

#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/log.hpp"
#include "vorna/math/elementary/log_tables.hpp"

namespace vorna {
namespace math {
namespace elementary {

// ln x = hi + lo with |lo| <= ulp(hi)/2, within about 2^-87 |ln x|, for
// x > 0; other x give {log(x), 0}.
inline extended log_extended(long double x) {
  using namespace log_tables;
  std::uint64_t significand;
  int field;
  if (!log_detail::positive_finite(x, significand, field)) return {log_detail::log_special(x), 0};
  const log_detail::reduced v = log_detail::reduce(significand, field);
  const long double r = v.r;
  // log1p(r) = r - r^2/2 + r^3/3 + r^4 (-1/4 + r P(r)).
  const extended rr = two_product(r, r);
  extended r3 = two_product(r, rr.hi);
  r3.lo = r3.lo + r * rr.lo;
  const long double third = static_cast<long double>(third_hi) + third_hi_rest;  // exact
  extended c3 = two_product(r3.hi, third);
  c3.lo = c3.lo + (r3.hi * third_lo + r3.lo * third);
  const long double p0 = static_cast<long double>(p[0]) + p0_rest;  // exact
  const long double pr = p0 + r * (p[1] + r * (p[2] + r * (p[3] + r * (p[4] + r * p[5]))));
  const long double tail = (rr.hi * rr.hi) * (-0.25L + r * pr);
  const extended a = fast_two_sum(r, -0.5L * rr.hi);
  const extended b = fast_two_sum(a.hi, c3.hi);
  const long double p_lo = (a.lo + b.lo) + ((-0.5L * rr.lo + c3.lo) + tail);
  // k ln 2 + t + log1p(r).
  const long double h = v.k * ln2_hi + v.t->t_hi;
  const extended s = fast_two_sum(h, b.hi);
  const long double lo = s.lo + (((v.k * ln2_lo) + v.t->t_lo) + p_lo);
  return fast_two_sum(s.hi, lo);
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
