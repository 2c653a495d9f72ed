// The long double power x^y.
//
// Method. Normal x > 0 with |y| in [2^-48, 2^16) and |y log2 x| < 16380,
// nearly every argument the kernels pass, take the integer path
// (fixed::power below): 2^(y log2 x) in 128-bit fixed point, rounded once.
// (The gamma kernel's y = z - 1/2 falls below 2^-48 next to z = 1/2, as for
// tgamma at 0.5 + 2^-53 or at -1.5 + 2^-52, and takes the path below.)
// For every other x > 0, x != 1 and finite y != 0,
//
//   x^y = e^(y ln x),
//
// with ln x = l_hi + l_lo from log_extended (about 2^-87 relative) and the
// product y l_hi formed exactly (two_product), y l_lo added to its second
// part; the sum, renormalised, goes to exp_extended, which takes e^(hi + lo)
// for an unevaluated sum and rounds once (subnormal results included). An
// absolute error d in the exponent is a relative error d in x^y: with
// |y ln x| below 11400 wherever the result is neither +infinity nor 0, the
// logarithm's error contributes at most 2^-87 * 11400 ~ 2^-73.5, about
// 0.0015 ulp, so the result keeps the accuracy of exp_extended.
//
// |ln x| >= 2^-64 for every long double x != 1 (the nearest are 1 - 2^-64
// and 1 + 2^-63), so for |y| >= 2^78 |y ln x| exceeds 2^14 and x^y is
// +infinity or +0 by the sign of y ln x; below, y l_hi stays far from the
// range where two_product would overflow.
//
// Negative x with an integral y gives (-1)^y |x|^y; the remaining special
// values are those of the C library (C99 F.9.4.4): x^(+-0) = 1 and 1^y = 1
// for any x and y, NaN included; NaN otherwise propagates; (-1)^(+-inf) = 1;
// +-0, +-inf and infinite y give the limits, signed where y is an odd
// integer; a negative finite x with a finite non-integral y gives NaN.
//
// Only +, -, *, / in a fixed order, integer operations on the bit pattern
// and the tables of log, exp and pow_tables.hpp; errno is never read or
// written.
#ifndef VORNA_MATH_ELEMENTARY_POW_HPP
#define VORNA_MATH_ELEMENTARY_POW_HPP

#include <cstdint>
#include <cstring>
#include <limits>

#include "vorna/math/elementary/exp.hpp"
#include "vorna/math/elementary/extended.hpp"
#include "vorna/math/elementary/fixed_point.hpp"
#include "vorna/math/elementary/log_extended.hpp"
#include "vorna/math/elementary/pow_tables.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math/tools/exact_scaling.hpp"

