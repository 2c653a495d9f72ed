#include "vorna/math/special_functions/cbrt.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T cbrt(T x) {
  // Negative x is valid: cbrt(-8) is -2, where pow(-8, 1.0/3) gives NaN.
  return math::cbrt(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_cbrt(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::cbrt, c_policies::cbrt<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_cbrtf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::cbrtf, c_policies::cbrt<float>>(x);
}

extern "C" long double vorna_cbrtl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::cbrtl, c_policies::cbrt<long double>>(x);
}
