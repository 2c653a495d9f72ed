// The bit pattern of a double, read and written without aliasing: sign in
// bit 63, 11 exponent bits (bias 1023), 52 fraction bits.
#ifndef VORNA_MATH_TOOLS_BITS_HPP
#define VORNA_MATH_TOOLS_BITS_HPP

#include <cstdint>
#include <cstring>

namespace vorna {
namespace math {
namespace tools {

inline std::uint64_t bits_of(double x) {
  std::uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

inline double double_of(std::uint64_t b) {
  double x;
  std::memcpy(&x, &b, sizeof x);
  return x;
}

// An integer that orders non-NaN doubles as their values are ordered: the
// magnitude bits, negated for a negative sign. +0 and -0 both give 0, as
// they compare equal; subnormals keep their own places, whatever the
// floating-point modes.
inline std::int64_t ordered_key(double x) {
  const std::uint64_t b = bits_of(x);
  const std::int64_t magnitude = static_cast<std::int64_t>(b & 0x7fffffffffffffffULL);
  return (b >> 63) ? -magnitude : magnitude;
}

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
