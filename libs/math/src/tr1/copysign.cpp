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

extern "C" float vorna_copysignf(float x, float y) {
  using namespace vorna::math;
  return exports::call<exports::id::copysignf, &vorna::math::copysign<float, float>>(x, y);
}

extern "C" long double vorna_copysignl(long double x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::copysignl, &vorna::math::copysign<long double, long double>>(x,
                                                                                                 y);
}
