// The long double sine.
//
// On [0, pi/2], where the gamma kernels call it with arguments d pi for a
// distance d <= 1/2 to the nearest integer, the result is within
// 0.5 + 2^-12 ulp (the bound of the analysis below; see the accuracy tests
// for the largest error measured):
//
// - 2^-9 <= x <= 1.59375, in 128-bit integer fixed point. x = X 2^-127
//   exactly, X = M 2^(e + 64) from the 64-bit significand M and the
//   exponent e in [-9, 0]. The point a_j = j P 2^-63, P = pi/512 2^63
//   rounded (so that r = x - a_j is exact), is chosen by j = round(x 512/pi)
//   from a 32 x 32-bit product; |r| <= 2^-8.35. With S = sin a_j and
//   C = cos a_j from the table in units of 2^-126 (within 2^-127),
//
//     sin x = S + C r - S r^2/2 + S r^4 (1/24 - r^2/720)
//               + C r^3 (-1/6 + r^2/120 - r^4/5040),
//
//   the terms left out below 2^-82 S and 2^-93.6. C r and S r^2/2 are
//   formed from full 64 x 64-bit products of the leading words and 32-bit
//   products of the next parts; C r^3 (-1/6 + r^2/120) and S r^4/24 from
//   the high words of full products; the terms from r^6 on from 32-bit
//   products. The sum, in units of 2^-126, is within about 2^-87 of sin x
//   (the truncations of C r^3/6 and of the r^6 terms, each below 2^-88.5,
//   most of it), and sin x >= 2^-9 here: within 2^-78 relative, 2^-14 ulp.
//   It is rounded once: its high word and the next 63 bits are converted
//   exactly and added by one x87 addition, which rounds the exact sum to
//   64 bits.
// - 2^-32 <= x < 2^-9: x + x^3 (s1 + x^2 s2 + x^4 s3) in x87 arithmetic;
//   x^3 times the bracket is below 2^-20.5 x, so its roundings are below
//   2^-20 ulp, and the terms left out below 2^-90 x.
// - |x| < 2^-32 returns x: sin x = x - x^3/6 rounds to x there.
//
// The kernels pass nothing outside [0, pi/2], so nothing else is computed:
// - sin(-x) = -sin(x) for |x| <= 1.59375, so -0 gives -0;
// - NaN gives NaN and +-infinity the default NaN, as the C library does;
// - a finite |x| > 1.59375 gives the default NaN as well, a value no caller
//   can take for a sine, rather than a reduction by multiples of pi/2 that
//   no call would reach;
// and errno is never read or written.
//
// Only +, -, *, comparisons and integer arithmetic on the bit pattern are
// used, in the order written, under the library's floating-point modes
// (64-bit x87 precision, round to nearest); the fixed point depends on no
// mode.
#ifndef VORNA_MATH_ELEMENTARY_SIN_HPP
#define VORNA_MATH_ELEMENTARY_SIN_HPP

#include <cstdint>
#include <limits>

#include "vorna/math/elementary/fixed_point.hpp"
#include "vorna/math/elementary/sin_tables.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace sin_detail {

// Arguments up to this are taken directly: the table reaches j = 260,
// 1.5953. It covers the kernels' largest argument, pi/2 rounded up (1/2
// times the long double pi).
constexpr long double direct_limit = 1.59375L;

// Below this the series, from it on the fixed point.
constexpr long double series_limit = 0x1p-9L;

// Below this sin x rounds to x.
constexpr long double identity_limit = 0x1p-32L;

// x^3 (s1 + x^2 s2 + x^4 s3), the series' small terms, for |x| < 2^-9.
inline long double series_terms(long double x) {
  const long double xx = x * x;
  return (x * xx) * (sin_tables::series_s1 + xx * (static_cast<long double>(sin_tables::series_s2) +
                                                   xx * sin_tables::series_s3));
}

