#include "export_frame.hpp"
#include "vorna/math/special_functions/fmax_fmin.hpp"
#include "vorna/math_c99.h"

// Bit comparisons only (fmax_fmin.hpp): the same result in every
// floating-point mode and no exception raised.
extern "C" double vorna_fmax(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::fmax, &vorna::math::fmax>(x, y);
}

extern "C" float vorna_fmaxf(float x, float y) {
  using namespace vorna::math;
  return exports::call<exports::id::fmaxf, &vorna::math::fmaxf_of>(x, y);
}

extern "C" long double vorna_fmaxl(long double x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::fmaxl, &vorna::math::fmaxl_of>(x, y);
}
