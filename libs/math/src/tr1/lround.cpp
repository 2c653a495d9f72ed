#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline long lround(const T& x) {
  return math::lround(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// Integer arithmetic on the bit pattern; beyond 2^63 the bit form of round
// and comparisons of values no smaller than 2^63 (never NaN, never
// subnormal). No mode changes the result and no exception is raised, so its
// row of the list of exports asks for no mode guard.
extern "C" long vorna_lround(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::lround, c_policies::lround<double>>(x);
}

// The companions on their own bit patterns, as the double form: no mode
// guard.
extern "C" long vorna_lroundf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::lroundf, c_policies::lround<float>>(x);
}

extern "C" long vorna_lroundl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::lroundl, c_policies::lround<long double>>(x);
}
