// sqrt1pm1(x) = sqrt(1 + x) - 1, accurate near zero.
//
// Near zero sqrt(1 + x) - 1 cancels; there the identity
// sqrt(1 + x) - 1 = expm1(log1p(x) / 2) keeps full relative accuracy, as
// both log1p and expm1 are accurate for small arguments. Away from zero
// the direct form loses little and is cheaper.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_SQRT1PM1_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_SQRT1PM1_HPP

#include <cmath>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/special_functions/expm1.hpp"
#include "vorna/math/special_functions/log1p.hpp"
#include "vorna/math/tools/promotion.hpp"

namespace vorna {
namespace math {

// Nothing is checked: below -1 the square root gives NaN, and -1 itself
// takes the direct form (sqrt(0) - 1 = -1), so log1p's pole is never met.
template <class T, class Policy>
inline typename tools::promote_args<T>::type sqrt1pm1(const T& val, const Policy& pol) {
  using result_type = typename tools::promote_args<T>::type;
  if (std::fabs(val) > 0.75L) {
    const result_type t = val + 1;
    return routines::sqrt(t) - 1;
  }
  return vorna::math::expm1<result_type, Policy>(vorna::math::log1p(val, pol) / 2, pol);
}

}  // namespace math
}  // namespace vorna

#endif
