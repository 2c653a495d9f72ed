#include "export_frame.hpp"
#include "vorna/math/special_functions/sign.hpp"
#include "vorna/math_c99.h"

// A selection of bits (the sign of y, everything else of x): no rounding,
// no exception, nothing the floating-point modes could change, so its row
// of the list of exports asks for no mode guard.
extern "C" double vorna_copysign(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::copysign, &vorna::math::copysign<double, double>>(x, y);
}
