// hypot(x, y) = sqrt(x^2 + y^2), in the arguments' own type and without
// forming x^2 or y^2: with x the larger magnitude, x * sqrt(1 + (y/x)^2)
// overflows only at the top of the range, where a product that rounded past
// the largest double is formed once more in long double, so that a
// hypotenuse is reported as an overflow where it overflows itself, and also
// within about 2^-64 (relative) below the point where it would, which the
// long double steps cannot tell apart (below); it never underflows
// prematurely.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_scaling.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"

namespace vorna {
namespace math {

namespace detail {

// x * sqrt(1 + (y/x)^2) for finite x >= y > x * epsilon, which y/x cannot
// underflow nor the sum overflow.
template <class T, class Policy>
T hypot_of_ordered(T x, T y, const Policy& pol) {
  const T rat = y / x;
  const T result = x * routines::sqrt(1 + rat * rat);
  // x is finite, so a result at the top of the range comes from the final
  // product. The quotient, square, sum, root and product round five times,
  // about 2 ulps in all, so a hypotenuse that rounds to the largest double
  // can come out as infinity, and one beyond the halfway point above it as
  // the largest double. At the top, double takes the same steps again in
  // long double, whose exponent range has room above DBL_MAX and whose 11
  // further bits leave an error near 2^-62 relative: next to the top, where
  // (y/x)^2 is near 2^-53, the sum 1 + (y/x)^2 keeps it to about 11 bits. From
  // the halfway point between DBL_MAX and 2^1024 on (a tie rounds to the even
  // 2^1024) the long double hypotenuse overflows, reported like every other
  // overflow with +infinity; below it, rounded once to double, it is the
  // result. So within about 2^-64 below that point a hypotenuse that rounds
  // to DBL_MAX may be reported as an overflow (for x = DBL_MAX, y from about
  // 2^-12 below 0x1.6a09e667f3bcdp+997 up to it).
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
  // result is x. This also covers x = y = 0 without dividing by zero. A NaN
  // compares false and passes through the steps.
  if (y <= x * tools::epsilon<T>()) return x;
  return hypot_of_ordered(x, y, pol);
}

// The tests of hypot_imp<double> before its arithmetic, on the arguments'
// bits: no floating-point mode can change them, so the export makes them
// in the caller's modes and enters its own only for the arithmetic. True
// with *result set where they decide hypot(x, y) bit for bit and errno for
// errno as the double code does:
// - an infinite side: +infinity, reported as an overflow;
// - a NaN: the double code's operations return their first operand's NaN,
//   quieted, where both are NaN (divsd y / x, then mulsd x * s, as the
//   compiler ordered them), so quiet |x| where x is a NaN, else quiet |y|;
// - y <= x * epsilon for the larger magnitude x: x. The product is x's bits
//   with the exponent lowered by 52, rounded to nearest even where it falls
//   below the normal range, as the double multiplication rounds it; finite
//   magnitudes order as their bits do.
template <class Policy>
bool hypot_decided_by_bits(double x_in, double y_in, double* result, const Policy& pol) {
  using namespace tools::detail;
  const std::uint64_t x = tools::bits_of(x_in) & ~double_sign;
  const std::uint64_t y = tools::bits_of(y_in) & ~double_sign;
  if (x == double_exponent_mask || y == double_exponent_mask) {
    *result =
        policies::raise_overflow_error<double>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr, pol);
    return true;
  }
  if (x > double_exponent_mask || y > double_exponent_mask) {
    *result = tools::double_of((x > double_exponent_mask ? x : y) | double_quiet_bit);
    return true;
  }
  // Without a branch: which side is larger is as likely either way.
  const std::uint64_t larger = x < y ? y : x, smaller = x < y ? x : y;
  *result = tools::double_of(larger);
  return smaller <= tools::bits_of(tools::exact_ldexp(*result, -52));
}

// The arithmetic of hypot_imp<double> past those tests: finite sides of
// which the smaller magnitude exceeds epsilon times the larger. max and min
// order them as the swap does (and without its branch).
template <class Policy>
double hypot_past_the_bit_tests(double x, double y, const Policy& pol) {
  x = std::fabs(x);
  y = std::fabs(y);
  return hypot_of_ordered(std::max(x, y), std::min(x, y), pol);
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
