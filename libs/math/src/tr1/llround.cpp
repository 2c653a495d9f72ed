#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline long long llround(const T& x) {
  return math::llround(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// As lround: bit and integer operations only, no mode guard.
extern "C" long long vorna_llround(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::llround, c_policies::llround<double>>(x);
}

// The companions on their own bit patterns, as the double form: no mode
// guard.
extern "C" long long vorna_llroundf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::llroundf, c_policies::llround<float>>(x);
}

extern "C" long long vorna_llroundl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::llroundl, c_policies::llround<long double>>(x);
}
