/*
 * Exports the logarithm of the absolute value of gamma to C.
 */
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/gamma.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T lgamma(T x) {
  // Zero and the negative integers are poles. The sign of gamma is not returned to the caller.
  return math::lgamma(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_lgamma(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::lgamma, c_policies::lgamma<double>>(x);
}
