// Exact splitting, scaling and rounding to integers, on the bit pattern.
//
// frexp, ldexp, their long double forms and the long double floor and
// ceiling are exact operations, or (ldexp into the subnormal range) one
// correctly rounded one. Here they are done on the integer bit pattern for
// every input: a normal value only has its exponent field rewritten; a
// subnormal one is first normalised by counting the leading zeros of its
// significand; a scaled result below the normal range is shifted into the
// subnormal grid and rounded to nearest, ties to even, exactly as a
// hardware multiplication by the power of two rounds (so 2^-1075 gives 0
// and 3 * 2^-1076 gives 2^-1074); a result beyond the largest finite value
// is the infinity of its sign. Infinities come back unchanged and NaNs
// quieted, as the arithmetic gives them.
//
// The forms neither read nor write errno, and do not depend on the
// floating-point modes of the thread: a subnormal is split and scaled as
// what it is under denormals-are-zero too, and a subnormal result is not
// flushed.
//
// The x87 format also has encodings that no arithmetic produces: unnormals
// (an exponent field from 1 to 32766 with the leading significand bit
// clear), pseudo-denormals (field 0 with the leading bit set), and
// pseudo-infinities and pseudo-NaNs (field 32767 with the leading bit
// clear). The x87 refuses unnormals and the pseudo forms of field 32767 as
// operands and gives its default NaN; it reads a pseudo-denormal as the
// value it denotes, significand times 2^-16445. The long double forms
// below follow that, as the platform's routines do: scaling, floor and
// ceiling give the default NaN for those encodings, and frexp, which only
// rewrites the exponent field, does so for an unnormal as for any other
// finite value.
#ifndef VORNA_MATH_TOOLS_EXACT_SCALING_HPP
#define VORNA_MATH_TOOLS_EXACT_SCALING_HPP

#include <cstdint>
#include <cstring>

#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace tools {

namespace detail {

using tools::bits_of;
using tools::double_of;
using tools::extended_bits;
using tools::long_double_of;
constexpr std::uint64_t double_sign = 0x8000000000000000ULL;
constexpr std::uint64_t double_exponent_mask = 0x7ff0000000000000ULL;
constexpr std::uint64_t double_fraction_mask = 0x000fffffffffffffULL;
constexpr std::uint64_t double_hidden_bit = 0x0010000000000000ULL;
constexpr std::uint64_t double_quiet_bit = 0x0008000000000000ULL;

// x87 extended (tools/bits.hpp): a normal value has an exponent field from
// 1 to 32766 and the leading bit set.
constexpr std::uint64_t extended_leading_bit = 0x8000000000000000ULL;
constexpr std::uint64_t extended_quiet_bit = 0x4000000000000000ULL;
constexpr int extended_max_field = 32767;
inline bool is_normal_encoding(const extended_bits& b) {
  const int field = b.sign_exponent & 0x7fff;
  return field >= 1 && field <= 32766 && (b.significand & extended_leading_bit) != 0;
}

// What the arithmetic gives for an operand with the largest exponent field:
// an infinity unchanged, a NaN with its quiet bit set, and for the pseudo
// forms (leading bit clear) the default NaN, negative with only the two
// leading significand bits set.
inline long double extended_default_nan() {
  return long_double_of({extended_leading_bit | extended_quiet_bit, 0xffff});
}
inline long double extended_special(extended_bits b) {
  if ((b.significand & extended_leading_bit) == 0) return extended_default_nan();
  if ((b.significand & ~extended_leading_bit) != 0) b.significand |= extended_quiet_bit;
  return long_double_of(b);
}
inline double double_special(std::uint64_t b) {
  if ((b & double_fraction_mask) != 0) b |= double_quiet_bit;
  return double_of(b);
}

// m * 2^(shift) rounded to an integer, for shift <= 0: the bits shifted out
// decide, more than half rounds up, exactly half rounds to the even
// neighbour. Shifts of 65 or more leave less than half of the last unit.
inline std::uint64_t shift_right_rounded(std::uint64_t m, int shift) {
  if (shift >= 65) return 0;
  if (shift == 64) return m > extended_leading_bit ? 1 : 0;
  const std::uint64_t kept = m >> shift;
  const std::uint64_t rest = m & ((std::uint64_t(1) << shift) - 1);
  const std::uint64_t half = std::uint64_t(1) << (shift - 1);
  return kept + ((rest > half || (rest == half && (kept & 1))) ? 1 : 0);
}

// A subnormal (field 0, significand m not 0) brought to the form of a
// normal value: m shifted until its leading bit is at the top of the
// significand (bit 52 of a double, bit 63 of an extended value), the
// field lowered by as much from 1. The value is the same as before,
// m * 2^(field - bias - significand bits), with field now 0 or below.
inline void normalise_subnormal(std::uint64_t& m, int& field, int top_bit) {
  const int shift = __builtin_clzll(m) - (63 - top_bit);
  m <<= shift;
  field = 1 - shift;
}

// Keeps an exponent sum within int: beyond these bounds every finite value
// overflows or underflows anyway.
inline int clamp_scale(int n, int bound) { return n > bound ? bound : (n < -bound ? -bound : n); }

}  // namespace detail

