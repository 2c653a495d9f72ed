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

#include "vorna/math/elementary/extended.hpp"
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

// The long double hypotenuse of finite x >= y > x 2^-63 (or a NaN side):
// the sum of the squares carried exactly as sh + sl, its root r corrected
// once by (sh + sl - r^2)/(2r), with r^2 exact. The correction leaves an
// error far below the final rounding: about half an ulp in all, where the
// five roundings of x sqrt(1 + (y/x)^2) reach two. Where x lies beyond
// 2^+-8000 both sides are first scaled by powers of two that bring x into
// [1, 2) (exactly: y > x 2^-63 stays normal), so that no square, split or
// error term overflows or underflows, and the root is scaled back.
template <class Policy>
long double hypot_of_ordered_long(long double x, long double y, const Policy& pol) {
  if (math::isnan(x) || math::isnan(y)) {
    const long double rat = y / x;
    return x * routines::sqrt(1 + rat * rat);
  }
  // Beyond 2^+-8000 the sides are brought to x in [1, 2), exactly, and the
  // root taken back the same way (rounded once where it is subnormal).
  int e = 0;
  if (!(x < 0x1p+8000L && x > 0x1p-8000L)) {
    e = (tools::bits_of(x).sign_exponent & 0x7fff) - 16383;
    x = tools::exact_ldexp(x, -e);
    y = tools::exact_ldexp(y, -e);
  }
  const elementary::extended p = elementary::two_product(x, x);
  const elementary::extended q = elementary::two_product(y, y);
  const elementary::extended s = elementary::fast_two_sum(p.hi, q.hi);  // p >= q
  const long double sh = s.hi, sl = s.lo + (p.lo + q.lo);
  const long double r0 = routines::sqrt(sh);
  const elementary::extended rr = elementary::two_product(r0, r0);
  const long double d = ((sh - rr.hi) - rr.lo) + sl;
  long double r = r0 + d / (r0 + r0);
  if (e != 0) r = tools::exact_ldexp(r, e);
  if (math::isinf(r))
    return policies::raise_overflow_error<long double>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr,
                                                       pol);
  return r;
}

// x * sqrt(1 + (y/x)^2) for finite x >= y > x * epsilon, which y/x cannot
// underflow nor the sum overflow.
template <class T, class Policy>
T hypot_of_ordered(T x, T y, const Policy& pol) {
  if constexpr (std::is_same<T, long double>::value) return hypot_of_ordered_long(x, y, pol);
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

// hypot of two floats, correctly rounded. On the x87 unit, widened to long
// double, a float's square is exact (48 bits at most) and the sum of the two
// squares is rounded once to 64 bits (relative error below 2^-64), so the
// root r of that sum, rounded once more, lies within 2^-63 (relative) of the
// hypotenuse h. Rounding r to float then gives h's rounding unless a
// midpoint m between two floats lies between r and h. So where r lies within
// 2^-62 of the midpoint nearest it, the side of h is decided exactly:
// h > m where x^2 + y^2 > m^2, that is y^2 > m^2 - x^2 for the larger side
// x. m has 25 bits at most, so m^2 is exact; m lies between about x and
// sqrt(2) x, so m^2 - x^2 is exact in the 64 bits; y^2 is exact. At an exact
// midpoint (hypot(a, b) = c for a Pythagorean triple with c of 25 bits) the
// even neighbour is taken, as the rounding of h itself does. The result is
// never below the larger side, so it underflows only where the sides are
// subnormal, which is reported no more than the double hypot reports it; an
// overflow (h at or above the midpoint between the largest float and 2^128,
// an infinite side) is reported with ERANGE and +infinity. A NaN with no
// infinite side gives the quiet |x| where x is a NaN, else the quiet |y|, as
// the double form does. Only integer instructions and x87 arithmetic run.
template <class Policy>
inline float hypot_of_floats(float x_in, float y_in, const Policy& pol) {
  static const char* const function = "vorna::math::hypot<%1%>(%1%,%1%)";
  constexpr std::uint32_t infinity = 0x7f800000u;
  const std::uint32_t x = tools::bits_of(x_in) & 0x7fffffffu;
  const std::uint32_t y = tools::bits_of(y_in) & 0x7fffffffu;
  if (x == infinity || y == infinity)
    return policies::raise_overflow_error<float>(function, nullptr, pol);
  if (x > infinity || y > infinity) return tools::float_of((x > infinity ? x : y) | 0x00400000u);
  const std::uint32_t larger = x < y ? y : x, smaller = x < y ? x : y;
  const long double a = tools::widened_on_x87(tools::float_of(larger));
  const long double b = tools::widened_on_x87(tools::float_of(smaller));
  const long double r = routines::sqrt(a * a + b * b);
  float f = static_cast<float>(r);
  // The midpoint beside f on r's side, and the floats on either side of it.
  const std::uint32_t fb = tools::bits_of(f);
  const long double wide_f = tools::widened_on_x87(f);
  const bool above = r >= wide_f;
  const std::uint32_t lower = above ? fb : fb - 1, upper = above ? fb + 1 : fb;
  if (lower < infinity) {
    const long double low = tools::widened_on_x87(tools::float_of(lower));
    const long double m = upper == infinity
                              ? low + 0x1p103L  // past the largest float
                              : (low + tools::widened_on_x87(tools::float_of(upper))) / 2;
    const long double gap = r - m;
    if ((gap < 0 ? -gap : gap) <= r * 0x1p-62L) {
      const long double beyond = b * b - (m * m - a * a);  // exact: the sign of h - m
      const bool take_upper = beyond > 0 || (beyond == 0 && (lower & 1u));
      f = tools::float_of(take_upper ? upper : lower);
    }
  }
  if (tools::bits_of(f) == infinity)
    return policies::raise_overflow_error<float>(function, nullptr, pol);
  return f;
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
