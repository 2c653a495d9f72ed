#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math_c99.h"

// A NaN argument yields the other argument; between equal values (+0 and
// -0 included) the first one is returned.
//
// The comparison is made on the bit patterns (tools/bits.hpp's ordered
// key), so the result does not depend on the caller's floating-point modes
// (denormals-are-zero would make a subnormal equal to zero in a
// floating-point comparison) and no exception can be raised: there is no
// mode to switch, and the export runs without the mode guard.
extern "C" double vorna_fmax(double x, double y) {
  if (vorna::math::isnan(x)) return y;
  if (vorna::math::isnan(y)) return x;
  return vorna::math::tools::ordered_key(x) < vorna::math::tools::ordered_key(y) ? y : x;
}
