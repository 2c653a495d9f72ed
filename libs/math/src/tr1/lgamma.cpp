#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T lgamma(T x) {
  return math::lgamma(x, c_call_policy());
}

// The sign of gamma as the C library's lgamma_r gives it: the kernel's where
// it computes one, and where it ends at a pole (or on a NaN) +1, except -1
// at -0, whose gamma is -infinity.
template <class T>
inline T lgamma_r(T x, int* sign) {
  int s = math::signbit(x) && math::fpclassify(x) == FP_ZERO ? -1 : 1;
  const T r = math::lgamma(x, &s, c_call_policy());
  if (sign) *sign = s;
  return r;
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_lgamma(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::lgamma, c_policies::lgamma<double>>(x);
}

extern "C" float vorna_lgammaf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::lgammaf, c_policies::lgamma<float>>(x);
}

extern "C" long double vorna_lgammal(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::lgammal, c_policies::lgamma<long double>>(x);
}

extern "C" double vorna_lgamma_r(double x, int* sign) {
  using namespace vorna::math;
  return exports::call<exports::id::lgamma_r, c_policies::lgamma_r<double>>(x, sign);
}

extern "C" float vorna_lgammaf_r(float x, int* sign) {
  using namespace vorna::math;
  return exports::call<exports::id::lgammaf_r, c_policies::lgamma_r<float>>(x, sign);
}

extern "C" long double vorna_lgammal_r(long double x, int* sign) {
  using namespace vorna::math;
  return exports::call<exports::id::lgammal_r, c_policies::lgamma_r<long double>>(x, sign);
}
