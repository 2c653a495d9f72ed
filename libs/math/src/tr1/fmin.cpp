#include "vorna/math/special_functions/fpclassify.hpp"
#include "vorna/math_c99.h"

// A NaN argument yields the other argument; between equal values (+0 and
// -0 included) the first one is returned.
extern "C" double vorna_fmin(double x, double y) {
  if (vorna::math::isnan(x)) return y;
  if (vorna::math::isnan(y)) return x;
  return y < x ? y : x;
}
