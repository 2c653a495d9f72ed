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
#include <type_traits>

#include "vorna/math/constants/constants.hpp"
#include "vorna/math/elementary/extended.hpp"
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

// ln(1 + u) with u = x + x^2 / (1 + sqrt(1 + x^2)) for 2^-15.75 <= x < 4
// and a long double result: sqrt(1 + x^2) - 1 in the form without
// cancellation, where sqrt1pm1 takes log1p and expm1 for it, and u as an
// exact sum hi + lo, whose second part enters as lo / (1 + hi). The second
// term is below x/8 for x < 0.5 and below x on the whole interval, so its
// few roundings weigh less than one of x's there and about as much here.
// From 0.5 on it replaces ln(x + sqrt(x^2 + 1)), whose logarithm turns the
// relative error of its argument, near 1.6 at 0.5, into an absolute error,
// up to 2.4 ulps of a result near 0.48; log1p is not so conditioned.
template <class T>
T asinh_small_extended(T x) {
  const T x2 = x * x;
  const T t = x2 / (routines::sqrt(x2 + 1) + 1);
  const elementary::extended u = elementary::two_sum(x, t);
  return routines::log1p(u.hi) + u.lo / (1 + u.hi);
}

// The precision tag is the result type's: 64 takes the form above on
// [2^-15.75, 4), the other paths are those of every result.
template <class T, class Policy, int Bits>
T asinh_imp(const T x, const Policy& pol, const precision_tag<Bits>& tag) {
  static const char* const function = "vorna::math::asinh<%1%>(%1%)";
  if ((math::isnan)(x))
    return policies::raise_domain_error<T>(
        function, "asinh requires a finite argument, but got x = %1%.", x, pol);

  if (x >= tools::forth_root_epsilon<T>()) {
    if (x > 1 / tools::root_epsilon<T>())
      return (routines::log(x) + constants::ln_two<T>()) + 1 / (x * (x * 4));
    if constexpr (Bits == 64) {
      if (x < 4) return detail::asinh_small_extended(x);
    }
    if (x < 0.5L) return math::log1p(x + math::sqrt1pm1(x * x, pol), pol);
    return routines::log(routines::sqrt(x * x + 1) + x);
  }
  // asinh is odd: the value at -x, with the checks of the long double
  // narrowing (which report -infinity) and the library's policy, as the
  // long double entry gives it, but in this result precision's form.
  if (x <= -tools::forth_root_epsilon<T>())
    return -policies::checked_narrowing_cast<T, promoted_call_policy>(
        detail::asinh_imp(T(-x), promoted_call_policy(), tag), function);

  T result = x;
  if (std::fabs(x) >= tools::root_epsilon<T>()) result = (x * (x * x)) / (-6) + x;
  return result;
}

// x itself, checked as the long double narrowing checks it (a denormal
// reported): out of line, for |x| < 2^-1000 alone.
__attribute__((noinline)) inline long double asinh_checked_tiny(long double x) {
  return policies::checked_narrowing_cast<long double, promoted_call_policy>(
      x, "vorna::math::asinh<%1%>(%1%)");
}

// The asymptotic form for a > 1/root_epsilon, with the narrowing's check,
// which reports the infinity of a = +infinity (the only result of the
// kernel that it reports, apart from the denormals above): out of line,
// like the calls of log it makes.
__attribute__((noinline)) inline long double asinh_large(long double a) {
  return policies::checked_narrowing_cast<long double, promoted_call_policy>(
      (routines::log(a) + constants::ln_two<long double>()) + 1 / (a * (a * 4)),
      "vorna::math::asinh<%1%>(%1%)");
}

// The kernel of a long double result, with the checks of the long double
// narrowing where they can fire: the paths above for a precision of 64
// bits, in the same operations, so the same results and reports, but
// arranged for the time of the short ones. Inlined into its callers, whose
// argument and result it shares on the x87 stack (a call copies both
// through memory in 80 bits, as does a value kept across a call or a
// check's report). The sign is taken off and given back (asinh(-x) =
// -asinh(x), each form computing on |x| with the same operations), where
// the path of a double result calls itself on -x through a second
// narrowing check; it is kept as an integer, which lives in a register
// across the calls of log and log1p. Below 2^-16, short of
// forth_root_epsilon (2^-15.75), the tiny and series paths are told apart
// by float constants first: below 2^-32 (under root_epsilon = 2^-31.5)
// the result is x at once, and the ten-byte constants are compared with
// only between the powers of two and them.
template <class T, class Policy>
__attribute__((always_inline)) inline T asinh_imp(const T x, const Policy& pol,
                                                  const precision_tag<64>&) {
  const T a = std::fabs(x);
  if (a < 0x1p-16L) {
    if (a < 0x1p-32L) {
      if (a < 0x1p-1000L) return detail::asinh_checked_tiny(x);
      return x;
    }
    if (a < tools::root_epsilon<T>()) return x;
    return (x * (x * x)) / (-6) + x;
  }
  if (a >= tools::forth_root_epsilon<T>()) {
    const bool negative = x < 0;
    T r;
    if (a > 1 / tools::root_epsilon<T>())
      r = detail::asinh_large(a);
    else if (a < 4)
      r = detail::asinh_small_extended(a);
    else
      r = routines::log(routines::sqrt(a * a + 1) + a);
    return negative ? -r : r;
  }
  // NaN: the report's NaN, which the narrowing passes as it is.
  if ((math::isnan)(x))
    return policies::raise_domain_error<T>("vorna::math::asinh<%1%>(%1%)",
                                           "asinh requires a finite argument, but got x = %1%.", x,
                                           pol);
  // 2^-16 <= |x| < forth_root_epsilon.
  return (x * (x * x)) / (-6) + x;
}

// The kernel with the paths of a double result.
template <class T, class Policy>
T asinh_imp(const T x, const Policy& pol) {
  return detail::asinh_imp(x, pol, precision_tag<53>());
}

}  // namespace detail

// Evaluated in long double; the result is narrowed back to the caller's
// type with the checks.
template <class T, class Policy>
inline typename tools::promote_args<T>::type asinh(T x, const Policy&) {
  using result_type = typename tools::promote_args<T>::type;
  // The long double kernel checks its results itself, where a check can fire.
  if constexpr (std::is_same<result_type, long double>::value)
    return detail::asinh_imp(tools::widened_on_x87(x), promoted_call_policy(), precision_tag<64>());
  else
    return policies::checked_narrowing_cast<result_type, promoted_call_policy>(
        detail::asinh_imp(tools::widened_on_x87(x), promoted_call_policy(),
                          precision_tag_for<result_type>()),
        "vorna::math::asinh<%1%>(%1%)");
}

}  // namespace math
}  // namespace vorna

// The fast float kernel, an overload that partial ordering prefers for a
// float argument.
#include "vorna/math/special_functions/float/asinhf.hpp"

#endif
