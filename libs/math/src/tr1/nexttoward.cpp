#include "export_frame.hpp"
#include "vorna/math/policies/policy.hpp"
#include "vorna/math/special_functions/next.hpp"
#include "vorna/math_c99.h"

// The shift threshold's initialiser is instantiated, with its load-time
// entry, in nextafter.cpp alone.
extern template struct vorna::math::detail::min_shift_initializer<double>;

namespace vorna {
namespace math {
namespace c_policies {
// The direction is decided in long double, so that a y between two doubles
// still counts; the step itself is taken in double.
template <class T>
inline T nexttoward(T x, long double y) {
  return math::detail::step_toward(x, y, c_call_policy());
}
inline float nexttowardf(float x, long double y) {
  return math::detail::step_toward_bits(x, y, c_call_policy());
}
inline long double nexttowardl(long double x, long double y) {
  return math::detail::step_toward_bits(x, y, c_call_policy());
}
}  // namespace c_policies
}  // namespace math
}  // namespace vorna

// As nextafter: the library's modes, and the caller's flush modes for the
// steps that meet the subnormal range.
extern "C" double vorna_nexttoward(double x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::nexttoward, c_policies::nexttoward<double>>(x, y);
}

// The float step with the direction decided in long double, as above; the
// long double one is nextafterl's.
extern "C" float vorna_nexttowardf(float x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::nexttowardf, c_policies::nexttowardf>(x, y);
}

extern "C" long double vorna_nexttowardl(long double x, long double y) {
  using namespace vorna::math;
  return exports::call<exports::id::nexttowardl, c_policies::nexttowardl>(x, y);
}
