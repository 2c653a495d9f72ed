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

}  // namespace tools
}  // namespace math
}  // namespace vorna

#endif
