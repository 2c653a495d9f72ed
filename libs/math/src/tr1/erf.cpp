#include "vorna/math/special_functions/erf.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T erf(T x) {
  return math::erf(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_erf(double x) {
  using namespace vorna::math;
  // The adapter is a template argument, so the frame checks its signature at compile time.
  return exports::call<exports::id::erf, c_policies::erf<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_erff(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::erff, c_policies::erf<float>>(x);
}

extern "C" long double vorna_erfl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::erfl, c_policies::erf<long double>>(x);
}