namespace fixed {

using fixed_point::i128;
using fixed_point::i64;
using fixed_point::u128;
using fixed_point::u64;

using fixed_point::mul_high;
using fixed_point::signed_product;

// The exact product of two unsigned words, and its high word.
inline u128 unsigned_product(u64 a, u64 b) { return static_cast<u128>(a) * b; }
inline u64 unsigned_mul_high(u64 a, u64 b) {
  return static_cast<u64>(unsigned_product(a, b) >> 64);
}

// Rational Taylor coefficients as integers, rounded down: 2^65/6 and
// 2^70/120 (sin r - r in units of 2^-65) and 2^68/24 in 64 bits, within
// 2^-62 relative; 2^41/720 and 2^42/5040 in 32 bits, within 2^-29.
constexpr i64 sixth = static_cast<i64>((static_cast<u128>(1) << 65) / 6);
constexpr u64 one_120th = static_cast<u64>((static_cast<u128>(1) << 70) / 120);
constexpr u64 one_24th = static_cast<u64>((static_cast<u128>(1) << 68) / 24);
constexpr u64 one_720th = (u64{1} << 41) / 720;
constexpr i64 one_5040th = static_cast<i64>((u64{1} << 42) / 5040);

// sin x for x = (x_hi 2^64 + x_lo) 2^-127 in [2^-9, 1.59375 + 2^-60],
// negated where `negative` is all ones (0 otherwise).
//
// Two kinds of product: the full 128-bit product of two words, where a
// term needs more than 64 bits of it, and the 64-bit product of two
// 32-bit parts (a quarter of the multiplier's time here) where 30 bits
// serve: the smaller parts of C r and S r^2/2 and the terms from r^6 on.
// Each part says the error it leaves, in units of 2^-126.
__attribute__((always_inline)) inline long double kernel(u64 x_hi, u64 x_lo, i64 negative) {
  // j = round(x 512/pi) from x's top 32 bits (x 2^31, truncated): within
  // 2^-22 of it, so |r| grows by a factor below 1 + 2^-21; at most 260.
  const u64 j = ((x_hi >> 32) * sin_tables::divisions_over_pi_units + (u64{1} << 54)) >> 55;
  const sin_tables::point& p = sin_tables::points[j];
  // r 2^127 = R = (x_hi - j step) 2^64 + x_lo exactly, |R| < 2^118.66, as
  // rho = R >> 56 (r 2^71, below 2^62.66 in magnitude) and the 56 bits
  // below it; their top 32 bits rho32 and rest32 for the small products.
  const u64 r_top = x_hi - j * sin_tables::step_units;
  const auto rho = static_cast<i64>((r_top << 8) | (x_lo >> 56));
  const auto r_rest = static_cast<i64>(x_lo & ((u64{1} << 56) - 1));
  const i64 rho32 = rho >> 31, rest32 = r_rest >> 24;
  const auto s_hi = static_cast<i64>(p.sin_hi), s_lo = static_cast<i64>(p.sin_lo);
  const auto c_hi = static_cast<i64>(p.cos_hi), c_lo = static_cast<i64>(p.cos_lo);
  // r^2 2^126 = rho^2 2^-16 + rho r_rest 2^-71 + r_rest^2 2^-128 (below
  // 2^-16, left out): the middle part from rho32 rest32, within 2^17;
  // 2^18 more keeps the sum >= 0. For the smaller terms t = r^2 2^79 from
  // rho^2 alone (within 2^-78.3 of r^2) and t4 = r^4 2^94.
  const i128 rho_squared = signed_product(rho, rho);
  // (|rho32| < 2^31.66 and rest32 < 2^32: their product can exceed 2^63,
  // so it is formed in 128 bits.)
  const i128 q2 = ((rho_squared >> 16) + ((static_cast<i128>(rho32) * rest32) >> 16)) + (1 << 18);
  const auto q_hi = static_cast<u64>(q2 >> 64);  // below 2^45.3
  const auto q_lo = static_cast<u64>(q2);
  const auto t = static_cast<i64>(rho_squared >> 63);  // below 2^62.3
  const i64 t4 = mul_high(t, t);
  // C r 2^126 = (c_hi 2^64 + c_lo)(rho 2^56 + r_rest) 2^-127 (C < 0 past
  // pi/2): c_hi rho in full, c_hi r_rest and c_lo rho from their top
  // halves (within 2^26.5 together), c_lo r_rest (below 2^-8) left out.
  const i128 c_rho = signed_product(c_hi, rho);  // C r 2^133
  const i128 c_r = ((c_rho >> 7) + (((c_hi >> 32) * rest32) >> 7)) + (((c_lo >> 32) * rho32) >> 8);
  // S r^2/2 2^126 = (s_hi 2^64 + s_lo)(q_hi 2^64 + q_lo) 2^-127: s_hi q_hi
  // in full, s_hi q_lo and s_lo q_hi from their top halves (within 2^34).
  const i128 half_s_r2 = (static_cast<i128>(unsigned_product(s_hi, q_hi)) << 1) +
                         static_cast<i128>(((s_hi >> 32) * static_cast<i64>(q_lo >> 32) << 1) +
                                           (((s_lo >> 32) * static_cast<i64>(q_hi >> 14)) >> 17));
  // C r^3 (-1/6 + r^2/120): C r^3 2^86 times the bracket in units of 2^-65.
  const i64 c_r3 = mul_high(static_cast<i64>(c_rho >> 62), t);
  const i64 sine_bracket = static_cast<i64>(unsigned_product(t, one_120th) >> 84) - sixth;
  const i128 c_sine_terms = signed_product(c_r3, sine_bracket) >> 25;
  // r^4 (S/24 - S r^2/720 - C r^3/5040): the bracket in units of 2^-66,
  // S/24 from the full product, the rest, below 2^-23.5, from 32-bit parts
  // (S/720 2^71, S r^2/720 2^86; C/5040 2^72, C r/5040 2^80, C r^3/5040
  // 2^95), within 2^-27 of it relative; the product 2^-96.
  const auto s_24th = static_cast<i64>(unsigned_mul_high(s_hi, one_24th));
  const u64 s_720th = static_cast<u64>(s_hi >> 32) * one_720th;
  const i64 c_5040th = (c_hi >> 32) * one_5040th;
  const i64 t32 = t >> 32;
  const i64 small_bracket = static_cast<i64>((s_720th >> 32) * static_cast<u64>(t32)) +
                            (((((c_5040th >> 32) * rho32) >> 32) * t32) >> 9);
  // times 2^30 as a product: the high word may be negative, which a left
  // shift may not take
  const i128 fourth_terms =
      static_cast<i128>(mul_high(s_24th - (small_bracket >> 20), t4)) * (i128{1} << 30);
  const i128 sine = (static_cast<i128>(s_hi) << 64) + s_lo;
  const i128 sum = ((sine + c_r) - half_s_r2) + (fourth_terms + c_sine_terms);
  const i128 v = (sum ^ negative) - negative;
  // v 2^-126 rounded once: v = high 2^64 + low 2 + (its last bit, dropped),
  // both parts exact in 64 bits, their sum rounded by the x87 addition.
  return fixed_point::nearest_long_double(v, 126);
}

// The kernel for an x in [2^-9, 1.59375] with significand m and sign and
// exponent field se: X = m 2^(e + 64), e = (se mod 2^15) - 16383 in
// [-9, 0].
__attribute__((always_inline)) inline long double sine_of_bits(u64 m, int se) {
  const int e = (se & 0x7fff) - 16383;
  return kernel(m >> -e, (m << (63 + e)) << 1, -static_cast<i64>(se >> 15));
}

}  // namespace fixed

