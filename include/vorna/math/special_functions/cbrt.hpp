// Real cube root.
//
// z = m * 2^e with m in [0.5, 1). A polynomial gives m^(1/3) to about
// 1.2e-6; writing e = 3q + r (r in -2 ... 2), the power 2^q is applied
// exactly and 2^(r/3) comes from a table. Halley's iteration then refines
// the guess in long double.
//
// The double road converts to long double, runs the kernel with the
// caller's policy and rounds the result back without checks: the cube root
// of a finite non-zero double lies between about 1.7e-108 and 5.6e102, so
// it can neither overflow nor underflow in double.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_CBRT_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_CBRT_HPP

#include <cmath>
#include <cstdlib>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/policies/tolerance.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/promotion.hpp"
#include "vorna/math/tools/rational.hpp"

namespace vorna {
namespace math {

namespace detail {

// The policy whose only purpose is the iteration's tolerance: every error
// kind reported through errno, and a precision request of 24 bits.
using cbrt_tolerance_policy =
    policies::policy<policies::domain_error<policies::errno_and_fallback>,
                     policies::pole_error<policies::errno_and_fallback>,
                     policies::overflow_error<policies::errno_and_fallback>,
                     policies::underflow_error<policies::errno_and_fallback>,
                     policies::denorm_error<policies::errno_and_fallback>,
                     policies::evaluation_error<policies::errno_and_fallback>,
                     policies::rounding_error<policies::errno_and_fallback>, policies::digits2<24>>;

template <class T, class Policy>
T cbrt_imp(T z, const Policy& pol) {
  // First guess for m^(1/3) on [0.5, 1), relative error about 1.2e-6. The
  // coefficients are doubles, widened exactly.
  static constexpr T P[] = {
      0.37568269008611815, 1.3304968705558025,  -1.4897101632445036,
      1.2875573098219835,  -0.6398703759826468, 0.13584489959258636,
  };
  // 2^(r/3) for r = -2 ... 2, as doubles widened exactly.
  static constexpr T correction[] = {
      0.6299605249474366, 0.7937005259840998, 1.0, 1.2599210498948732, 1.5874010519681996,
  };

  if (math::isinf(z)) return z;
  if (z == 0) return z;
  // With infinities and zeros gone, only a NaN is left to refuse.
  if (math::isnan(z))
    return policies::raise_domain_error<T>(
        "vorna::math::cbrt<%1%>(%1%)", "Argument to function must be finite but got %1%.", z, pol);

  int sign = 1;
  if (z < 0) {
    z = -z;
    sign = -sign;
  }

  int e;
  const T m = routines::frexp(z, &e);
  T guess = tools::evaluate_polynomial(P, m);

  // e = 3q + r with both truncated toward zero, so r has the sign of e.
  const int q = e / 3;
  if (std::abs(q) < 64) {
    // 2^|q| as an exact 64-bit integer; the product or quotient is exact.
    if (q > 0)
      guess = static_cast<T>(1ULL << q) * guess;
    else
      guess = guess / static_cast<T>(1ULL << -q);
  } else {
    guess = routines::ldexp(guess, q);
  }
  const int r = e % 3;
  guess = correction[r + 2] * guess;

  // Halley's step g <- g (g^3 + 2z) / (2g^3 + z) maps a relative error d of
  // g to about d^3. The first guess is within 1.2e-6 (after the exact
  // scaling and one rounded product), so the first step leaves an error near
  // 1e-18 and the second step's factor differs from 1 by a few units of
  // long double rounding, far below 2^-23: the loop ends after at most two
  // steps (one when the guess is already within 2^-23) for every finite
  // non-zero argument. Nothing in it overflows or underflows: z comes from
  // a double, so g^3 and 2g^3 + z stay within a small factor of z, between
  // about 2^-1075 and 2^1026, far inside the long double range.
  const T eps = policies::get_epsilon<T, cbrt_tolerance_policy>();
  T diff;
  do {
    const T g3 = guess * (guess * guess);
    diff = ((g3 + z) + z) / ((g3 + g3) + z);
    guess = guess * diff;
  } while (std::fabs(1 - diff) > eps);

  return static_cast<T>(sign) * guess;
}

}  // namespace detail

template <class T, class Policy>
inline typename tools::promote_args<T>::type cbrt(T z, const Policy& pol) {
  using result_type = typename tools::promote_args<T>::type;
  return static_cast<result_type>(detail::cbrt_imp(tools::widened_on_x87(z), pol));
}

}  // namespace math
}  // namespace vorna

#endif
