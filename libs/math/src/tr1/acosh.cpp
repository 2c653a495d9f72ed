#include "vorna/math/special_functions/acosh.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T acosh(T x) {
  // Below 1 there is no real result: a domain error.
  return math::acosh(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_acosh(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::acosh, c_policies::acosh<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_acoshf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::acoshf, c_policies::acosh<float>>(x);
}

extern "C" long double vorna_acoshl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::acoshl, c_policies::acosh<long double>>(x);
}
