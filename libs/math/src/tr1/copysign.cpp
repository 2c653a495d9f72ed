#include "vorna/math/special_functions/sign.hpp"
#include "vorna/math_c99.h"

extern "C" double vorna_copysign(double x, double y) {
  return vorna::math::copysign<double, double>(x, y);
}