// sin x for every x outside [2^-9, 1.59375] and its negative, and for
// invalid encodings: the series and x itself below 2^-9, NaN beyond
// 1.59375; out of line, so that the fixed point's path keeps nothing of it.
__attribute__((noinline)) inline long double sine_elsewhere(long double x) {
  const long double ax = __builtin_fabsl(x);
  if (ax < identity_limit) return x;  // keeps the sign of zero
  if (ax <= direct_limit) {
    const long double s =
        ax + series_terms(ax);  // a valid x of the fixed point's range is not here
    return x < 0 ? -s : s;
  }
  if (ax - ax != 0) return x - x;  // NaN and invalid encodings: NaN; infinity: the default NaN
  return -std::numeric_limits<long double>::quiet_NaN();  // beyond the kernels' range
}

// The significand's bits whose setting puts 1.59375 (binary 1.10011) at
// the end of the fixed point's range.
constexpr std::uint64_t direct_limit_significand = 0xcc00000000000000u;

}  // namespace sin_detail

// sin x: within 0.5 + 2^-12 ulp on [0, pi/2] (and to 1.59375); odd there;
// NaN for NaN, +-infinity and every |x| > 1.59375. The range is told from the bit pattern: 2^-9 <=
// |x| <= 1.59375 (exponent field 16374 to 16383, the leading bit set) goes to the fixed point
// without a floating-point comparison.
inline long double sin(long double x) {
  using namespace sin_detail;
  std::uint64_t m;
  int se;  // the sign on top of the 15-bit exponent field
  tools::stored_bits(x, m, se);
  const unsigned below_one = static_cast<unsigned>((se & 0x7fff) - 16374);  // 0 .. 8 on [2^-9, 1)
  const bool valid = static_cast<std::int64_t>(m) < 0;
  if (valid && (below_one < 9u || (below_one == 9u && m <= direct_limit_significand)))
    return fixed::sine_of_bits(m, se);
  return sine_elsewhere(x);
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
