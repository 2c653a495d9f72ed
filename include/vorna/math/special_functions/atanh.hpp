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

}  // namespace detail

// Evaluated in long double; the result is narrowed back with the checks.
template <class T, class Policy>
inline typename tools::promote_args<T>::type atanh(T x, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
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
