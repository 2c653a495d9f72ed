// The larger and the smaller of two doubles. A NaN argument yields the
// other argument; between equal values (+0 and -0 included) the first one
// is returned.
//
// The comparison is made on the bit patterns (tools/bits.hpp's ordered
// key), so the result does not depend on the caller's floating-point modes
// (denormals-are-zero would make a subnormal equal to zero in a
// floating-point comparison) and no exception can be raised.
#ifndef VORNA_MATH_SPECIAL_FUNCTIONS_FMAX_FMIN_HPP
#define VORNA_MATH_SPECIAL_FUNCTIONS_FMAX_FMIN_HPP

#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"

namespace vorna {
namespace math {

inline double fmax(double x, double y) {
  if (isnan(x)) return y;
  if (isnan(y)) return x;
  return tools::ordered_key(x) < tools::ordered_key(y) ? y : x;
}

inline double fmin(double x, double y) {
  if (isnan(x)) return y;
  if (isnan(y)) return x;
  return tools::ordered_key(y) < tools::ordered_key(x) ? y : x;
}

// float the same way, and long double on the fields of the x87 format
// (fpclassify_of_fields tells its NaNs). A long double is ordered by its
// fields where its encoding is the one canonical encoding of its value; a
// pseudo-subnormal, the one other encoding of a value a caller may hold,
// is first brought to the encoding of that value.
inline float fmaxf_of(float x, float y) {
  if (isnan(x)) return y;
  if (isnan(y)) return x;
  return tools::ordered_key(y) > tools::ordered_key(x) ? y : x;
}

inline float fminf_of(float x, float y) {
  if (isnan(x)) return y;
  if (isnan(y)) return x;
  return tools::ordered_key(x) > tools::ordered_key(y) ? y : x;
}

namespace detail {
inline __int128 canonical_key(long double x) {
  tools::extended_bits b = tools::bits_of(x);
  if ((b.sign_exponent & 0x7fffu) == 0 && (b.significand >> 63)) b.sign_exponent += 1;
  return tools::ordered_key(tools::long_double_of(b));
}
}  // namespace detail

inline long double fmaxl_of(long double x, long double y) {
  if (detail::fpclassify_of_fields(x) == FP_NAN) return y;
  if (detail::fpclassify_of_fields(y) == FP_NAN) return x;
  return detail::canonical_key(x) < detail::canonical_key(y) ? y : x;
}

inline long double fminl_of(long double x, long double y) {
  if (detail::fpclassify_of_fields(x) == FP_NAN) return y;
  if (detail::fpclassify_of_fields(y) == FP_NAN) return x;
  return detail::canonical_key(y) < detail::canonical_key(x) ? y : x;
}

}  // namespace math
}  // namespace vorna

#endif
