#include "vorna/math/special_functions/log1p.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T log1p(T x) {
  // For x = 1e-20 the sum rounds to 1 and its logarithm to 0. The domain ends at -1, a pole.
  return math::log1p(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_log1p(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::log1p, c_policies::log1p<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_log1pf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::log1pf, c_policies::log1p<float>>(x);
}

extern "C" long double vorna_log1pl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::log1pl, c_policies::log1p<long double>>(x);
}
