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

}  // namespace math
}  // namespace vorna

#endif
