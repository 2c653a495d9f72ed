#include "vorna/math/special_functions/expm1.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T expm1(T x) {
  // For x = 1e-20, exp(x) rounds to 1 and subtracting leaves 0; the true result is about 1e-20.
  return math::expm1(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_expm1(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::expm1, c_policies::expm1<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_expm1f(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::expm1f, c_policies::expm1<float>>(x);
}

extern "C" long double vorna_expm1l(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::expm1l, c_policies::expm1<long double>>(x);
}
