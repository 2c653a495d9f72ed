#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T round(T const& x) {
  return vorna::math::round<T, c_call_policy>(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

extern "C" double vorna_round(double x) { return vorna::math::c_policies::round<double>(x); }
