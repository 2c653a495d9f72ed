#include "vorna/math/special_functions/sign.hpp"
#include "vorna/math_c99.h"

// A selection of bits (the sign of y, everything else of x): no rounding,
// no exception, nothing the floating-point modes could change, so the
// export runs without the mode guard.
extern "C" double vorna_copysign(double x, double y) {
  return vorna::math::copysign<double, double>(x, y);
}
