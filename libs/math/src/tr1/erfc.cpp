#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T erfc(T x) {
  // Not formed as 1 - erf(x): at x = 10 that gives 0, while erfc is about 2e-45.
  return math::erfc(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_erfc(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::erfc, c_policies::erfc<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_erfcf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::erfcf, c_policies::erfc<float>>(x);
}

extern "C" long double vorna_erfcl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::erfcl, c_policies::erfc<long double>>(x);
}
