// The rounding test of the float kernels (special_functions/float/).
//
// A kernel forms y, a long double within a known relative bound b of the
// function's value f: |y - f| <= b |y| (b far below float's 2^-24). If
// y - b y and y + b y round to the same float, so does every value between
// them, f included, and that float is the correctly rounded result. Where
// they do not (f may lie on either side of a point halfway between two
// floats), the kernel hands the argument to the kernel route, whose
// result is the one every input gets wherever it is correctly rounded.
//
// The roundings are x87 stores to float under the library's x87 modes
// (round to nearest), and the comparison is of the bits, so no SSE
// instruction that reads MXCSR runs. The two sums are rounded to 64 bits
// first, which moves the interval's ends by 2^-64 y, far inside the
// margins the kernels leave on their bounds.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ROUNDING_TEST_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_ROUNDING_TEST_HPP

#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {
namespace detail {
namespace float_kernels {

// Whether every value within e of y rounds to the same float, that float
// in r. A kernel whose error is partly absolute (a logarithm near its
// zeros) states its bound so.
__attribute__((always_inline)) inline bool rounds_once_within(long double y, long double e,
                                                              float& r) {
  const float lo = static_cast<float>(y - e);
  const float hi = static_cast<float>(y + e);
  r = lo;
  return tools::bits_of(lo) == tools::bits_of(hi);
}

// Whether every value within bound |y| of y (of either sign) rounds to the
// same float, that float in r.
__attribute__((always_inline)) inline bool rounds_once(long double y, long double bound, float& r) {
  return rounds_once_within(y, y * bound, r);
}

}  // namespace float_kernels
}  // namespace detail
}  // namespace math
}  // namespace vorna

#endif
