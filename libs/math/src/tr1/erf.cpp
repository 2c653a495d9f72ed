#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/erf.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T erf(T x) {
  return vorna::math::erf<T, c_call_policy>(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_erf(double x) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v) { return vorna::math::c_policies::erf<double>(v); }, x);
}
