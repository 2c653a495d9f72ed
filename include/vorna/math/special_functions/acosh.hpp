// acosh(x) = ln(x + sqrt(x^2 - 1)), x >= 1.
//
// The textbook formula cancels near x = 1, where acosh behaves like
// sqrt(2(x - 1)); so with y = x - 1 the kernel uses, from small to large:
//   y < root_epsilon:    sqrt(2y) * (1 - y/12 + 3y^2/160), the series
//                        about 1, whose next term is below the precision;
//   x < 1.5:             log1p(y + sqrt(y^2 + 2y)), the textbook formula
//                        rewritten about 1 without cancellation;
//   x <= 1/root_epsilon: ln(x + sqrt(x^2 - 1));
//   beyond:              ln(x) + ln 2, as sqrt(x^2 - 1) = x to working
//                        precision and x^2 could overflow.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_ACOSH_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_ACOSH_HPP

#include "vorna/math/constants/constants.hpp"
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
__attribute__((always_inline)) inline T acosh_imp(const T x, const Policy& pol) {
  static const char* const function = "vorna::math::acosh<%1%>(%1%)";
  if (x < 1 || (math::isnan)(x))
    return policies::raise_domain_error<T>(function, "acosh requires x >= 1, but got x = %1%.", x,
                                           pol);

  const T y = x + T(-1);
  if (y < tools::root_epsilon<T>()) {
    const T s = routines::sqrt(y + y);
    const T t = (y / -12 + 1) + (y * (3 * y)) / 160;
    return s * t;
  }
  if (x > 1 / tools::root_epsilon<T>()) return routines::log(x) + constants::ln_two<T>();
  if (x < 1.5L) return math::log1p(y + routines::sqrt(y * y + (y + y)), pol);
  return routines::log(routines::sqrt(x * x + T(-1)) + x);
}

}  // namespace detail

// Evaluated in long double; the result is narrowed back with the checks.
template <class T, class Policy>
inline typename tools::promote_args<T>::type acosh(T x, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  return policies::checked_narrowing_cast<result_type, promoted_call_policy>(
      detail::acosh_imp(tools::widened_on_x87(x), promoted_call_policy()),
      "vorna::math::acosh<%1%>(%1%)");
}

}  // namespace math
}  // namespace vorna

// The fast float kernel, an overload that partial ordering prefers for a
// float argument.
#include "vorna/math/special_functions/float/acoshf.hpp"

#endif
