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
