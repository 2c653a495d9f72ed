#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/round.hpp"
#include "vorna/math_c99.h"

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T trunc(const T& x) {
  return math::trunc(x, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// The fraction bits masked off, or roundsd with its rounding given in the
// instruction and the inexact exception suppressed (neither reads the
// rounding mode; under denormals-are-zero a subnormal reads as a zero of
// its sign, which is its truncation anyway); the error report tests the
// sign on the bits. No mode changes the result and no exception is raised,
// so its row of the list of exports asks for no mode guard.
extern "C" double vorna_trunc(double x) {
  using namespace vorna::math;
  return exports::call<exports::id::trunc, c_policies::trunc<double>>(x);
}

// The companions on their own bit patterns, as the double form: no mode
// guard.
extern "C" float vorna_truncf(float x) {
  using namespace vorna::math;
  return exports::call<exports::id::truncf, c_policies::trunc<float>>(x);
}

extern "C" long double vorna_truncl(long double x) {
  using namespace vorna::math;
  return exports::call<exports::id::truncl, c_policies::trunc<long double>>(x);
}
