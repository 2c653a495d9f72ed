// log1p(x) = ln(1 + x), accurate near zero. The arguments outside the
// domain are reported here; everything else, NaN included, goes to the
// elementary routine of the same precision.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_LOG1P_HPP

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/tools/promotion.hpp"

#include <type_traits>

namespace vorna {
namespace math {

namespace detail {
// x < -1 (including -infinity) is a domain error; x == -1 is an overflow
// (ln 0 = -infinity), reported with the overflow fallback negated.
template <class T, class Policy, class Routine>
inline T log1p_imp(T x, const Policy& pol, Routine routine_log1p) {
  static const char* const function = "log1p<%1%>(%1%)";
  // The domain tests on the x87 stack: as SSE compares they would make the
  // export depend on MXCSR (tools/barriers.hpp); the widening is exact.
  const long double w = tools::widened_on_x87(x);
  if (w < -1)
    return policies::raise_domain_error<T>(function, "log1p(x) requires x > -1, but got x = %1%.",
                                           x, pol);
  if (w == -1) return -policies::raise_overflow_error<T>(function, nullptr, pol);
  return routine_log1p(x);
}
}  // namespace detail

template <class Policy>
inline double log1p(double x, const Policy& pol) {
  return detail::log1p_imp(x, pol, [](double v) { return routines::log1p(v); });
}

template <class Policy>
inline long double log1p(long double x, const Policy& pol) {
  return detail::log1p_imp(x, pol, [](long double v) { return routines::log1p(v); });
}

// float: the long double routine on the exact widening, narrowed once with
// the checks (a float result of ln(1 + x) is never out of range, but a
// subnormal x gives a subnormal result, which is reported as for every
// other function). A template in T, so that a float kernel of its own, an
// overload for float alone, is the more specialised and is chosen.
template <class T, class Policy>
inline std::enable_if_t<std::is_same<T, float>::value, float> log1p(T x, const Policy&) {
  return policies::checked_narrowing_cast<float, promoted_call_policy>(
      math::log1p(tools::widened_on_x87(x), promoted_call_policy()), "log1p<%1%>(%1%)");
}

}  // namespace math
}  // namespace vorna

// The fast float kernel, an overload that an exact match prefers for a
// float argument (over the promotion to the double one).
#include "vorna/math/special_functions/float/log1pf.hpp"

#endif
