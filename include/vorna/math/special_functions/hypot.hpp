// hypot(x, y) = sqrt(x^2 + y^2), in the arguments' own type and without
// forming x^2 or y^2: with x the larger magnitude, x * sqrt(1 + (y/x)^2)
// overflows only when the result itself does, and never underflows
// prematurely.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP

#include <cmath>
#include <utility>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/precision.hpp"
#include "vorna/math/tools/promotion.hpp"

namespace vorna {
namespace math {

namespace detail {

template <class T, class Policy>
T hypot_imp(T x, T y, const Policy& pol) {
  x = std::fabs(x);
  y = std::fabs(y);

  // An infinite side gives an infinite hypotenuse even when the other side
  // is NaN, so infinity is tested before anything can see the NaN.
  if (math::isinf(x) || math::isinf(y))
    return policies::raise_overflow_error<T>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr, pol);

  if (y > x) std::swap(x, y);

  // (y/x)^2 is below epsilon^2, which 1 + (y/x)^2 cannot resolve: the
  // result is x. This also covers x = y = 0 without dividing by zero.
  if (y <= x * tools::epsilon<T>()) return x;

  const T rat = y / x;
  return x * routines::sqrt(1 + rat * rat);
}

}  // namespace detail

template <class T1, class T2, class Policy>
inline typename tools::promote_args<T1, T2>::type hypot(T1 x, T2 y, const Policy& pol) {
  using result_type = typename tools::promote_args<T1, T2>::type;
  return detail::hypot_imp(static_cast<result_type>(x), static_cast<result_type>(y), pol);
}

}  // namespace math
}  // namespace vorna

#endif
