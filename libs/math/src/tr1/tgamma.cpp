#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T tgamma(T x) {
  // The result overflows a double just above x = 171.6, so ordinary finite arguments can reach the
  // policy's error handling.
  return math::tgamma(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_tgamma(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::tgamma, c_policies::tgamma<double>>(x);
}

// The companions: the long double kernel, the float one rounded once from it.
extern "C" float vorna_tgammaf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::tgammaf, c_policies::tgamma<float>>(x);
}

extern "C" long double vorna_tgammal(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::tgammal, c_policies::tgamma<long double>>(x);
}
