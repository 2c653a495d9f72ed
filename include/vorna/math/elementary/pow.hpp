// The long double power x^y.
//
// Method. For x > 0, x != 1 and finite y != 0,
//
//   x^y = e^(y ln x),
//
// with ln x = l_hi + l_lo from log_extended (about 2^-87 relative) and the
// product y l_hi formed exactly (two_product), y l_lo added to its second
// part; the sum, renormalised, goes to exp_extended, which takes e^(hi + lo)
// for an unevaluated sum and rounds once (subnormal results included). An
// absolute error d in the exponent is a relative error d in x^y: with
// |y ln x| below 11400 wherever the result is neither +infinity nor 0, the
// logarithm's error contributes at most 2^-87 * 11400 ~ 2^-73.5, about
// 0.0015 ulp, so the result keeps the accuracy of exp_extended.
//
// |ln x| >= 2^-64 for every long double x != 1 (the nearest are 1 - 2^-64
// and 1 + 2^-63), so for |y| >= 2^78 |y ln x| exceeds 2^14 and x^y is
// +infinity or +0 by the sign of y ln x; below, y l_hi stays far from the
// range where two_product would overflow.
//
// Negative x with an integral y gives (-1)^y |x|^y; the remaining special
// values are those of the C library (C99 F.9.4.4): x^(+-0) = 1 and 1^y = 1
// for any x and y, NaN included; NaN otherwise propagates; (-1)^(+-inf) = 1;
// +-0, +-inf and infinite y give the limits, signed where y is an odd
// integer; a negative finite x with a finite non-integral y gives NaN.
//
// Only +, -, *, / in a fixed order, integer operations on the bit pattern
// and the tables of log and exp; errno is never read or written.
#ifndef VORNA_MATH_ELEMENTARY_POW_HPP
#define VORNA_MATH_ELEMENTARY_POW_HPP

#include <cstdint>
#include <limits>

#include "vorna/math/elementary/exp.hpp"
#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/log_extended.hpp"
#include "vorna/math/tools/exact_scaling.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace pow_detail {

enum class integrality { not_integer, odd, even };

// Whether a finite y is an integer, and its parity, from its bit pattern:
// y in [2^e, 2^(e+1)) has 63 - e fraction bits below its units bit.
inline integrality integrality_of(long double y) {
  if (y == 0) return integrality::even;
  const tools::detail::extended_bits b = tools::detail::bits_of(y);
  const int e = (b.sign_exponent & 0x7fff) - 16383;
  if (e < 0) return integrality::not_integer;  // |y| < 1, subnormals included
  if (e > 63) return integrality::even;        // ulp(y) >= 2
  const int fraction_bits = 63 - e;
  if (fraction_bits > 0 && (b.significand << (64 - fraction_bits)) != 0)
    return integrality::not_integer;
  return ((b.significand >> fraction_bits) & 1) != 0 ? integrality::odd : integrality::even;
}

// x^y for finite x > 0, x != 1, and finite y != 0. Flattened: the
// logarithm and the exponential are built into it, so that their long
// double arguments and results stay in registers instead of passing
// through memory as 80-bit stores and loads.
__attribute__((flatten)) inline long double positive_power(long double x, long double y) {
  const extended l = log_extended(x);
  if (!(l.hi == l.hi)) return l.hi;  // an invalid encoding of x
  if (y >= 0x1p78L || y <= -0x1p78L)
    return (y > 0) == (l.hi > 0) ? std::numeric_limits<long double>::infinity() : 0.0L;
  extended p = two_product(y, l.hi);
  p.lo = p.lo + y * l.lo;
  p = fast_two_sum(p.hi, p.lo);
  return exp_extended(p.hi, p.lo);
}

}  // namespace pow_detail

// x^y within 0.51 ulp, with the special values of the C library.
inline long double pow(long double x, long double y) {
  using pow_detail::integrality;
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  if (y == 0 || x == 1) return 1;
  if (x != x || y != y) return x + y;
  const long double ax = x < 0 ? -x : x;
  if (y == inf || y == -inf) {
    if (ax == 1) return 1;
    return (ax < 1) == (y < 0) ? inf : 0.0L;
  }
  const integrality kind = pow_detail::integrality_of(y);
  const bool odd = kind == integrality::odd;
  if (x == 0) {
    if (y < 0) return odd ? 1 / x : inf;  // 1 / +-0 = +-infinity
    return odd ? x : 0.0L;
  }
  if (ax == inf) {
    const long double magnitude = y < 0 ? 0.0L : inf;
    return x < 0 && odd ? -magnitude : magnitude;
  }
  if (x > 0) return pow_detail::positive_power(x, y);
  if (kind == integrality::not_integer) return std::numeric_limits<long double>::quiet_NaN();
  if (ax == 1) return odd ? -1.0L : 1.0L;
  const long double r = pow_detail::positive_power(ax, y);
  return odd ? -r : r;
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
