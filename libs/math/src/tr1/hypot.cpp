#include "vorna/math/special_functions/hypot.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T hypot(T x, T y) {
  return math::hypot(x, y, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_hypot(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::hypot, c_policies::hypot<double>>(x, y);
}