namespace vorna {
namespace math {
namespace elementary {

namespace pow_detail {

enum class integrality { not_integer, odd, even };

// Whether a finite y is an integer, and its parity, from its bit pattern:
// y in [2^e, 2^(e+1)) has 63 - e fraction bits below its units bit.
inline integrality integrality_of(long double y) {
  if (y == 0) return integrality::even;
  const tools::extended_bits b = tools::bits_of(y);
  const int e = (b.sign_exponent & 0x7fff) - 16383;
  if (e < 0) return integrality::not_integer;  // |y| < 1, subnormals included
  if (e > 63) return integrality::even;        // ulp(y) >= 2
  const int fraction_bits = 63 - e;
  if (fraction_bits > 0 && (b.significand << (64 - fraction_bits)) != 0)
    return integrality::not_integer;
  return ((b.significand >> fraction_bits) & 1) != 0 ? integrality::odd : integrality::even;
}

// x^y for finite x > 0, x != 1, and finite y != 0, as e^(y ln x) from the
// x87 routines: the path for every argument the integer path below does
// not take. Flattened: the logarithm and the exponential are built into it,
// so that their long double arguments and results stay in registers
// instead of passing through memory as 80-bit stores and loads. Out of
// line, so that none of it is kept alive on the integer path.
__attribute__((flatten, noinline)) inline long double power_by_extended_routines(long double x,
                                                                                 long double y) {
  const extended l = log_extended(x);
  if (!(l.hi == l.hi)) return l.hi;  // an invalid encoding of x
  if (y >= 0x1p78L || y <= -0x1p78L)
    return (y > 0) == (l.hi > 0) ? std::numeric_limits<long double>::infinity() : 0.0L;
  extended p = two_product(y, l.hi);
  p.lo = p.lo + y * l.lo;
  p = fast_two_sum(p.hi, p.lo);
  return exp_extended(p.hi, p.lo);
}

// The integer path: x^y = 2^t, t = y log2 x, in fixed point.
//
// log2 x = e + log2 m for x = 2^e m, m in [1, 2), M = m 2^63 the 64-bit
// significand. Two table reductions (pow_tables.hpp) give
//   log2 m = -log2 c1 - log2 c2 + log2(1 + r),  |r| <= 2^-15.99,
// with R = M C1 C2 - 2^103 = r 2^103 exact in 128 bits. Then
//   ln(1 + r) = r - r^2/2 + r^3 (1/3 - r/4 + r^2/5 - r^3/6) + O(r^7/7),
// the dropped term below 2^-114.6; r^2 comes from r's upper 64 bits squared
// plus twice their product with the lower bits, the bracket in 64-bit
// fixed point (abs. error about 2^-63 there, 2^-110 in the sum). Times
// 1/ln 2 (a 126-bit constant) and with the table values, e and log2 m make
// L = log2 x in multiples of 2^-112, within about 2^-104.
//
// t = y L is formed from y's 64-bit significand times L (192 bits, exact)
// and truncated to a multiple of 2^-96; with |y| < 2^16 the error of L
// makes at most 2^-88 in t. With t = k + f, k an integer, f in [0, 1):
//   2^f = 2^(j1/128) 2^((j2 + 1/2)/8192) e^v,  v = g ln 2, |g| <= 2^-14,
// the two table values multiplied to 128 bits, and
//   e^v = 1 + v + v^2 (1/2 + v/6 + v^2/24) + O(v^5/120),
// the dropped term below 2^-79.5, v and the bracket in 64-bit fixed point
// (v's error about 2^-77). The product Z, within about 2^-75.3 of 2^f
// relative, is rounded once to a 64-bit significand, to nearest with ties
// to even, and 2^k is the exponent field: the result is within
// 0.5 + 2^-11 ulp.
//
// The path takes x normal, |y| in [2^-48, 2^16) and |t| < 16380, where
// the result is a normal number far from the overflow and underflow
// limits; everything else (false is returned) goes to the x87 routines.
// Every operation is an integer one on general registers; none depends on
// the floating-point modes.
namespace fixed {

using namespace fixed_point;

inline u128 value_of(const pow_tables::fixed_value& v) { return from_words(v.hi, v.lo); }

// log2 x times 2^112, for x = M 2^(e - 63) with M in [2^63, 2^64).
__attribute__((always_inline)) inline i128 log2_fixed(u64 significand, int e) {
  const pow_tables::log_entry& a = pow_tables::first[(significand >> 56) & 127];
  const u128 p1 = u128(significand) * a.c;  // m c1 2^79, below 2^80
  // i2 = round(r1 2^15), r1 2^79 = p1 - 2^79.
  const i64 i2 = static_cast<i64>((p1 - (u128(1) << 79) + (u128(1) << 63)) >> 64);
  const pow_tables::log_entry& b = pow_tables::second[i2 - pow_tables::second_first];
  const u128 p2 = u128(static_cast<u64>(p1 >> 64)) * b.c * (u128(1) << 64) +
                  u128(static_cast<u64>(p1)) * b.c;             // m c1 c2 2^103, exact
  const i128 big_r = static_cast<i128>(p2 - (u128(1) << 103));  // r 2^103, |r 2^103| < 2^88
  // r in two parts: rs = r 2^78 rounded down (|rs| < 2^62.1), rl below 2^25.
  const i64 rs = static_cast<i64>(big_r >> 25);
  const i64 rl = static_cast<i64>(big_r & ((i128(1) << 25) - 1));
  const i128 rr = signed_product(rs, rs);     // (r 2^78)^2
  const i64 r2 = static_cast<i64>(rr >> 64);  // r^2 2^92
  const i64 r3 = mul_high(r2, rs);            // r^3 2^106
  constexpr i64 third = 0x2aaaaaaaaaaaaaab;   // 2^63 / 3
  constexpr i64 fifth = 0x3333333333333333;   // 2^64 / 5
  constexpr i64 sixth = 0x2aaaaaaaaaaaaaab;   // 2^64 / 6
  // q = 1/3 - r/4 + r^2/5 - r^3/6, times 2^63.
  const i64 q = (third - (rs >> 17)) + (static_cast<i64>(signed_product(r2, fifth) >> 93) -
                                        static_cast<i64>(signed_product(r3, sixth) >> 107));
  // ln(1 + r) 2^103 = R - r^2/2 + r^3 q.
  const i128 half_square = (rr >> 54) + (signed_product(rs, rl) >> 78);
  const i128 s = (big_r - half_square) + (static_cast<i128>(mul_high(r3, q)) >> 2);
  // log2(1 + r) 2^112 = s 2^9 / ln 2 = s K 2^-117, K = 2^126 / ln 2.
  const i64 s_hi = static_cast<i64>(s >> 64);
  const u64 s_lo = static_cast<u64>(s);
  const u64 k_hi = pow_tables::inverse_ln2.hi, k_lo = pow_tables::inverse_ln2.lo;
  const i128 middle = i128(s_hi) * static_cast<i128>(k_lo) + static_cast<i128>(u128(s_lo) * k_hi) +
                      static_cast<i128>((u128(s_lo) * k_lo) >> 64);
  const i128 log1p_part = signed_product(s_hi, static_cast<i64>(k_hi)) * 2048 + (middle >> 53);
  const i128 tables = static_cast<i128>(value_of({a.hi, a.lo}) + value_of({b.hi, b.lo}));
  return i128(e) * (i128(1) << 112) + tables + log1p_part;
}

// 2^f times 2^126 for f = fraction 2^-96 in [0, 1), within about 2^-75.3
// relative: a value in [2^126 - 2^52, 2^127 + 2^52].
__attribute__((always_inline)) inline u128 exp2_fixed(u128 fraction) {
  const u64 j = static_cast<u64>(fraction >> 83);  // 13 bits
  const i64 g =
      static_cast<i64>((static_cast<i128>(fraction - (u128(j) << 83)) - (i128(1) << 82)) >>
                       19);  // g 2^77, |g| <= 2^63
  const u128 t1 = value_of(pow_tables::exp2_first[j >> 6]);
  const u128 t2 = value_of(pow_tables::exp2_second[j & 63]);
  const u64 t1h = static_cast<u64>(t1 >> 64), t1l = static_cast<u64>(t1);
  const u64 t2h = static_cast<u64>(t2 >> 64), t2l = static_cast<u64>(t2);
  const u128 t = ((u128(t1h) * t2h) << 2) + ((u128(t1h) * t2l + u128(t1l) * t2h) >> 62);
  // v = g ln 2 and v^2, times 2^77; e^v - 1 = v + v^2 (1/2 + v/6 + v^2/24).
  const i64 v = static_cast<i64>(signed_product(g, static_cast<i64>(pow_tables::ln2)) >> 63);
  const i64 vv = static_cast<i64>(signed_product(v, v) >> 77);
  constexpr i64 half = i64(1) << 62;                 // 2^63 / 2
  constexpr i64 sixth = 0x2aaaaaaaaaaaaaab;          // 2^64 / 6
  constexpr i64 twenty_fourth = 0x0aaaaaaaaaaaaaab;  // 2^64 / 24
  const i64 bracket = half + (static_cast<i64>(signed_product(v, sixth) >> 78) +
                              static_cast<i64>(signed_product(vv, twenty_fourth) >> 78));
  const i64 e_minus_1 = v + static_cast<i64>(signed_product(vv, bracket) >> 63);  // times 2^77
  // t (e^v - 1) from t's upper 64 bits (t 2^-63, at least 2^63) times the
  // signed e_minus_1: the unsigned product less 2^64 t_top where it is
  // negative.
  const u64 t_top = static_cast<u64>(t >> 63);
  const u128 unsigned_product = u128(t_top) * static_cast<u64>(e_minus_1);
  const u128 correction = u128(e_minus_1 < 0 ? t_top : 0) << 64;
  const i128 product = static_cast<i128>(unsigned_product - correction);  // times 2^140
  return t + static_cast<u128>(product >> 14);
}

// x^y by the integer path, or false where it does not apply.
__attribute__((always_inline)) inline bool power(long double x, long double y,
                                                 long double& result) {
  // The bits from images stored here (tools::register_bits): the kernels
  // form x and y just before the call, and a read of an image the compiler
  // copied would wait for everything before it to finish.
  tools::extended_bits xb, yb;
  int x_field, y_sign_exponent;  // x > 0: no sign bit
  tools::register_bits(x, xb.significand, x_field);
  tools::register_bits(y, yb.significand, y_sign_exponent);
  yb.sign_exponent = static_cast<std::uint16_t>(y_sign_exponent);
  const int y_field = yb.sign_exponent & 0x7fff;
  const int y_exponent = y_field - 16383;
  if (x_field - 1u >= 0x7ffeu || (xb.significand >> 63) == 0) return false;
  if (static_cast<unsigned>(y_exponent + 48) >= 64u || (yb.significand >> 63) == 0) return false;
  const i128 l = log2_fixed(xb.significand, x_field - 16383);
  const bool l_negative = l < 0;
  const u128 l_magnitude = static_cast<u128>(l_negative ? -l : l);  // below 2^126
  // |t| 2^96 = Y |L| 2^(y_exponent - 63 - 112 + 96), Y |L| below 2^190.
  const u128 a = u128(yb.significand) * static_cast<u64>(l_magnitude >> 64);
  const u128 b = u128(yb.significand) * static_cast<u64>(l_magnitude);
  const u128 magnitude = (a + (b >> 64)) >> (15 - y_exponent);
  constexpr u128 limit = u128(16380) << 96;
  if (magnitude >= limit) return false;
  const bool negative = l_negative != ((yb.sign_exponent >> 15) != 0);
  const i128 t = negative ? -static_cast<i128>(magnitude) : static_cast<i128>(magnitude);
  const int k = static_cast<int>(t >> 96);  // floor(t)
  const u128 z = exp2_fixed(static_cast<u128>(t) & ((u128(1) << 96) - 1));
  // z 2^-126 in [1 - 2^-74, 2 + 2^-74]: normalised, its top bit is 2^127.
  const u64 z_top = static_cast<u64>(z >> 64);
  const int lead = __builtin_clzll(z_top);  // 0, 1 or 2
  const u128 zn = z << lead;
  u64 significand = static_cast<u64>(zn >> 64);
  const u64 rest = static_cast<u64>(zn);
  const u64 half = u64(1) << 63;
  const u64 up = static_cast<u64>(rest > half) | (static_cast<u64>(rest == half) & significand);
  significand += up;
  const int carry = significand == 0;  // rounded up to the next binade
  significand |= u64(carry) << 63;
  // x^y = 2^(k + 1 - lead) (zn 2^-127).
  const int field = k + 1 - lead + carry + 16383;
  tools::set_bits(result, significand, static_cast<std::uint16_t>(field));
  return true;
}

}  // namespace fixed

// x^y for finite x > 0, x != 1, and finite y != 0.
inline long double positive_power(long double x, long double y) {
  long double r;
  if (fixed::power(x, y, r)) return r;
  return power_by_extended_routines(x, y);
}

// x^y for everything the integer path does not take: the special values
// of the C library, negative x, and the rest through positive_power. Out
// of line, so that the common path keeps none of it.
__attribute__((noinline)) inline long double general_power(long double x, long double y) {
  constexpr long double inf = std::numeric_limits<long double>::infinity();
  if (y == 0 || x == 1) return 1;
  if (x != x || y != y) return x + y;
  const long double ax = x < 0 ? -x : x;
  if (y == inf || y == -inf) {
    if (ax == 1) return 1;
    return (ax < 1) == (y < 0) ? inf : 0.0L;
  }
  const integrality kind = integrality_of(y);
  const bool odd = kind == integrality::odd;
  if (x == 0) {
    if (y < 0) return odd ? 1 / x : inf;  // 1 / +-0 = +-infinity
    return odd ? x : 0.0L;
  }
  if (ax == inf) {
    const long double magnitude = y < 0 ? 0.0L : inf;
    return x < 0 && odd ? -magnitude : magnitude;
  }
  if (x > 0) return positive_power(x, y);
  if (kind == integrality::not_integer) return std::numeric_limits<long double>::quiet_NaN();
  if (ax == 1) return odd ? -1.0L : 1.0L;
  const long double r = positive_power(ax, y);
  return odd ? -r : r;
}

}  // namespace pow_detail

// x^y within 0.51 ulp, with the special values of the C library. The
// integer path takes every normal x > 0 with |y| in [2^-48, 2^16) and a
// result far from the overflow and underflow limits (x = 1 included: there
// |t| < 2^-84 and the result rounds to 1 exactly); none of the special
// values is among these.
inline long double pow(long double x, long double y) {
  long double r;
  if (pow_detail::fixed::power(x, y, r)) return r;
  return pow_detail::general_power(x, y);
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
