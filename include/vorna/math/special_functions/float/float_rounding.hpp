// What the fast float kernels share: the test
// that decides whether a long double approximation with a known relative
// error bound rounds to one float whatever the exact value.
//
// The kernels compute on the x87 unit at 64-bit precision and keep to the
// rule of the x87-only guard (docs/architecture.md, "The floating-point
// modes"): their tests of the argument are integer compares on its bits,
// the argument reaches the x87 stack through memory (a 4-byte load), and
// the result leaves it by a 4-byte store; no SSE instruction that reads
// MXCSR runs on any of their paths.
//
// The rounding test. Let y be the computed value and v the exact one, with
// |y - v| <= b |y| for a bound b known from the error analysis of the
// kernel (and a margin for the roundings of the test itself). Rounding to
// nearest is monotonic, so when y - b|y| and y + b|y| round to the same
// float, every value between them does, v among them: that float is the
// correctly rounded result. The test rounds both ends by two x87 stores to
// 4 bytes (the x87 control word holds round to nearest at 64 bits, and
// the store rounds once, directly from the 64-bit value, subnormal results
// included) and compares the stored bits as integers. It fails only where
// v may lie within b|v| of the midpoint of two floats, about 2^(25 - p)
// of the inputs for b = 2^-p: there the kernel hands the argument to its
// slower route.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_ROUNDING_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_ROUNDING_HPP

#include <cstdint>

#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

using tools::bits_of;
using tools::float_of;

// Magnitudes of some floats as bit patterns (sign bit clear).
constexpr std::uint32_t infinity_bits = 0x7f800000u;
constexpr std::uint32_t sign_bit = 0x80000000u;

// True, with the float in `result`, when y - e and y + e round to the same
// float; e carries the sign of y or the other one, the test is symmetric.
inline bool rounds_to_one_float(long double y, long double e, float& result) {
  const float below = static_cast<float>(y - e);
  const float above = static_cast<float>(y + e);
  result = below;
  return bits_of(below) == bits_of(above);
}

}  // namespace float_kernels
}  // namespace detail
}  // namespace math
}  // namespace vorna

#endif
