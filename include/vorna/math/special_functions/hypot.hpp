// hypot(x, y) = sqrt(x^2 + y^2), in the arguments' own type and without
// forming x^2 or y^2: with x the larger magnitude, x * sqrt(1 + (y/x)^2)
// overflows only at the top of the range, where a product that rounded past
// the largest double is formed once more in long double, so that only a
// hypotenuse that itself overflows is reported as an overflow; it never
// underflows prematurely.
//
// The export computes the double form on the x87 unit at 53-bit precision
// (hypot_double_on_x87 below), with the same result bits as the double
// arithmetic of hypot_imp for every input.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_HYPOT_HPP

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "vorna/math/elementary/routines.hpp"
#include "vorna/math/policies/error_handling.hpp"
#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_scaling.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"
#include "vorna/math/tools/limits.hpp"
#include "vorna/math/tools/promotion.hpp"

namespace vorna {
namespace math {

namespace detail {

// The steps of the kernel again in long double, for a double hypotenuse at
// the top of the range: the exponent range has room above DBL_MAX, and the
// 11 further bits (at the x87's 64-bit precision) leave an error near
// 2^-62 relative.
inline long double hypot_in_long_double(double x, double y) {
  const long double wide_x = x;
  const long double wide_rat = static_cast<long double>(y) / wide_x;
  return wide_x * routines::sqrt(1.0L + wide_rat * wide_rat);
}

// The double result from that: from the halfway point between DBL_MAX and
// 2^1024 on (a tie rounds to the even 2^1024) the hypotenuse overflows,
// reported like every other overflow with +infinity; below it, rounded once
// to double, it is the result.
template <class Policy>
double hypot_at_the_top(long double wide, const Policy& pol) {
  if (wide >= 0x1.fffffffffffff8p+1023L)
    return policies::raise_overflow_error<double>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr,
                                                  pol);
  return static_cast<double>(wide);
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
  // result is x. This also covers x = y = 0 without dividing by zero.
  if (y <= x * tools::epsilon<T>()) return x;

  const T rat = y / x;
  const T result = x * routines::sqrt(1 + rat * rat);
  // x is finite here, so a result at the top of the range comes from the
  // final product. The quotient, square, sum, root and product round five
  // times, about 2 ulps in all, so a hypotenuse that rounds to the largest
  // double can come out as infinity, and one beyond the halfway point above
  // it as the largest double. At the top, double takes the same steps again
  // in long double. A NaN compares false and passes through.
  if (result >= tools::max_value<T>()) {
    if constexpr (std::is_same<T, double>::value) {
      return hypot_at_the_top(hypot_in_long_double(x, y), pol);
    } else {
      if (math::isinf(result))
        return policies::raise_overflow_error<T>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr,
                                                 pol);
      return result;
    }
  }
  return result;
}

// hypot_imp<double>, bit for bit and errno for errno, computed on the x87
// unit: it must run with the x87 rounding to nearest at 53-bit precision
// (tools::in_library_x87_double_precision_modes), and executes no SSE
// instruction that reads MXCSR.
//
// At 53-bit precision each x87 +, -, *, / and square root rounds its exact
// result once to 53 bits, to nearest, in a wider exponent range: where the
// exact result is zero or within the normal double range, that is the
// double operation's result. A store to a double then rounds a value of 53
// bits in range to itself, and one at or above 2^1024 to infinity, as the
// double operation overflows (IEEE decides overflow after rounding with an
// unbounded exponent). Only results in the subnormal range differ: the
// x87 would round to 53 bits and the store again to the subnormal grid. In
// the kernel's order that can happen in two places, both taken on the
// integer bits here:
// - the test y <= x * epsilon: the double product of x < 2^-970 by 2^-52
//   is rounded to the subnormal grid, and rounded up it admits y equal to
//   it, which the exact product would not (x = 0x1.8p-1022, y = 2^-1073:
//   1.5 * 2^-1074 rounds to 2^-1073). Such a y is at most x 2^-51, so
//   1 + rat^2 rounds to 1 and the full steps give x as well; the test
//   follows the double code's branch all the same, which the bounds below
//   start from;
// - the final product x * s for a subnormal x: rounded to 53 bits and
//   stored, it came out one unit off for 17 % of random subnormal pairs.
// On the other steps the operands keep the results normal. Past the test,
// y > RN(x 2^-52) >= x 2^-52 - 2^-1075, and y, a multiple of 2^-1074
// above RN(x 2^-52), exceeds x 2^-52 exactly: where the product is normal
// it is exact, and otherwise y >= RN(x 2^-52) + 2^-1074. So y/x > 2^-52
// and, with y <= x, rat is in [2^-52, 1], rat^2 in [2^-104, 1], 1 + rat^2
// in [1, 2] and s = sqrt(1 + rat^2) in [1, sqrt 2]; x * s is at least x.
//
// NaNs are told by their bits, and the result is the NaN the double code
// gives: its SSE operations return their first operand's NaN, quieted,
// when both are NaN (divsd y / x, then mulsd x * s), so quiet |x| where x
// is a NaN and quiet |y| otherwise. (The x87 would pick the NaN of larger
// significand.)
template <class Policy>
double hypot_double_on_x87(double x_in, double y_in, const Policy& pol) {
  using namespace tools::detail;
  std::uint64_t x = tools::bits_of(x_in) & ~double_sign;
  std::uint64_t y = tools::bits_of(y_in) & ~double_sign;
  if (x == double_exponent_mask || y == double_exponent_mask)
    return policies::raise_overflow_error<double>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr,
                                                  pol);
  if (x > double_exponent_mask) return tools::double_of(x | double_quiet_bit);
  if (y > double_exponent_mask) return tools::double_of(y | double_quiet_bit);

  // Finite magnitudes order as their bits do.
  if (y > x) std::swap(x, y);
  const double big = tools::double_of(x);
  if (y <= tools::bits_of(tools::exact_ldexp(big, -52))) return big;

  const long double wide_x = tools::widened_on_x87(big);
  const long double rat = tools::widened_on_x87(tools::double_of(y)) / wide_x;
  const long double s = routines::sqrt(1 + rat * rat);

  if (x < double_hidden_bit) {
    // x = X 2^-1074 and s = S 2^-52 with S < 2^53 an integer: x * s is
    // X S 2^-52 units of 2^-1074, below 2^53 of them, rounded to nearest
    // even. The bits of a double below 2^-1021 count its units of 2^-1074,
    // so that count is the result, subnormal or (from 2^52 units on) the
    // lowest binade of normals, which has the same grid. The product has up
    // to 105 bits: its top 64 are rounded by 11 more bits, the 41 below them
    // folded into the lowest bit, which decides only a tie.
    const std::uint64_t significand_of_s =
        (tools::bits_of(static_cast<double>(s)) & double_fraction_mask) | double_hidden_bit;
    const unsigned __int128 product = static_cast<unsigned __int128>(x) * significand_of_s;
    const std::uint64_t sticky = (static_cast<std::uint64_t>(product) & ((1ULL << 41) - 1)) != 0;
    return tools::double_of(
        shift_right_rounded(static_cast<std::uint64_t>(product >> 41) | sticky, 11));
  }

  const long double result = wide_x * s;
  if (result >= static_cast<long double>(tools::max_value<double>())) {
    // The double code's result is DBL_MAX or infinity here; it takes the
    // steps again at the x87's full precision.
    const long double wide = tools::fp_modes::at_x87_full_precision(
        [](double a, double b) { return hypot_in_long_double(a, b); }, big, tools::double_of(y));
    return hypot_at_the_top(wide, pol);
  }
  return static_cast<double>(result);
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