namespace detail {
// A finite non-zero double with bits b as m * 2^(field - 1075), where
// 2^52 <= m < 2^53 (field 0 or below for a subnormal).
inline void unpack_double(std::uint64_t b, std::uint64_t& m, int& field) {
  field = static_cast<int>((b >> 52) & 0x7ff);
  m = b & double_fraction_mask;
  if (field == 0)
    normalise_subnormal(m, field, 52);
  else
    m |= double_hidden_bit;
}
inline bool is_special_double(std::uint64_t b) {
  return (b & double_exponent_mask) == double_exponent_mask;
}
inline bool is_zero_double(std::uint64_t b) { return (b & ~double_sign) == 0; }
}  // namespace detail

// frexp(x, e): x = m * 2^e with 0.5 <= |m| < 1; zeros, infinities and NaN
// come back as they are (NaN quieted) with e = 0.
inline double exact_frexp(double x, int* e) {
  const std::uint64_t b = detail::bits_of(x);
  *e = 0;
  if (detail::is_special_double(b)) return detail::double_special(b);
  if (detail::is_zero_double(b)) return x;
  std::uint64_t m;
  int field;
  detail::unpack_double(b, m, field);
  *e = field - 1022;
  return detail::double_of((b & detail::double_sign) | (std::uint64_t(1022) << 52) |
                           (m & detail::double_fraction_mask));
}

// ldexp(x, n) = x * 2^n, rounded to nearest (ties to even) where it falls
// below the normal range, the signed infinity beyond the largest double.
inline double exact_ldexp(double x, int n) {
  const std::uint64_t b = detail::bits_of(x);
  const std::uint64_t sign = b & detail::double_sign;
  if (detail::is_special_double(b)) return detail::double_special(b);
  if (detail::is_zero_double(b)) return x;
  std::uint64_t m;
  int field;
  detail::unpack_double(b, m, field);
  // Now x = m * 2^(field - 1075) with 2^52 <= m < 2^53.
  const int t = field + detail::clamp_scale(n, 4096);
  if (t >= 0x7ff) return detail::double_of(sign | detail::double_exponent_mask);
  if (t >= 1)
    return detail::double_of(sign | (static_cast<std::uint64_t>(t) << 52) |
                             (m & detail::double_fraction_mask));
  // The subnormal grid is 2^-1074 = 2^(1 - 1075): m * 2^(t - 1) units of it.
  // A carry into 2^52 units is the smallest normal value, which the same
  // bits denote.
  return detail::double_of(sign | detail::shift_right_rounded(m, 1 - t));
}

