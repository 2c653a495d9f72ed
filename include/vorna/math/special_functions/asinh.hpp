// asinh(x) = ln(x + sqrt(x^2 + 1)), for every x.
//
// asinh is odd; the kernel works on x > 0 and maps negative arguments onto
// positive ones. For x > 0, from small to large:
//   x < root_epsilon:       x, the next term x^3/6 being below half an ulp;
//   x < forth_root_epsilon: x - x^3/6, whose next term 3x^5/40 is below
//                           the precision;
//   x < 0.5:                log1p(x + sqrt1pm1(x^2)), the textbook formula
//                           rewritten as ln(1 + u) with a small u, so that
//                           nothing cancels;
//   x <= 1/root_epsilon:    ln(x + sqrt(x^2 + 1));
//   beyond:                 ln(x) + ln 2 + 1/(4x^2), the asymptotic form,
//                           which also keeps x^2 from overflowing.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_ASINH_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_ASINH_HPP

#include <cmath>

#include "vorna/math/constants/constants.hpp"
#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/special_functions/sqrt1pm1.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"

namespace vorna {
namespace math {

template <class T, class Policy>
inline typename tools::promote_args<T>::type asinh(T x, const Policy&);

namespace detail {

template <class T, class Policy>
T asinh_imp(const T x, const Policy& pol) {
  static const char* const function = "vorna::math::asinh<%1%>(%1%)";
  if ((math::isnan)(x))
    return policies::raise_domain_error<T>(
        function, "asinh requires a finite argument, but got x = %1%.", x, pol);

  if (x >= tools::forth_root_epsilon<T>()) {
    if (x > 1 / tools::root_epsilon<T>())
      return (routines::log(x) + constants::ln_two<T>()) + 1 / (x * (x * 4));
    if (x < 0.5L) return math::log1p(x + math::sqrt1pm1(x * x, pol), pol);
    return routines::log(routines::sqrt(x * x + 1) + x);
  }
  if (x <= -tools::forth_root_epsilon<T>()) return -vorna::math::asinh<T, Policy>(-x, pol);

  T result = x;
  if (std::fabs(x) >= tools::root_epsilon<T>()) result = (x * (x * x)) / (-6) + x;
  return result;
}

}  // namespace detail

// Evaluated in long double; the result is narrowed back to the caller's
// type with the checks. The kernel itself comes back through here, in
// long double, for negative arguments.
template <class T, class Policy>
inline typename tools::promote_args<T>::type asinh(T x, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  return policies::checked_narrowing_cast<result_type, promoted_call_policy>(
      detail::asinh_imp(tools::widened_on_x87(x), promoted_call_policy()),
      "vorna::math::asinh<%1%>(%1%)");
}

}  // namespace math
}  // namespace vorna

// The fast float kernel, an overload that partial ordering prefers for a
// float argument.
#include "vorna/math/special_functions/float/asinhf.hpp"

#endif
