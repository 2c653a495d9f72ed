// The integer nearest a long double, on the x87 unit and without a
// conversion instruction.
//
// Adding 1.5 * 2^63 to t (|t| < 2^62) leaves a number whose ulp is 1, so
// the sum is t rounded to nearest, ties to even; subtracting the constant
// again is exact and gives that integer as a long double. The sum's
// significand is 2^63 + 2^62 + n, so its low 32 bits are n as a 32-bit
// two's complement integer (for |n| < 2^31): reading them back from memory
// costs less than a conversion, which compilers bracket with two changes of
// the x87 control word, and needs no SSE instruction.
#ifndef VORNA_MATH_ELEMENTARY_NEAREST_INTEGER_HPP
#define VORNA_MATH_ELEMENTARY_NEAREST_INTEGER_HPP

#include <cstdint>
#include <cstring>

namespace vorna {
namespace math {
namespace elementary {

constexpr long double integer_shifter = 0x1.8p63L;

// n from the sum t + integer_shifter.
inline int shifted_integer(long double shifted) {
  std::uint32_t low = 0;
  std::memcpy(&low, &shifted, sizeof low);
  return static_cast<std::int32_t>(low);
}

}  // namespace elementary
}  // namespace math
}  // namespace vorna

#endif
