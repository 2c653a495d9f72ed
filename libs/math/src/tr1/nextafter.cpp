#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/next.hpp"
#include "vorna/math_c99.h"

// This file carries the load-time entry that fills the shift threshold of
// the step (nexttoward.cpp uses this instance and carries none).
template struct vorna::math::detail::min_shift_initializer<double>;

namespace vorna {
namespace math {
namespace c_policies {
template <class T>
inline T nextafter(const T& x, const T& y) {
  return math::nextafter(x, y, c_call_policy());
}
// The companions step on their bit patterns (detail::step_toward_bits).
inline float nextafterf(float x, float y) {
  return math::detail::step_toward_bits(x, y, c_call_policy());
}
inline long double nextafterl(long double x, long double y) {
  return math::detail::step_toward_bits(x, y, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// The step is taken in the library's modes; where the caller's thread
// flushes subnormals (flush-to-zero or denormals-are-zero), the steps from
// zeros and subnormals, and from the smallest normal value toward zero,
// land on the values that thread can hold: zero and the normal values.
extern "C" double vorna_nextafter(double x, double y) {
  using namespace vorna::math;
  return exports::call<exports::id::nextafter, c_policies::nextafter<double>>(x, y);
}

// Float: the double's rule for a caller that flushes subnormals, read from
// its MXCSR. Long double: no such mode exists on the x87 unit; the guard
// of the x87 control word masks the exceptions of the comparison.
extern "C" float vorna_nextafterf(float x, float y) {
  using namespace vorna::math;
  return exports::call<exports::id::nextafterf, c_policies::nextafterf>(x, y);
}

extern "C" long double vorna_nextafterl(long double x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::nextafterl, c_policies::nextafterl>(x, y);
}
