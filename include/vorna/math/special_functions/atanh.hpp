// atanh(x) = ln((1 + x) / (1 - x)) / 2, for -1 < x < 1.
//
// The poles x = -1 and x = 1, and the long doubles nearer to them than
// 2^-63, are reported as overflow; elsewhere, by |x|:
//   |x| < root_epsilon:       x, the next term x^3/3 being below half an ulp;
//   |x| < forth_root_epsilon: x + x^3/3, whose next term x^5/5 is below the
//                             precision;
//   |x| < 0.5:                (log1p(x) - log1p(-x)) / 2, the same quotient
//                             taken as two logarithms of numbers near 1,
//                             so that nothing cancels;
//   beyond:                   the quotient form itself.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_ATANH_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_ATANH_HPP

#include <cmath>
#include <type_traits>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"

namespace vorna {
namespace math {

namespace detail {

template <class T, class Policy>
__attribute__((always_inline)) inline T atanh_imp(const T x, const Policy& pol) {
  static const char* const function = "vorna::math::atanh<%1%>(%1%)";
  if (x < -1)
    return policies::raise_domain_error<T>(function, "atanh requires x >= -1, but got x = %1%.", x,
                                           pol);
  if (x > 1)
    return policies::raise_domain_error<T>(function, "atanh requires x <= 1, but got x = %1%.", x,
                                           pol);
  if ((math::isnan)(x))
    return policies::raise_domain_error<T>(function,
                                           "atanh requires -1 <= x <= 1, but got x = %1%.", x, pol);
  if (x < tools::epsilon<T>() + T(-1))
    return -policies::raise_overflow_error<T>(function, nullptr, pol);
  if (x > 1 - tools::epsilon<T>()) return policies::raise_overflow_error<T>(function, nullptr, pol);

  const T a = std::fabs(x);
  if (a >= tools::forth_root_epsilon<T>()) {
    if (a < 0.5L) {
      const T up = math::log1p(x, pol);
      return (up - math::log1p(-x, pol)) / 2;
    }
    return routines::log((x + 1) / (1 - x)) / 2;
  }
  T result = x;
  if (a >= tools::root_epsilon<T>()) result = (x * (x * x)) / 3 + x;
  return result;
}

// x itself, checked as the long double narrowing checks it (a denormal
// reported): out of line, for |x| < 2^-1000 alone.
__attribute__((noinline)) inline long double atanh_checked_tiny(long double x) {
  return policies::checked_narrowing_cast<long double, promoted_call_policy>(
      x, "vorna::math::atanh<%1%>(%1%)");
}

// NaN, |x| > 1 and the poles, with the narrowing's checks (which report the
// infinity of a pole a second time, as ERANGE again, and pass the NaN of a
// domain error): the kernel above in full, out of line, as rare as it is.
__attribute__((noinline)) inline long double atanh_edges(long double x) {
  return policies::checked_narrowing_cast<long double, promoted_call_policy>(
      detail::atanh_imp(x, promoted_call_policy()), "vorna::math::atanh<%1%>(%1%)");
}

// The kernel of a long double result: the paths above in the same
// operations, so the same results and reports, arranged for the time of
// the short ones and inlined into the export, whose argument and result it
// shares on the x87 stack. Below 0.5 none of the errors can arise and no
// result but x below 2^-1000 can be one the narrowing reports, so its
// checks stay where they can fire. The tiny and series paths are told
// apart by float constants first: below 2^-32 (under root_epsilon =
// 2^-31.5) the result is x at once, below 2^-16 (under forth_root_epsilon =
// 2^-15.75) the series at most; the ten-byte constants are compared with
// only between the powers of two and them. From 0.5 on, |x| <= 1 - epsilon
// is the interval that the errors and poles leave to the quotient form
// (epsilon - 1 is exactly -(1 - epsilon)); all else, NaN included, is left
// to the checks of the kernel above.
template <class Policy>
__attribute__((always_inline)) inline long double atanh_imp(const long double x, const Policy& pol,
                                                            const precision_tag<64>&) {
  using T = long double;
  const T a = std::fabs(x);
  if (a < 0x1p-16f) {
    if (a < 0x1p-32f) {
      if (a < 0x1p-1000) return detail::atanh_checked_tiny(x);
      return x;
    }
    if (a < tools::root_epsilon<T>()) return x;
    return (x * (x * x)) / 3 + x;
  }
  if (a < 0.5f) {
    if (a < tools::forth_root_epsilon<T>()) return (x * (x * x)) / 3 + x;
    const T up = math::log1p(x, pol);
    return (up - math::log1p(-x, pol)) / 2;
  }
  if (a <= 1 - tools::epsilon<T>()) return routines::log((x + 1) / (1 - x)) / 2;
  return detail::atanh_edges(x);
}

}  // namespace detail

// Evaluated in long double; the result is narrowed back with the checks,
// which the long double kernel makes itself where they can fire.
template <class T, class Policy>
inline typename tools::promote_args<T>::type atanh(T x, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  if constexpr (std::is_same<result_type, long double>::value)
    return detail::atanh_imp(tools::widened_on_x87(x), promoted_call_policy(), precision_tag<64>());
  else
    return policies::checked_narrowing_cast<result_type, promoted_call_policy>(
        detail::atanh_imp(tools::widened_on_x87(x), promoted_call_policy()),
        "vorna::math::atanh<%1%>(%1%)");
}

}  // namespace math
}  // namespace vorna

// The fast float kernel, an overload that partial ordering prefers for a
// float argument.
#include "vorna/math/special_functions/float/atanhf.hpp"

#endif
