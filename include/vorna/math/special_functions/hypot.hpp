// hypot(x, y) = sqrt(x^2 + y^2), in the arguments' own type and without
// forming x^2 or y^2: with x the larger magnitude, x * sqrt(1 + (y/x)^2)
// overflows only at the top of the range, where a product that rounded past
// the largest double is formed once more in long double, so that only a
// hypotenuse that itself overflows is reported as an overflow; it never
// underflows prematurely.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP

#include <cmath>
#include <type_traits>
#include <utility>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/limits.hpp"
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
  const T result = x * routines::sqrt(1 + rat * rat);
  // x is finite here, so a result at the top of the range comes from the
  // final product. The quotient, square, sum, root and product round five
  // times, about 2 ulps in all, so a hypotenuse that rounds to the largest
  // double can come out as infinity, and one beyond the halfway point above
  // it as the largest double. At the top, double takes the same steps again
  // in long double, whose exponent range has room above DBL_MAX and whose 11
  // further bits leave an error near 2^-62 relative. From the halfway point
  // between DBL_MAX and 2^1024 on (a tie rounds to the even 2^1024) the
  // hypotenuse overflows, reported like every other overflow with +infinity;
  // below it, rounded once to double, it is the result. A NaN compares false
  // and passes through.
  if (result >= tools::max_value<T>()) {
    bool overflows = math::isinf(result);
    T top = result;
    if constexpr (std::is_same<T, double>::value) {
      const long double wide_x = x;
      const long double wide_rat = static_cast<long double>(y) / wide_x;
      const long double wide = wide_x * routines::sqrt(1.0L + wide_rat * wide_rat);
      overflows = wide >= 0x1.fffffffffffff8p+1023L;
      if (!overflows) top = static_cast<double>(wide);
    }
    if (overflows)
      return policies::raise_overflow_error<T>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr, pol);
    return top;
  }
  return result;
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
