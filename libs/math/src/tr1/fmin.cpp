#include "export_frame.hpp"
#include "vorna/math/special_functions/fmax_fmin.hpp"
#include "vorna/math_c99.h"

// Bit comparisons only (fmax_fmin.hpp): the same result in every
// floating-point mode and no exception raised.
extern "C" double vorna_fmin(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::fmin, &vorna::math::fmin>(x, y);
}

extern "C" float vorna_fminf(float x, float y) {
  using namespace vorna::math;
  return exports::call<exports::id::fminf, &vorna::math::fminf_of>(x, y);
}

extern "C" long double vorna_fminl(long double x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::fminl, &vorna::math::fminl_of>(x, y);
}
