#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline long long llround(T const& x) {
  return vorna::math::llround<T, c_call_policy>(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// As lround: bit and integer operations only, no mode guard.
extern "C" long long vorna_llround(double x) { return vorna::math::c_policies::llround<double>(x); }
