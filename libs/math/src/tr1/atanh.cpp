#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/atanh.hpp"
#include "vorna/math/tools/floating_point_modes.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T atanh(T x) {
  return vorna::math::atanh<T, c_call_policy>(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_atanh(double x) {
  return vorna::math::tools::in_library_x87_modes(
      [](double v) { return vorna::math::c_policies::atanh<double>(v); }, x);
}
