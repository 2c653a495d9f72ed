#include "export_frame.hpp"
#include "vorna/math/special_functions/fmax_fmin.hpp"
#include "vorna/math_c99.h"

// Bit comparisons only (fmax_fmin.hpp): the same result in every
// floating-point mode and no exception raised.
extern "C" double vorna_fmin(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::fmin, &vorna::math::fmin>(x, y);
}
