// Polynomial and rational evaluation in a fixed order of rounded operations.
//
// Results of the kernels depend on the exact order of the roundings, so
// every coefficient count has its own unrolled body. Coefficient k of a
// table multiplies z^k.
//
// Polynomials use second-order Horner: with x2 = z*z, the even and the odd
// coefficients each run Horner's rule in x2, the odd sum is multiplied by z
// once, and the two are added last. That halves the dependency chain and
// keeps every step a rounded multiply followed by a rounded add (this code
// is compiled without contraction into fused multiply-adds).
#ifndef VORNA_MATH_TOOLS_RATIONAL_HPP
#define VORNA_MATH_TOOLS_RATIONAL_HPP

#include <type_traits>

#include "vorna/math/tools/barriers.hpp"

namespace vorna {
namespace math {
namespace tools {

namespace detail {

template <int N>
using coefficient_count = std::integral_constant<int, N>;

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T (&a)[5], const V& z, const coefficient_count<5>*) {
  const V x2 = z * z;
  return ((a[4] * x2 + a[2]) * x2 + a[0]) + (a[3] * x2 + a[1]) * z;
}

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T (&a)[6], const V& z, const coefficient_count<6>*) {
  const V x2 = z * z;
  return ((a[4] * x2 + a[2]) * x2 + a[0]) + ((a[5] * x2 + a[3]) * x2 + a[1]) * z;
}

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T (&a)[7], const V& z, const coefficient_count<7>*) {
  const V x2 = z * z;
  return (((a[6] * x2 + a[4]) * x2 + a[2]) * x2 + a[0]) + ((a[5] * x2 + a[3]) * x2 + a[1]) * z;
}

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T (&a)[8], const V& z, const coefficient_count<8>*) {
  const V x2 = z * z;
  return (((a[6] * x2 + a[4]) * x2 + a[2]) * x2 + a[0]) +
         (((a[7] * x2 + a[5]) * x2 + a[3]) * x2 + a[1]) * z;
}

template <class T, class V>
inline V evaluate_polynomial_c_imp(const T (&a)[9], const V& z, const coefficient_count<9>*) {
  const V x2 = z * z;
  return ((((a[8] * x2 + a[6]) * x2 + a[4]) * x2 + a[2]) * x2 + a[0]) +
         (((a[7] * x2 + a[5]) * x2 + a[3]) * x2 + a[1]) * z;
}

// Ratio of two degree-16 polynomials. For z <= 1 both run Horner in z from
// the top; otherwise (z > 1, or NaN) both run in w = 1/z from the bottom,
// which is the same ratio with numerator and denominator divided by z^16
// and keeps every term bounded for large z. The denominators are integers,
// converted exactly. The loops have fixed trip counts and are unrolled.
// The two branches read the same coefficients in opposite orders. Left to
// itself the compiler loads all of them ahead of the branch (they are
// common to both) and, with the eight x87 registers long exhausted,
// spills and reloads every one; a memory barrier at the head of each
// branch keeps each load where its branch uses it. It changes no
// operation and no order of rounding.

template <class T, class U, class V>
inline V evaluate_rational_c_imp(const T (&num)[17], const U (&denom)[17], const V& z,
                                 const coefficient_count<17>*) {
  V n;
  V d;
  if (z <= 1) {
    barrier::memory();
    n = num[16];
#pragma GCC unroll 16
    for (int k = 15; k >= 0; --k) n = n * z + num[k];
    d = static_cast<V>(denom[16]);
#pragma GCC unroll 16
    for (int k = 15; k >= 0; --k) d = d * z + static_cast<V>(denom[k]);
  } else {
    barrier::memory();
    const V w = 1 / z;
    n = num[0];
#pragma GCC unroll 16
    for (int k = 1; k <= 16; ++k) n = n * w + num[k];
    d = static_cast<V>(denom[0]);
#pragma GCC unroll 16
    for (int k = 1; k <= 16; ++k) d = d * w + static_cast<V>(denom[k]);
  }
  return n / d;
}

}  // namespace detail

template <int N, class T, class V>
inline V evaluate_polynomial(const T (&a)[N], const V& z) {
  return detail::evaluate_polynomial_c_imp<T, V>(
      a, z, static_cast<const detail::coefficient_count<N>*>(nullptr));
}

template <int N, class T, class U, class V>
inline V evaluate_rational(const T (&num)[N], const U (&denom)[N], const V& z) {
  return detail::evaluate_rational_c_imp<T, U, V>(
      num, denom, z, static_cast<const detail::coefficient_count<N>*>(nullptr));
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
