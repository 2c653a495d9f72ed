// Error-free transformations in long double, the building blocks of the
// elementary routines' extra precision.
//
// A value carried as an unevaluated sum hi + lo with |lo| <= ulp(hi)/2 has
// about 128 significant bits. The transformations below are exact when the
// x87 unit rounds to nearest at 64-bit precision, which the library's own
// floating-point modes guarantee, and when nothing overflows: two_sum for
// any finite operands, two_product when both factors are below 2^16350 in
// magnitude and the product does not underflow. No fused multiply-add is
// used; each product is split by Veltkamp's method into halves of 32 bits,
// whose partial products are exact.
#ifndef VORNA_MATH_ELEMENTARY_EXTENDED_HPP
#define VORNA_MATH_ELEMENTARY_EXTENDED_HPP

namespace vorna {
namespace math {
namespace elementary {

struct extended {
  long double hi;
  long double lo;
};

// a + b = s + e exactly (Knuth), for any order of magnitudes.
inline extended two_sum(long double a, long double b) {
  const long double s = a + b;
  const long double bb = s - a;
  const long double e = (a - (s - bb)) + (b - bb);
  return {s, e};
}

// a + b = s + e exactly, when |a| >= |b| or a == 0 (Dekker).
inline extended fast_two_sum(long double a, long double b) {
  const long double s = a + b;
  const long double e = b - (s - a);
  return {s, e};
}

// x = hi + lo with hi holding the upper 32 significant bits (Veltkamp).
inline extended split(long double x) {
  constexpr long double splitter = 0x1.00000002p+32L;  // 2^32 + 1
  const long double c = splitter * x;
  const long double hi = c - (c - x);
  return {hi, x - hi};
}

// a * b = p + e exactly (Dekker).
inline extended two_product(long double a, long double b) {
  const long double p = a * b;
  const extended as = split(a);
  const extended bs = split(b);
  const long double e = ((as.hi * bs.hi - p) + as.hi * bs.lo + as.lo * bs.hi) + as.lo * bs.lo;
  return {p, e};
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
