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

#include <emmintrin.h>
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
T hypot_of_the_magnitudes(T x, T y, const Policy& pol) {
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

// The nearest integer to v by the x87 unit's own conversion, in the
// library's rounding (to nearest, ties to even), for |v| below 2^63: one
// store, where a conversion written in C++ truncates and so switches the
// rounding mode twice.
inline std::int64_t hypot_nearest_integer(long double v) {
  std::int64_t n;
  asm("fistpll %0" : "=m"(n) : "t"(v) : "st");
  return n;
}

// hypot of two floats, correctly rounded: the root on the x87 unit, read as
// an integer with 32 bits beyond the float's significand, and an exact
// integer decision where those bits lie next to a midpoint. With x >= y the
// magnitudes, X and Y their 24-bit significands (a subnormal side without
// the leading bit, at the scale of the field 1) and d >= 0 the difference of
// their exponent fields, h = sqrt(x^2 + y^2) is 2^(ex - 150) h' with
// h' = sqrt(X^2 + Y^2 4^-d), and S = X^2 4^d + Y^2 is an integer of at
// most 74 bits.
// - On the x87 unit the squares of the floats are exact and their sum and
//   its root are rounded once each, 1.5 2^-64 (relative) in all, so that
//   w = r 2^(182 - ex) rounded to an integer lies within 2^-7 + 1/2 of
//   h' 2^32 (below 2^57). From h' = 2^24 on (w >= 2^56, c = 1) the float
//   significand is h'/2: with w' = w 2^-c (truncated, 1/2 more), the
//   significand rounded from w' is that of h' except where w' lies within
//   4 of a midpoint (its low 32 bits within 4 of 2^31). Where w' crosses
//   2^56 by its error, the two readings give the same float, 2^24 at the
//   scale of c = 0. Where d >= 13, y < 2^-12 x and h < x (1 + 2^-25) <
//   x + ulp(x)/2, above x: the result is x, selected without a branch.
// - Next to a midpoint the rounded significand R is decided exactly: with
//   M0 the significand read from w', R = M0 + 1 where h lies above the
//   midpoint (M0 + 1/2) 2^c, that is where T = 4S - (2 M0 + 1)^2 4^(d + c)
//   > 0, or T = 0 (a midpoint: the even neighbour) and M0 is odd;
//   R = M0 - 1 where U = 4S - (2 M0 - 1)^2 4^(d + c) = T + 8 M0 4^(d + c)
//   < 0, or U = 0 and M0 is odd. |T| and |U| stay below 2^55 (d <= 12), so
//   both are formed modulo 2^64 and read as signed.
// A subnormal x (both sides subnormal) works the same way at the scale of
// the field 1, and R below 2^23 is then the subnormal's bits; the result is
// never below x, so it underflows only where the sides are subnormal, which
// is reported no more than the double hypot reports it. It overflows (R
// 2^(c + ex) reaching the exponent field 255) where the rounded hypotenuse
// is infinite, and that is reported with ERANGE and +infinity, as an
// infinite side is. Only integer instructions and x87 arithmetic run (the
// power of two is a double's bits, loaded by the x87 unit), so the export
// needs the x87 modes alone.
template <class Policy>
inline float hypot_of_floats(float x_in, float y_in, const Policy& pol) {
  const std::uint32_t x = tools::bits_of(x_in) & 0x7fffffffu;
  const std::uint32_t y = tools::bits_of(y_in) & 0x7fffffffu;
  const std::uint32_t larger = x < y ? y : x, smaller = x < y ? x : y;
  std::uint32_t ex = larger >> 23;
  const std::uint32_t ey = smaller >> 23;
  constexpr std::uint32_t infinity = 0x7f800000u;
  if (larger < infinity) {  // both sides finite
    if (larger == 0) return 0.0f;
    // A subnormal side has no leading bit and the scale of the field 1.
    const std::uint32_t x_normal = ex != 0, y_normal = ey != 0;
    const std::uint32_t d = ex - ey - (x_normal ^ y_normal);
    ex += x_normal ^ 1u;
    // w = sqrt(x^2 + y^2) 2^(182 - ex) rounded to an integer: the squares
    // are exact in long double, their sum and its root rounded once each
    // (1.5 2^-64 relative at most), so w lies within 2^-7 + 1/2 of
    // sqrt(X^2 + Y^2 4^-d) 2^32, below 2^57.
    const long double a = tools::widened_on_x87(x_in), b = tools::widened_on_x87(y_in);
    const long double r = routines::sqrt(a * a + b * b);
    const long double to_units = tools::double_of(static_cast<std::uint64_t>(1205 - ex) << 52);
    const std::uint64_t w = static_cast<std::uint64_t>(hypot_nearest_integer(r * to_units));
    // From 2^24 on (c = 1) the float significand is half the root.
    const unsigned c = static_cast<unsigned>(w >> 56);
    const std::uint64_t wc = w >> c;
    std::uint64_t m0 = (wc + 0x80000000u) >> 32;
    if (static_cast<std::uint32_t>(wc) - 0x7ffffffcu < 8u) {
      // Within 4 of a midpoint (at c = 1 the shift adds 1/2 to the bound):
      // decided exactly, on d = 12 where d > 12 (whose result is x,
      // selected below).
      const std::uint32_t dd = d < 12 ? d : 12;
      const std::uint64_t X = (larger & 0x7fffffu) | (x_normal << 23);
      const std::uint64_t Y = (smaller & 0x7fffffu) | (y_normal << 23);
      const std::uint64_t X2 = X * X, Y2 = Y * Y;
      const std::uint64_t above = (2 * m0 + 1) * (2 * m0 + 1) << (2 * c);
      const std::uint64_t t = ((4 * X2 - above) << (2 * dd)) + 4 * Y2;
      const std::uint64_t u = t + ((8 * m0) << (2 * (c + dd)));
      const unsigned odd = m0 & 1u;
      const unsigned up = (static_cast<std::int64_t>(t) > 0) | ((t == 0) & odd);
      const unsigned down = (static_cast<std::int64_t>(u) < 0) | ((u == 0) & odd);
      m0 = m0 + up - down;
    }
    // m0 at most 2^24, which carries into the exponent; below 2^23 (both
    // sides subnormal) the bits are those of a subnormal.
    const std::uint32_t rounded = ((ex + c - 1) << 23) + static_cast<std::uint32_t>(m0);
    const std::uint32_t bits = d >= 13 ? larger : rounded;
    if (bits >= 0x7f800000u)
      return policies::raise_overflow_error<float>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr,
                                                   pol);
    return tools::float_of(bits);
  }
  // An infinite side gives +infinity, reported as an overflow, even beside
  // a NaN; otherwise the quiet |x| where x is a NaN, else the quiet |y|, as
  // the double form gives them.
  if (x == infinity || y == infinity)
    return policies::raise_overflow_error<float>("vorna::math::hypot<%1%>(%1%,%1%)", nullptr, pol);
  return tools::float_of((x > infinity ? x : y) | 0x00400000u);
}

