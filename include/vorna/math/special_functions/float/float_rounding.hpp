// What the fast float kernels share: the tests that decide whether an
// approximation with a known relative error bound rounds to one float
// whatever the exact value.
//
// The kernels compute in one of two ways. expm1 and cbrt, and the pair of
// log1p below 2^-8, compute on the x87 unit at 64-bit precision and keep
// to the rule of the x87-only guard (docs/architecture.md, "The
// floating-point modes"): their tests of the argument are integer
// compares on its bits, the argument reaches the x87 stack through memory
// (a 4-byte load), and the result leaves it by a 4-byte store; no SSE
// instruction that reads MXCSR runs on any of their paths. acosh, asinh,
// atanh and log1p compute in SSE double arithmetic and need the full
// guard.
//
// The rounding test. Let y be the computed value and v the exact one, with
// |y - v| <= b |y| for a bound b known from the error analysis of the
// kernel (and a margin for the roundings of the test itself). Rounding to
// nearest is monotonic, so when y - b|y| and y + b|y| round to the same
// float, every value between them does, v among them: that float is the
// correctly rounded result. The long double test rounds both ends by two
// x87 stores to 4 bytes (the x87 control word holds round to nearest at 64
// bits, and the store rounds once, directly from the 64-bit value) and
// compares the stored bits as integers; the double test does the same by
// two conversions. It fails only where v may lie within b|v| of the
// midpoint of two floats, about 2^(25 - p) of the inputs for b = 2^-p:
// there the kernel hands the argument to its slower route.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_ROUNDING_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FLOAT_FLOAT_ROUNDING_HPP

#include <cmath>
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

// The same test for a double y within e of the exact value, for the
// kernels that compute in SSE double arithmetic (under the full mode
// guard): the ends round to floats by cvtsd2ss, compared as bits.
inline bool double_rounds_to_one_float(double y, double e, float& result) {
  const float below = static_cast<float>(y - e);
  const float above = static_cast<float>(y + e);
  result = below;
  return tools::bits_of(below) == tools::bits_of(above);
}

// The same decision for an unevaluated sum s + lo (|lo| at most half an
// ulp of s at 64 bits, as a two-sum leaves it) with an absolute error
// bound e, where the one long double s cannot carry it: the exact value
// may lie within 2^-64 of a midpoint, where s itself would be the
// midpoint. f is s rounded to a float and d = s - f is exact (both lie
// within half a float spacing of each other); h is half the spacing of
// the floats on d's side of f (half of it below a power of two). The
// exact value lies within e of f + (d + lo): it rounds to f when
// |d + lo| < h - e, and to f's neighbour on that side when
// |d + lo| > h + e (|d| <= h, so only lo can carry it past); otherwise
// the test fails. The rounding of d + lo is below 2^-64 h, which e must
// cover. For results whose float is normal and at least 2^-102 (so that
// h is a normal float).
inline bool pair_rounds_to_one_float(long double s, long double lo, long double e, float& result) {
  const float f = static_cast<float>(s);
  const long double d = s - f;
  const std::uint32_t fb = bits_of(f);
  if ((fb & infinity_bits) < (25u << 23)) return false;  // below 2^-102: h is not normal
  long double h = float_of((fb & infinity_bits) - (24u << 23));
  const bool toward_zero = (d < 0) != ((fb & sign_bit) != 0);
  if ((fb & 0x7fffffu) == 0 && toward_zero) h = h * 0.5L;
  const long double t = d + lo;
  const long double a = std::fabs(t);
  if (a < h - e) {
    result = f;
    return true;
  }
  if (a > h + e) {
    // One float further from zero, or nearer to it.
    const bool away = (t < 0) == ((fb & sign_bit) != 0);
    result = float_of(away ? fb + 1 : fb - 1);
    return true;
  }
  return false;
}

}  // namespace float_kernels
}  // namespace detail
}  // namespace math
}  // namespace vorna

#endif
