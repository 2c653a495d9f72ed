#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math/tools/bits.hpp"
#include "vorna/math_c99.h"

// A NaN argument yields the other argument; between equal values (+0 and
// -0 included) the first one is returned.
//
// Compared on the bit patterns, as in fmax.cpp: the same result in every
// floating-point mode, no exception raised, so no mode guard.
extern "C" double vorna_fmin(double x, double y) {
  if (vorna::math::isnan(x)) return y;
  if (vorna::math::isnan(y)) return x;
  return vorna::math::tools::ordered_key(y) < vorna::math::tools::ordered_key(x) ? y : x;
}
