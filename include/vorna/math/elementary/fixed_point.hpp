// Integer fixed-point arithmetic shared by the routines that work on the
// 64-bit significand in 128-bit words (the logarithms and the power
// function): the exact product of two signed words, its high word, and a
// 128-bit value put together from a table's two words. Every operation is
// an integer one on general registers, so none depends on the
// floating-point modes.
#ifndef VORNA_MATH_ELEMENTARY_FIXED_POINT_HPP
#define VORNA_MATH_ELEMENTARY_FIXED_POINT_HPP

#include <cstdint>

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

}  // namespace fixed_point
}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
