#include "vorna/math/special_functions/asinh.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T asinh(T x) {
  // The math:: is needed: plain asinh would find this one-argument adapter first.
  return math::asinh(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_asinh(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::asinh, c_policies::asinh<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_asinhf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::asinhf, c_policies::asinh<float>>(x);
}

extern "C" long double vorna_asinhl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::asinhl, c_policies::asinh<long double>>(x);
}
