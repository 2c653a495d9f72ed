#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/hypot.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T, class U>
inline typename tools::promote_args<T, U>::type hypot(T x, U y) {
  return vorna::math::hypot<T, U, c_call_policy>(x, y, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_hypot(double x, double y) {
  return vorna::math::tools::in_library_modes(
      [](double a, double b) { return vorna::math::c_policies::hypot<double, double>(a, b); }, x,
      y);
}