// The sides hypot_of_longs leaves to the general code, out of line: inline,
// its x87 loads of the sides made the compiler copy them through the x87
// registers on every path, where the common paths only read their bits.
template <class Policy>
__attribute__((noinline)) long double hypot_of_longs_in_general(long double x, long double y,
                                                                const Policy& pol) {
  return hypot_of_the_magnitudes(x, y, pol);
}

// The long double of a significand and an exponent field, written with one
// 16-byte store, from which the x87 load of its ten bytes is forwarded: a
// load that spans the two stores of tools::long_double_of waits for both to
// complete.
inline long double hypot_long_double_of(std::uint64_t significand, unsigned field) {
  union {
    __m128i image;
    long double value;
  } u;
  u.image = _mm_set_epi64x(static_cast<long long>(field), static_cast<long long>(significand));
  return u.value;
}

// hypot of two long doubles, correctly rounded, on the integer unit with
// one x87 square root; the method of hypot_of_floats with 64-bit
// significands. With x >= y the magnitudes (ordered by exponent field, then
// significand), X and Y their significands and d the difference of their
// exponent fields, h = 2^(ex - 16446) sqrt(S), S = X^2 + Y^2 4^-d, with
// S in [2^126, 2^129).
// - Where d >= 33, y < 2^-32 x and h < x (1 + 2^-65) < x + ulp(x)/2: x.
// - Otherwise S is formed exactly as its integer part (X^2 plus Y^2
//   shifted right by 2d, 129 bits: c is the carry) and its fraction f (the
//   2d bits shifted out, looked at only in the rare cases below). c = 1
//   where sqrt(S) >= 2^64, whose significand is then half of it. Beside
//   that, the x87 unit takes the root of x^2 + y^2 (three roundings and the
//   root's: within about 1.25 units of the significand) from the sides
//   themselves, for x within 2^+-8000, and its nearest integer in the
//   significand's unit is the candidate M0.
// - R is decided exactly from D = floor(S) - 4^c M0^2, formed modulo 2^128
//   (|D| < 2^70): S lies above (M0 + 1/2)^2 4^c where D + f > 4^c M0 +
//   4^c/4, that is where D > 4^c M0 + c, and below (M0 - 1/2)^2 4^c where
//   D < c - 4^c M0; where D equals either bound, f decides (f against 1/4
//   at c = 0, against 0 at c = 1), and at an exact midpoint the even
//   neighbour is taken. That holds where R is M0 or a neighbour, which
//   |D| < 3 4^c M0 - 12 ensures (it keeps S within 4^c (M0 +- 3/2)^2); past
//   it, and outside 2^+-8000, the general code.
// So the result is the correctly rounded hypotenuse, at most half an ulp
// from it. It is never below x, so it is normal, and it overflows (the
// exponent field reaching 0x7fff) exactly where the rounded hypotenuse is
// infinite. Infinite, NaN, zero, subnormal and non-canonical sides (an
// unnormal, a pseudo-denormal) take the general code too.
template <class Policy>
long double hypot_of_longs(long double x_in, long double y_in, const Policy& pol) {
  typedef unsigned __int128 u128;
  std::uint64_t x_significand, y_significand;
  int x_word, y_word;
  tools::register_bits(x_in, x_significand, x_word);
  tools::register_bits(y_in, y_significand, y_word);
  const u128 kx = static_cast<u128>(x_word & 0x7fff) << 64 | x_significand;
  const u128 ky = static_cast<u128>(y_word & 0x7fff) << 64 | y_significand;
  const u128 larger = kx < ky ? ky : kx, smaller = kx < ky ? kx : ky;
  const unsigned ex = static_cast<unsigned>(larger >> 64),
                 ey = static_cast<unsigned>(smaller >> 64);
  const std::uint64_t X = static_cast<std::uint64_t>(larger);
  const std::uint64_t Y = static_cast<std::uint64_t>(smaller);
  const bool x_normal = ex - 1u < 0x7ffeu && (X >> 63);
  const bool y_normal = ey - 1u < 0x7ffeu && (Y >> 63);
  const bool y_small = ey == 0 && !(Y >> 63);  // zero or subnormal
  if (x_normal && (y_normal || y_small)) {
    const unsigned d = ex - ey;
    if (d >= 33) return std::fabs(kx < ky ? y_in : x_in);
    if (y_normal && ex - 8383u < 16000u) {
      // The root of x^2 + y^2 rounded on the x87 unit, which starts with the
      // sides themselves, beside the integer work (no square overflows or
      // underflows for x within 2^+-8000), brought to the significand's
      // unit by 2^(16446 - ex) and 2^-c.
      const long double xa = std::fabs(x_in), ya = std::fabs(y_in);
      const long double r = routines::sqrt(xa * xa + ya * ya);
      const long double unit = hypot_long_double_of(std::uint64_t(1) << 63, 32829 - ex);
      const unsigned k = 2 * d;  // at most 64
      const u128 x2 = static_cast<u128>(X) * X, y2 = static_cast<u128>(Y) * Y;
      const u128 s = x2 + (y2 >> k);
      const unsigned c = s < x2;
      static const float to_units[2] = {1.0f, 0.5f};
      const std::uint64_t m0 =
          static_cast<std::uint64_t>(hypot_nearest_integer(r * unit * to_units[c] - 0x3p62L)) +
          0xc000000000000000u;
      const u128 sq = static_cast<u128>(m0) * m0;
      const u128 diff = s - (c ? sq << 2 : sq);
      const u128 scaled = static_cast<u128>(m0) << (2 * c);
      const __int128 dv = static_cast<__int128>(diff);
      const __int128 upper = static_cast<__int128>(scaled + c);
      const __int128 lower = static_cast<__int128>(c - scaled);
      unsigned up = dv > upper, down = dv < lower;
      // |D| below 3 4^c M0 - 12 keeps sqrt(S) 2^-c within 3/2 of M0, and R
      // among M0 and its neighbours; beyond, the general code. That is
      // where r rounds to 2^64 or past it at c = 0 and the offset wraps M0
      // to 0 or 1; elsewhere the root lies within about 1.25 units.
      const __int128 far = static_cast<__int128>(3 * scaled);
      if (dv >= far - 12 || dv <= 12 - far) return hypot_of_longs_in_general(x_in, y_in, pol);
      if (dv == upper || dv == lower) {
        const std::uint64_t f = static_cast<std::uint64_t>(y2) &
                                static_cast<std::uint64_t>((static_cast<u128>(1) << k) - 1);
        // f against a quarter (c = 0: 2^(k-2) in units of 2^-k; d = 0
        // leaves f = 0, below 1) or against 0 (c = 1).
        const std::uint64_t quarter = c ? 0 : k >= 2 ? std::uint64_t(1) << (k - 2) : 1;
        const bool odd = m0 & 1u;
        if (dv == upper) up = f > quarter || (f == quarter && odd);
        if (dv == lower) down = f < quarter || (f == quarter && odd);
      }
      const std::uint64_t m = m0 + up - down;
      const unsigned carry = m == 0;  // m0 = 2^64 - 1 rounded up: 2^64
      const unsigned e = ex + c + carry;
      if (e >= 0x7fffu)
        return policies::raise_overflow_error<long double>("vorna::math::hypot<%1%>(%1%,%1%)",
                                                           nullptr, pol);
      return hypot_long_double_of(m | static_cast<std::uint64_t>(carry) << 63, e);
    }
  }
  return hypot_of_longs_in_general(x_in, y_in, pol);
}

template <class T, class Policy>
T hypot_imp(T x, T y, const Policy& pol) {
  if constexpr (std::is_same<T, long double>::value)
    return hypot_of_longs(x, y, pol);
  else
    return hypot_of_the_magnitudes(x, y, pol);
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