inline long double exact_frexp(long double x, int* e) {
  detail::extended_bits b = detail::bits_of(x);
  int field = b.sign_exponent & 0x7fff;
  *e = 0;
  if (field == detail::extended_max_field) return detail::extended_special(b);
  if (field == 0) {
    // Subnormals and pseudo-denormals are significand * 2^-16445.
    if (b.significand == 0) return x;
    detail::normalise_subnormal(b.significand, field, 63);
  }
  *e = field - 16382;
  b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | 16382);
  return detail::long_double_of(b);
}

inline long double exact_ldexp(long double x, int n) {
  detail::extended_bits b = detail::bits_of(x);
  const std::uint16_t sign = b.sign_exponent & 0x8000;
  int field = b.sign_exponent & 0x7fff;
  if (field == detail::extended_max_field) return detail::extended_special(b);
  if (field == 0) {
    if (b.significand == 0) return x;
    detail::normalise_subnormal(b.significand, field, 63);
  } else if ((b.significand & detail::extended_leading_bit) == 0) {
    return detail::extended_default_nan();
  }
  // x = significand * 2^(field - 16446).
  const int t = field + detail::clamp_scale(n, 65536);
  if (t >= detail::extended_max_field)
    return detail::long_double_of(
        {detail::extended_leading_bit, static_cast<std::uint16_t>(sign | 0x7fff)});
  if (t >= 1) {
    b.sign_exponent = static_cast<std::uint16_t>(sign | t);
    return detail::long_double_of(b);
  }
  // The subnormal grid is 2^-16445: significand * 2^(t - 1) units of it; a
  // carry into the leading bit is the smallest normal value, whose field
  // becomes 1.
  const std::uint64_t units = detail::shift_right_rounded(b.significand, 1 - t);
  const std::uint16_t result_field = (units & detail::extended_leading_bit) ? 1 : 0;
  return detail::long_double_of({units, static_cast<std::uint16_t>(sign | result_field)});
}

// floor and ceiling of a long double: the fraction bits below the units
// place are cleared, and where any was set the result moves one unit down
// (floor of a negative value) or up (ceiling of a positive one), the carry
// running into the exponent when the significand overflows. |x| < 1 gives
// the signed zero or -1 (floor), the signed zero or 1 (ceiling); from 2^63
// on every value is an integer.
namespace detail {
inline long double extended_round_to_integer(long double x, bool up) {
  extended_bits b = bits_of(x);
  const int field = b.sign_exponent & 0x7fff;
  const bool negative = (b.sign_exponent & 0x8000) != 0;
  if (field == extended_max_field) return extended_special(b);
  if (field != 0 && (b.significand & extended_leading_bit) == 0)  // an unnormal
    return extended_default_nan();
  // Away from zero: up for a positive value, down (floor) for a negative one.
  const bool away = up != negative;
  const int e = field - 16383;
  if (e >= 63) return x;
  if (e < 0) {
    if (b.significand == 0 || !away)
      return long_double_of({0, static_cast<std::uint16_t>(b.sign_exponent & 0x8000)});
    return long_double_of(
        {extended_leading_bit, static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | 16383)});
  }
  const std::uint64_t fraction = (extended_leading_bit >> e) - 1;
  if ((b.significand & fraction) == 0) return x;
  b.significand &= ~fraction;
  if (away) {
    const std::uint64_t unit = fraction + 1;
    b.significand += unit;
    if (b.significand == 0) {  // 2^(e+1): the carry left the significand
      b.significand = extended_leading_bit;
      b.sign_exponent = static_cast<std::uint16_t>(b.sign_exponent + 1);
    }
  }
  return long_double_of(b);
}
}  // namespace detail

inline long double exact_floor(long double x) {
  return detail::extended_round_to_integer(x, false);
}
inline long double exact_ceil(long double x) { return detail::extended_round_to_integer(x, true); }

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
