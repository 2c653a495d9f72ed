/*
 * Exports the inverse hyperbolic tangent to C through the common call frame.
 */
#include "vorna/math/special_functions/atanh.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T atanh(T x) {
  // The real domain is -1 to 1, with poles at both ends, hence the policy argument.
  return math::atanh(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_atanh(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::atanh, c_policies::atanh<double>>(x);
}
