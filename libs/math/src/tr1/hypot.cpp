#include "vorna/math/special_functions/hypot.hpp"
#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
// The double kernel on the x87 unit, at the 53-bit precision its guard sets
// (the list of exports gives it).
inline double hypot(double x, double y) {
  return math::detail::hypot_double_on_x87(x, y, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_hypot(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::hypot, c_policies::hypot>(x, y);
}
