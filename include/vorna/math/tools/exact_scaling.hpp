// Exact splitting and scaling by powers of two, without a library call.
//
// frexp, ldexp and their long double forms are exact operations: splitting
// a normal value into a mantissa in [0.5, 1) and an exponent, or scaling it
// by 2^n into the normal range, only rewrites the exponent field. Those
// cases are done here on the bit pattern and give the platform routine's
// result bit for bit; every other case (zeros, subnormals, infinities, NaN,
// invalid long double encodings, and scalings that leave the normal range,
// where rounding or the platform's errno reporting come in) is handed to
// the platform routine itself. The bit forms neither read nor write errno
// and do not depend on the floating-point modes of the thread.
#ifndef VORNA_MATH_TOOLS_EXACT_SCALING_HPP
#define VORNA_MATH_TOOLS_EXACT_SCALING_HPP

#include <cmath>
#include <cstdint>
#include <cstring>

#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace tools {

namespace detail {

using tools::bits_of;
using tools::double_of;
constexpr std::uint64_t double_exponent_mask = 0x7ff0000000000000ULL;

// x87 extended: a 64-bit significand with its leading bit explicit, then a
// 16-bit word of sign and 15 exponent bits (bias 16383). A normal value has
// an exponent field from 1 to 32766 and the leading bit set.
struct extended_bits {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
};
inline extended_bits bits_of(long double x) {
  extended_bits b;
  std::memcpy(&b.significand, &x, sizeof b.significand);
  std::memcpy(&b.sign_exponent, reinterpret_cast<const char*>(&x) + 8, sizeof b.sign_exponent);
  return b;
}
inline long double long_double_of(const extended_bits& b) {
  long double x = 0;  // also clears the six padding bytes
  std::memcpy(&x, &b.significand, sizeof b.significand);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &b.sign_exponent, sizeof b.sign_exponent);
  return x;
}
inline bool is_normal_encoding(const extended_bits& b) {
  const int field = b.sign_exponent & 0x7fff;
  return field >= 1 && field <= 32766 && (b.significand >> 63) != 0;
}

}  // namespace detail

// frexp(x, e): x = m * 2^e with 0.5 <= |m| < 1.
inline double exact_frexp(double x, int* e) {
  const std::uint64_t b = detail::bits_of(x);
  const int field = static_cast<int>((b >> 52) & 0x7ff);
  if (field == 0 || field == 0x7ff) return ::frexp(x, e);
  *e = field - 1022;
  return detail::double_of((b & ~detail::double_exponent_mask) | (std::uint64_t(1022) << 52));
}

// ldexp(x, n) = x * 2^n.
inline double exact_ldexp(double x, int n) {
  const std::uint64_t b = detail::bits_of(x);
  const int field = static_cast<int>((b >> 52) & 0x7ff);
  if (field == 0 || field == 0x7ff || n < -2046 || n > 2046 || field + n < 1 ||
      field + n > 2046)
    return ::ldexp(x, n);
  return detail::double_of((b & ~detail::double_exponent_mask) |
                           (static_cast<std::uint64_t>(field + n) << 52));
}

inline long double exact_frexp(long double x, int* e) {
  detail::extended_bits b = detail::bits_of(x);
  if (!detail::is_normal_encoding(b)) return ::frexpl(x, e);
  *e = (b.sign_exponent & 0x7fff) - 16382;
  b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | 16382);
  return detail::long_double_of(b);
}

inline long double exact_ldexp(long double x, int n) {
  detail::extended_bits b = detail::bits_of(x);
  const int field = b.sign_exponent & 0x7fff;
  if (!detail::is_normal_encoding(b) || n < -32766 || n > 32766 || field + n < 1 ||
      field + n > 32766)
    return ::ldexpl(x, n);
  b.sign_exponent = static_cast<std::uint16_t>((b.sign_exponent & 0x8000) | (field + n));
  return detail::long_double_of(b);
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
