// Integer fixed-point arithmetic shared by the routines that work on the
// 64-bit significand in 128-bit words (the logarithms, the power function
// and the sine): the exact product of two signed words, its high word, a
// 128-bit value put together from a table's two words, and the one
// rounding of a fixed-point value to long double (the routines read their
// arguments' bits with tools::stored_bits and tools::register_bits,
// tools/bits.hpp). Every operation but that rounding (one x87 addition, in
// the library's modes) is an integer one on general registers, so none
// depends on the floating-point modes.
#ifndef VORNA_MATH_ELEMENTARY_FIXED_POINT_HPP
#define VORNA_MATH_ELEMENTARY_FIXED_POINT_HPP

#include <cstdint>
#include <cstring>

#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace elementary {
namespace fixed_point {

using u64 = std::uint64_t;
using i64 = std::int64_t;
using u128 = unsigned __int128;
using i128 = __int128;

// The 128-bit value hi 2^64 + lo (two's complement when read as signed).
inline u128 from_words(u64 hi, u64 lo) { return (u128(hi) << 64) | lo; }

// The exact product of two signed 64-bit integers, as the one instruction
// that forms it: written in C, the compiler, seeing one factor known to be
// nonnegative, widens the operands and multiplies three times.
inline i128 signed_product(i64 a, i64 b) {
  u64 low;
  i64 high;
  __asm__("imulq %3" : "=a"(low), "=d"(high) : "0"(a), "rm"(b) : "cc");
  return static_cast<i128>(from_words(static_cast<u64>(high), low));
}

// The high word of the product a b: (a b) 2^-64 rounded towards -infinity.
inline i64 mul_high(i64 a, i64 b) { return static_cast<i64>(signed_product(a, b) >> 64); }

// A value v 2^-units as the long double nearest it. The high word of v
// (signed) and its next 63 bits are each converted exactly and scaled by a
// power of two; their sum is v 2^-units to within 2^-units (its lowest bit
// is dropped), and the low part is never negative. One x87 addition of the
// two parts rounds the exact sum to nearest at 64 bits: no normalisation in
// integer arithmetic, the x87 unit does it. The scales stay well inside a
// double's normal range for the units used here (about 60 to 180).
struct long_double_parts {
  long double high, low;
};
__attribute__((always_inline)) inline long_double_parts parts_of(i128 v, int units) {
  const auto high = static_cast<i64>(static_cast<u128>(v) >> 64);
  const auto low = static_cast<i64>(static_cast<u64>(v) >> 1);
  const double high_scale = tools::double_of(static_cast<u64>(1023 + 64 - units) << 52);
  const double low_scale = tools::double_of(static_cast<u64>(1023 + 1 - units) << 52);
  return {static_cast<long double>(high) * high_scale, static_cast<long double>(low) * low_scale};
}
__attribute__((always_inline)) inline long double nearest_long_double(i128 v, int units) {
  const long_double_parts p = parts_of(v, units);
  return p.high + p.low;
}

}  // namespace fixed_point
}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
