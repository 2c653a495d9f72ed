// Rounding to integral values: to nearest with halfway cases away from zero
// (round, lround, llround) and toward zero (trunc, itrunc).
//
// Every value that cannot be rounded into its target (infinities and NaN
// for the floating results, out-of-range values for the integer ones) is a
// rounding error: ERANGE, and the target's largest value for a positive
// argument or its most negative value otherwise.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_ROUND_HPP

#include <cmath>

#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"

namespace vorna {
namespace math {

namespace detail {

// The integral part of a finite double, toward zero, exactly and with the
// sign of x kept on a zero result. From 2^52 upward every double is already
// an integer; below it the conversion to a 64-bit integer is exact. This is
// floor for x >= 0 and ceiling for x < 0, with no library call.
inline double integral_part(double x) {
  if (!(std::fabs(x) < 0x1p52)) return x;
  return std::copysign(static_cast<double>(static_cast<long long>(x)), x);
}
inline double floor_exact(double x) {
  const double t = integral_part(x);
  return t > x ? t - 1 : t;
}
inline double ceil_exact(double x) {
  const double t = integral_part(x);
  return t < x ? t + 1 : t;
}
inline long double floor_exact(long double x) { return ::floorl(x); }
inline long double ceil_exact(long double x) { return ::ceill(x); }

// Halfway cases keep c (or f), so they round away from zero. x + 0.5 is
// never formed: 0.49999999999999994 + 0.5 would round up to 1.
template <class T, class Policy>
inline T round(const T& x, const Policy& pol, false_tag) {
  if (!math::isfinite(x))
    return policies::raise_rounding_error("vorna::math::round<%1%>(%1%)", nullptr, x, x, pol);
  if (-0.5 < x && x < 0.5) return T(0);
  if (x > 0) {
    const T c = ceil_exact(x);
    return (c - x > 0.5) ? c - 1 : c;
  }
  const T f = floor_exact(x);
  return (x - f > 0.5) ? f + 1 : f;
}

template <class T, class Policy>
inline T trunc(const T& x, const Policy& pol, const false_tag&) {
  if (!math::isfinite(x))
    return policies::raise_rounding_error("vorna::math::trunc<%1%>(%1%)", nullptr, x, x, pol);
  return (x >= 0) ? floor_exact(x) : ceil_exact(x);
}

// For double, floor of x >= 0 and ceiling of x < 0 are both the integral
// part: one conversion instead of a comparison and a correction.
template <class Policy>
inline double trunc(const double& x, const Policy& pol, const false_tag&) {
  if (!math::isfinite(x))
    return policies::raise_rounding_error("vorna::math::trunc<%1%>(%1%)", nullptr, x, x, pol);
  return integral_part(x);
}

}  // namespace detail

template <class T, class Policy>
inline T round(const T& x, const Policy& pol) {
  return detail::round(x, pol, false_tag());
}

template <class T, class Policy>
inline T trunc(const T& x, const Policy& pol) {
  return detail::trunc(x, pol, false_tag());
}

// long and long long are 64 bits wide here: both accept [-2^63, 2^63).
// The error reports the argument itself, so a NaN ends as the smallest value.
template <class T, class Policy>
inline long lround(const T& x, const Policy& pol) {
  const T r = math::round(x, pol);
  if (r >= 0x1p63 || r < -0x1p63)
    return policies::raise_rounding_error("vorna::math::lround<%1%>(%1%)", nullptr, x, 0L, pol);
  return static_cast<long>(r);
}

template <class T, class Policy>
inline long long llround(const T& x, const Policy& pol) {
  const T r = math::round(x, pol);
  if (r >= 0x1p63 || r < -0x1p63)
    return policies::raise_rounding_error("vorna::math::llround<%1%>(%1%)", nullptr, x, 0LL,
                                          pol);
  return static_cast<long long>(r);
}

template <class T, class Policy>
inline int itrunc(const T& x, const Policy& pol) {
  const T r = math::trunc(x, pol);
  if (r > static_cast<T>(2147483647) || r < static_cast<T>(-2147483647 - 1))
    return policies::raise_rounding_error("vorna::math::itrunc<%1%>(%1%)", nullptr, x, 0, pol);
  return static_cast<int>(r);
}

}  // namespace math
}  // namespace vorna

#endif
